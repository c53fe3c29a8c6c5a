#include "cli/job_failure.h"

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace k482::cli {

namespace {

constexpr std::string_view kOutOfMemory = "k482-table: out of memory\n";

void Write(std::string_view text, std::FILE* to) noexcept {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

bool IsOutOfMemory(const std::exception& failure) {
  // A string asked to grow beyond any memory throws std::length_error.
  return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
         dynamic_cast<const std::length_error*>(&failure) != nullptr;
}

}  // namespace

void ReportJobFailure(const std::exception& failure, std::FILE* to) noexcept {
  if (IsOutOfMemory(failure)) return Write(kOutOfMemory, to);
  try {
    // Besides memory, the locale's upper-casing of the match keys fails in the job
    // (MatchKey's plain std::runtime_error); anything else, a std::system_error of
    // the threads or the files say, speaks for itself.
    const bool caseMapping = typeid(failure) == typeid(std::runtime_error);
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
