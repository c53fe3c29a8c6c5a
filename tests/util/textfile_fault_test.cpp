// Memory running out inside the text-file functions. Each allocation in turn is made
// to fail: the functions must report it as running out of memory (not as a file that
// cannot be used) instead of throwing, close every file they opened and leave the
// target of a write as it was.
//
// The failure comes from this test executable's own operator new
// (tests/support/failing_allocation.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/failing_allocation.h"
#include "tests/support/test_support.h"
#include "util/textfile.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::FailAllocation;
using test::FolderEntries;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::u16string>;

// Open descriptors of this process, where the system lists them.
long OpenDescriptors() {
#if defined(__linux__)
  long count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
#else
  return 0;
#endif
}

// Bounds the loops below if a countdown were never reached.
constexpr long kMostAllocations = 10000;

TEST(TextFileOutOfMemory, ReadingFailsWithoutThrowing) {
  TempDir dir;
  const Lines lines = {u"部品", u"x,y", u"ｱｲｳ"};
  const std::u16string path = dir.File("in.txt");  // made here: the calls may not allocate
  for (const bool utf8 : {true, false}) {
    ASSERT_EQ(SaveTextFile(path, lines, utf8), TextFileStatus::Ok);
    const std::string bytes = ReadBytes(dir.path() / "in.txt");
    const struct {
      const char* name;
      std::function<TextFileContent()> read;
    } readers[] = {
        {"LoadTextFile", [&] { return LoadTextFile(path); }},
        {"DecodeTextLines", [&] { return DecodeTextLines(bytes); }},
    };
    for (const auto& reader : readers) {
      SCOPED_TRACE(std::string(reader.name) + (utf8 ? " UTF-8" : " ANSI"));
      const long descriptors = OpenDescriptors();
      long n = 0;
      for (; n < kMostAllocations; ++n) {
        TextFileContent content;
        const bool failed = FailAllocation(n, [&] { content = reader.read(); });
        if (!failed) {
          EXPECT_TRUE(content.ok());
          EXPECT_EQ(content.lines, lines);
          break;
        }
        EXPECT_EQ(content.status, TextFileStatus::OutOfMemory) << "allocation " << n;
        EXPECT_TRUE(content.lines.empty()) << "allocation " << n;
      }
      EXPECT_GT(n, 0);  // the call allocates, so failures were injected
      EXPECT_LT(n, kMostAllocations);
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
  }
}

TEST(TextFileOutOfMemory, WritingFailsWithoutThrowingAndKeepsTheOldFile) {
  TempDir dir;
  const fs::path target = dir.path() / "out.txt";
  const std::u16string path = dir.File("out.txt");
  const Lines lines = {u"部品", u"x,y"};
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    const long descriptors = OpenDescriptors();
    long n = 0;
    for (; n < kMostAllocations; ++n) {
      WriteBytes(target, "old\r\n");
      TextFileStatus saved = TextFileStatus::CannotWrite;
      const bool failed = FailAllocation(n, [&] { saved = SaveTextFile(path, lines, utf8); });
      EXPECT_EQ(saved, failed ? TextFileStatus::OutOfMemory : TextFileStatus::Ok)
          << "allocation " << n;
      EXPECT_EQ(ReadBytes(target), failed ? "old\r\n" : EncodeTextLines(lines, utf8))
          << "allocation " << n;
      EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.txt"})
          << "allocation " << n;
      if (!failed) break;
    }
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kMostAllocations);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

}  // namespace
}  // namespace k482
