#pragma once
// How k482-table reports a failure that its job throws, apart from the job's own
// messages about its files.

#include <cstdio>
#include <exception>

namespace k482::cli {

// Writes the one line that reports failure to `to` (standard error); the program
// then exits with status 1. Memory running out, wherever it does, is always
// "k482-table: out of memory", and reporting it allocates nothing.
void ReportJobFailure(const std::exception& failure, std::FILE* to) noexcept;

}  // namespace k482::cli
