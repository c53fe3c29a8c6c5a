// Handing JWC_TEMP.TXT back when writing goes wrong: a write cut off after any
// number of bytes, a full file system, a read-only folder, a writer killed while
// it writes, memory running out. In every case the host must find either a complete
// file or none. And reading it when memory runs out: a false result, no exception,
// and a model whose counts, arrays and index agree.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if defined(__unix__)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "exchange/draw_data.h"
#include "tests/exchange/entity_index.h"
#include "tests/faults/small_mount.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::FailAllocation;
using test::FolderEntries;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The host's own file, as it was before the tool answered.
constexpr std::string_view kHostFile = "hq\r\nfile=C:\\図面\\a.cad\r\nch 0 0 1 0 \"BOLT\r\n";

// A model whose answer holds Japanese text (multi-byte in both encodings) and is
// `lines` command lines long.
TDrawData Answer(bool utf8, int lines) {
  TDrawData d;
  d.MojiCode = utf8;
  d.S_Init();
  d.S_LGrp(3);
  d.S_Lay(5);
  for (int i = 0; i < lines; ++i) {
    d.S_Text(0, i, 2.5 * i, 1, 0,
             u"ボルト M" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
  }
  return d;
}

// The bytes a successful write of the model gives.
std::string CompleteBytes(const TDrawData& d) {
  TempDir dir;
  EXPECT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  return ReadBytes(dir.path() / "JWC_TEMP.TXT");
}

class InjectedFailure : public ::testing::Test {
 protected:
  void TearDown() override { test::OverrideWriteFailure(0); }
};

TEST_F(InjectedFailure, WriteCutOffAnywhereLeavesNoFile) {
  for (const bool utf8 : {true, false}) {
    const TDrawData d = Answer(utf8, 40);
    const std::string complete = CompleteBytes(d);
    ASSERT_GT(complete.size(), 100u);
    ASSERT_EQ(complete.starts_with("\xEF\xBB\xBF"), utf8);
    // Inside the mark, inside a character, half way, one byte short, all of it
    // (the failure comes when the file is closed).
    const size_t firstJapanese = complete.find('\x83');  // a lead byte of ボ in either encoding
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{2}, firstJapanese, firstJapanese + 1,
                             complete.size() / 2, complete.size() - 1, complete.size()}) {
      SCOPED_TRACE((utf8 ? "UTF-8, cut after " : "ANSI, cut after ") + std::to_string(cut));
      TempDir dir;
      const fs::path target = dir.path() / "JWC_TEMP.TXT";
      WriteBytes(target, kHostFile);
      test::OverrideWriteFailure(1, cut);
      EXPECT_FALSE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
      EXPECT_TRUE(FolderEntries(dir.path()).empty())
          << "a partial or stale file is left for the host";

      // The same model writes completely once the fault is gone.
      EXPECT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
      EXPECT_EQ(ReadBytes(target), complete);
      EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    }
  }
}

