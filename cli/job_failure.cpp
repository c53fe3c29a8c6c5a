#include "cli/job_failure.h"

#include <new>
#include <string>
#include <string_view>

#include "app/parts_list.h"

namespace k482::cli {

namespace {

constexpr std::string_view kOutOfMemory = "k482-table: out of memory\n";

void Write(std::string_view text, std::FILE* to) noexcept {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

}  // namespace

void ReportJobFailure(const std::exception& failure, std::FILE* to) noexcept {
  const JobFailure kind = JobFailureOf(failure);
  if (kind == JobFailure::OutOfMemory) return Write(kOutOfMemory, to);
  try {
    // Anything but memory and the case mapping, a std::system_error of the threads
    // or the files say, speaks for itself.
    const bool caseMapping = kind == JobFailure::CaseMapping;
    std::string line =
        caseMapping ? "k482-table: cannot upper-case the names to match them (" : "k482-table: ";
    line += failure.what();
    line += caseMapping ? ")\n" : "\n";
    Write(line, to);
  } catch (const std::bad_alloc&) {
    Write(kOutOfMemory, to);  // not even the message fitted
  }
}

}  // namespace k482::cli
