// What k482-table says when its job throws. Memory running out is provoked end to end
// in k482_table_test.cpp; the platform's refusal to upper-case the names cannot be
// (the POSIX seam never refuses, Windows only for a name of 2^31 code units), so the
// report of each kind of failure is checked here.

#include "cli/job_failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace k482 {
namespace {

std::string Reported(const std::exception& failure) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "no temporary file";
  cli::ReportJobFailure(failure, file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(JobFailure, EachKindIsOneLine) {
  EXPECT_EQ(Reported(std::bad_alloc()), "k482-table: out of memory\n");
  EXPECT_EQ(Reported(std::length_error("basic_string::_M_create")), "k482-table: out of memory\n");
  EXPECT_EQ(Reported(std::runtime_error("LCMapStringEx failed with error 87")),
            "k482-table: cannot upper-case the names to match them "
            "(LCMapStringEx failed with error 87)\n");
  const std::system_error noThread(std::make_error_code(std::errc::resource_unavailable_try_again),
                                   "thread");
  EXPECT_EQ(Reported(noThread), std::string("k482-table: ") + noThread.what() + "\n");
}

}  // namespace
}  // namespace k482