TEST(FileSystemFaults, FullFileSystemLeavesNoFile) {
  if (!test::SmallMount::Available()) GTEST_SKIP() << "cannot mount a small file system here";
  const TDrawData d = Answer(true, 6000);  // about 190 KB, more than the mount holds
  const std::string complete = CompleteBytes(d);
  ASSERT_GT(complete.size(), 128u * 1024);

  struct Case {
    const char* name;
    bool fill;  // full before writing, or filled by the write itself
  };
  for (const Case c : {Case{"full before the write", true}, Case{"full during the write", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::SmallMount mount(dir.path() / "tool", 128 * 1024);
    ASSERT_TRUE(mount.Mounted());
    const fs::path target = mount.Folder() / "JWC_TEMP.TXT";
    WriteBytes(target, kHostFile);
    if (c.fill) {
      ASSERT_TRUE(mount.Fill());
    }

    EXPECT_FALSE(d.SaveTempFile(test::PathText(target)));
    EXPECT_FALSE(fs::exists(target)) << "the host finds a file that is not the answer";
    for (const auto& name : FolderEntries(mount.Folder())) EXPECT_EQ(name, "filler");
  }
}

TEST(FileSystemFaults, ReadOnlyFolderIsReadAndKeepsTheHostsFile) {
  if (!test::SmallMount::Available()) GTEST_SKIP() << "cannot mount a small file system here";
  TempDir dir;
  test::SmallMount mount(dir.path() / "tool", 64 * 1024);
  ASSERT_TRUE(mount.Mounted());
  const fs::path target = mount.Folder() / "JWC_TEMP.TXT";
  WriteBytes(target, kHostFile);
  ASSERT_TRUE(mount.MakeReadOnly());

  TDrawData d;
  EXPECT_TRUE(d.OpenTempFile(test::PathText(target)));
  ASSERT_EQ(d.EntTextN, 1);
  EXPECT_EQ(d.EntText[0].st, u"BOLT");
  d.S_Init();
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
  EXPECT_FALSE(d.SaveTempFile(test::PathText(target)));
  // Nothing could be written or deleted: the host finds its own complete file.
  EXPECT_EQ(ReadBytes(target), kHostFile);
  EXPECT_EQ(FolderEntries(mount.Folder()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// Far more allocations than either operation makes on these small files.
constexpr long kAllocationLimit = 100000;

TEST(OutOfMemory, WritingReportsItAndLeavesNoFile) {
  for (const bool utf8 : {true, false}) {
    const TDrawData d = Answer(utf8, 8);
    const std::string complete = CompleteBytes(d);
    long n = 0;
    for (; n < kAllocationLimit; ++n) {
      TempDir dir;
      const fs::path target = dir.path() / "JWC_TEMP.TXT";
      const std::u16string path = dir.File("JWC_TEMP.TXT");
      WriteBytes(target, kHostFile);
      bool written = true;
      const bool failed =
          FailAllocation(n, [&] { EXPECT_NO_THROW(written = d.SaveTempFile(path)); });
      if (!failed) {
        EXPECT_TRUE(written);
        EXPECT_EQ(ReadBytes(target), complete);
        break;
      }
      EXPECT_FALSE(written) << "allocation " << n;
      EXPECT_TRUE(FolderEntries(dir.path()).empty()) << "allocation " << n << " leaves a file";
    }
    EXPECT_GT(n, 0) << "no allocation was made to fail";
    EXPECT_LT(n, kAllocationLimit);
  }
}

TEST(OutOfMemory, ReadingReportsItAndKeepsWhatWasRead) {
  TempDir dir;
  WriteBytes(dir.path() / "JWC_TEMP.TXT",
             "\xEF\xBB\xBF"
             "file=C:\\図面\\a.cad\r\nhk 0\r\nlgn部品\r\nlg1 1\r\nly2 1\r\nlc3\r\nlw5\r\n"
             "cn$<ゴシック>\r\n0 0 10 0\r\npl\r\n0 0 1 1\r\n1 1 2 2\r\n#\r\nci 0 0 5\r\n"
             "ci 0 0 5 0 90 1 0\r\nch 0 0 1 0 \"ボルト M8\r\npt 1 1\r\npt 1 1 2 45 3\r\n"
             "msg\r\n0 0 30 0\r\ncs 0 1 1 0 \"30\r\nBL 0 0 \"ナット\r\nsl 0 0 5 5\r\n"
             "sl 0 0 5 0 5 5\r\nsl 0 0 5 0 5 5 0 5\r\nsc 0 0 5 1 0 0 90 5\r\n"
             "se 0 0 5 1 0 0 90 0\r\nso 0 0 5 1 0 0 90 2\r\nsg 0 0 5 1 0 0 90 2\r\n");
  const std::u16string path = dir.File("JWC_TEMP.TXT");
  TDrawData complete;
  ASSERT_TRUE(complete.OpenTempFile(path));
  ASSERT_EQ(complete.EntN, 17);

  long n = 0;
  for (; n < kAllocationLimit; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    TDrawData d;
    bool read = true;
    const bool failed = FailAllocation(n, [&] { EXPECT_NO_THROW(read = d.OpenTempFile(path)); });
    if (!failed) {
      EXPECT_TRUE(read);
      EXPECT_EQ(d.EntN, complete.EntN);
      break;
    }
    EXPECT_FALSE(read);
    // The entities read before the failure, each with its index entry and record.
    test::ExpectIndexInvariant(d);
    ASSERT_LE(d.EntN, complete.EntN);
    for (int32_t i = 0; i < d.EntN; ++i) {
      EXPECT_EQ(d.EntNo[static_cast<size_t>(i)].yn, complete.EntNo[static_cast<size_t>(i)].yn);
    }
  }
  EXPECT_GT(n, 0) << "no allocation was made to fail";
  EXPECT_LT(n, kAllocationLimit);
}

#if defined(__unix__)
// A writer process killed at random moments while it writes one of two answers
// again and again: the file is always absent, the host's own, or one complete
// answer. A killed writer may leave its temporary sibling behind, never a torn
// JWC_TEMP.TXT.
TEST(FileSystemFaults, KilledWriterLeavesACompleteFileOrNone) {
  const TDrawData first = Answer(true, 30000);
  const TDrawData second = Answer(false, 20000);
  const std::string firstBytes = CompleteBytes(first);
  const std::string secondBytes = CompleteBytes(second);
  std::mt19937 rng(482);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const fs::path target = dir.path() / "JWC_TEMP.TXT";
    WriteBytes(target, kHostFile);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < 1000; ++i)
        (i % 2 == 0 ? first : second).SaveTempFile(test::PathText(target));
      _exit(0);
    }
    usleep(static_cast<useconds_t>(rng() % 60000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!fs::exists(target)) continue;
    const std::string found = ReadBytes(target);
    EXPECT_TRUE(found == kHostFile || found == firstBytes || found == secondBytes)
        << "a torn file of " << found.size() << " bytes";
  }
}
#endif

}  // namespace
}  // namespace k482
