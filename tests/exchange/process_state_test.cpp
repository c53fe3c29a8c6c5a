// Reading a drawing leaves the process as the calling program set it: the library
// lives in other people's programs, whose allocator settings are theirs. Each probe
// runs in a child process of its own, since the allocator's state is the whole
// process's; a probe that does not hold even without a reading (another allocator,
// a sanitizer) skips the test rather than passing it.

#include <gtest/gtest.h>

#include <string>

#include "exchange/draw_data.h"
#include "tests/support/test_support.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace k482 {
namespace {

using test::TempDir;

// A drawing of many texts and blocks with names long enough to take heap of their
// own: a reading that takes over the heap for its texts would do it here.
std::string ManyNames() {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) {
    const std::string n = std::to_string(i);
    bytes += "ch " + n + " 0 1 0 \"Part number " + n + " of the frame\r\n";
    bytes += "BL " + n + " 0 \"Block name " + n + " of the frame\r\n";
  }
  return bytes;
}

// Runs probe in a child process, after reading the drawing when read is set:
// the child's exit status, 0 when the probe held.
int InChild(const std::u16string& drawing, bool read, const std::function<bool()>& probe) {
  const pid_t child = fork();
  if (child == 0) {
    if (read) {
      TDrawData d;
      if (!d.OpenTempFile(drawing) || d.EntTextN != 40000) _exit(2);
      TDrawData names;
      struct Ignore final : TNameReceiver {
        void TextName(std::u16string_view) override {}
        void BlockName(std::u16string_view) override {}
      } ignore;
      if (!names.ReadTempNames(drawing, ignore)) _exit(2);
    }
    _exit(probe() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// glibc serves a large block from a mapping of its own until one such block has
// been freed; from then on blocks of that size come from the heap, unless the
// program fixed the threshold. A program that allocates and frees 8 MiB blocks in
// a loop relies on it: were each block mapped anew, every round would fault in
// its 2048 pages again.
bool LargeBlocksComeFromTheHeapAfterTheFirst() {
  constexpr size_t kBlock = size_t{8} << 20;
  int mapped = 0;
  for (int round = 0; round < 20; ++round) {
    const size_t before = mallinfo2().hblks;
    auto* block = static_cast<volatile char*>(std::malloc(kBlock));
    if (block == nullptr) return false;
    mapped += mallinfo2().hblks != before;
    block[kBlock / 2] = 1;
    std::free(const_cast<char*>(block));
  }
  return mapped <= 1;
}

// With a top pad that the program chose, the heap grows by at least that much.
constexpr size_t kTopPad = size_t{64} << 20;
bool TheHeapGrowsByTheProgramsTopPad() {
  std::vector<void*> blocks;
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  uintptr_t grown = 0;
  while (blocks.size() < 100000 && grown == 0) {
    blocks.push_back(std::malloc(64 << 10));
    const auto now = reinterpret_cast<uintptr_t>(sbrk(0));
    if (now != end) grown = now - end;
  }
  for (void* block : blocks) std::free(block);
  return grown >= kTopPad;
}

TEST(ProcessState, AReadingKeepsTheAllocatorsDynamicThreshold) {
  TempDir dir;
  test::WriteBytes(dir.path() / "JWC_TEMP.TXT", ManyNames());
  const std::u16string drawing = dir.File("JWC_TEMP.TXT");
  if (InChild(drawing, false, LargeBlocksComeFromTheHeapAfterTheFirst) != 0) {
    GTEST_SKIP() << "this allocator does not move large blocks to the heap";
  }
  EXPECT_EQ(InChild(drawing, true, LargeBlocksComeFromTheHeapAfterTheFirst), 0);
}

TEST(ProcessState, AReadingKeepsTheTopPadTheProgramSet) {
  TempDir dir;
  test::WriteBytes(dir.path() / "JWC_TEMP.TXT", ManyNames());
  const std::u16string drawing = dir.File("JWC_TEMP.TXT");
  const auto probe = [] {
    return mallopt(M_TOP_PAD, static_cast<int>(kTopPad)) == 1 && TheHeapGrowsByTheProgramsTopPad();
  };
  const auto setThenRead = [&] {
    // The program's own setting comes first, then the reading, then the probe.
    if (mallopt(M_TOP_PAD, static_cast<int>(kTopPad)) != 1) return false;
    TDrawData d;
    return d.OpenTempFile(drawing) && TheHeapGrowsByTheProgramsTopPad();
  };
  if (InChild(drawing, false, probe) != 0) GTEST_SKIP() << "the top pad does not show";
  EXPECT_EQ(InChild(drawing, false, setThenRead), 0);
}

}  // namespace
}  // namespace k482
#endif
