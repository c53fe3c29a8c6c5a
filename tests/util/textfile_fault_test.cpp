// Memory running out inside the text-file functions. Each allocation in turn is made
// to fail: the functions must return a failure instead of throwing, close every file
// they opened and leave the target of a write as it was.
//
// The failure comes from this test executable's own operator new, which throws when
// an armed countdown reaches zero and otherwise allocates as usual.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "util/textfile.h"

namespace {

// Allocations left before the one that fails; negative while disarmed.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failureInjected{false};

void* Allocate(std::size_t size) {
  long left = allocationsBeforeFailure.load();
  while (left >= 0) {
    if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
      if (left == 0) {
        failureInjected = true;
        throw std::bad_alloc();
      }
      break;
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every form that pairs with std::free is replaced, so that sanitizers see matching
// allocation and release.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::u16string>;

// Makes allocation number `n` (0-based) of the call fail; true when it did fail,
// false when the call made fewer allocations and so ran as usual.
bool FailAllocation(long n, const std::function<void()>& call) {
  failureInjected = false;
  allocationsBeforeFailure = n;
  call();
  allocationsBeforeFailure = -1;
  return failureInjected;
}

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
    ASSERT_TRUE(SaveTextFile(path, lines, utf8));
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
          EXPECT_TRUE(content.ok);
          EXPECT_EQ(content.lines, lines);
          break;
        }
        EXPECT_FALSE(content.ok) << "allocation " << n;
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
      bool saved = false;
      const bool failed = FailAllocation(n, [&] { saved = SaveTextFile(path, lines, utf8); });
      EXPECT_EQ(ReadBytes(target), saved ? EncodeTextLines(lines, utf8) : "old\r\n")
          << "allocation " << n;
      EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.txt"})
          << "allocation " << n;
      if (!failed) {
        EXPECT_TRUE(saved);
        break;
      }
    }
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kMostAllocations);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

}  // namespace
}  // namespace k482
