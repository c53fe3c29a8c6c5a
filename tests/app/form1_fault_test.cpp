// The window's files when writing fails: the program folder read-only or full, and
// the settings file cut off after any number of bytes. The job still runs to its
// message; JWC_TEMP.TXT is the host's complete file or none; the settings file
// keeps its previous content. And the job itself failing, or the clipboard held by
// another program: the user is told, JWC_TEMP.TXT is left as the host wrote it. So
// also when memory runs out, at any allocation from showing the window to closing it.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/view.h"
#include "tests/app/fake_view.h"
#include "tests/app/window_messages.h"
#include "tests/faults/small_mount.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::FakeView;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr std::string_view kDrawing = "lg3\r\nly5\r\nch 0 0 1 0 \"BOLT\r\nch 0 5 1 0 \"NUT\r\n";

// Settings with the spec list first and then `missing` files that are not there.
std::string SettingsBytes(const std::u16string& specPath, int missing = 0) {
  std::string bytes =
      "\xEF\xBB\xBF"
      "120\r\n80\r\n\r\n1\r\n0\r\n" +
      std::to_string(missing + 1) + "\r\n" + test::U8(specPath) + "\r\n";
  for (int i = 0; i < missing; ++i) {
    bytes += "C:\\諸元リスト\\もう無いファイル-" + std::to_string(i) + "-0123456789abcdef.csv\r\n";
  }
  return bytes;
}

// Shows the window, moves it, presses OK and closes it: the whole OK path.
void RunOk(FakeView& view, TForm1& form) {
  form.FormShow();
  view.position = {300, 200};  // so that the settings would change
  form.Button1Click();
  ASSERT_EQ(view.closeRequests, 1);
  form.FormClose();
}

void RunOk(FakeView& view, const fs::path& program) {
  TForm1 form(view, test::PathText(program));
  RunOk(view, form);
}

const std::vector<std::u16string> kBoltRows = {u"\"品名\"\t\"数量\"", u"\"bolt\"\t1", u"\u3000",
                                               u"\"名前\"\t\"数量\"", u"\"NUT\"\t1"};

class ProgramFolderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::SmallMount::Available()) GTEST_SKIP() << "cannot mount a small file system here";
    WriteBytes(dir.path() / "spec.csv", "\xEF\xBB\xBF品名\r\nbolt\r\n");
  }

  TempDir dir;
  FakeView view;
};

constexpr std::u16string_view kAnswerNotWritten = test::kAnswerNotWrittenText;

// The settings' message names the file.
bool TellsSettingsNotSaved(std::u16string_view message, const fs::path& dat) {
  return message.starts_with(u"設定ファイル[" + test::PathText(dat) + u"]に書き込めなかった");
}

// Neither file can be written: the user is told both, the answer as an error (after
// the spec-list files that were missing, if any).
void ExpectBothFailuresTold(const FakeView& view, const fs::path& dat) {
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_TRUE(view.messages[0].ends_with(kAnswerNotWritten)) << test::U8(view.messages[0]);
  EXPECT_TRUE(TellsSettingsNotSaved(view.messages[1], dat)) << test::U8(view.messages[1]);
  EXPECT_EQ(view.messageKinds,
            (std::vector{FormView::MessageKind::Error, FormView::MessageKind::Warning}));
}

TEST_F(ProgramFolderFaults, ReadOnlyFolderRunsTheJobAndKeepsBothFiles) {
  test::SmallMount mount(dir.path() / "tool", 64 * 1024);
  ASSERT_TRUE(mount.Mounted());
  const std::string settings = SettingsBytes(dir.File("spec.csv"));
  WriteBytes(mount.Folder() / "k482.dat", settings);
  WriteBytes(mount.Folder() / "JWC_TEMP.TXT", kDrawing);
  ASSERT_TRUE(mount.MakeReadOnly());

  RunOk(view, mount.Folder() / "k482");
  EXPECT_EQ(view.table, kBoltRows) << "the drawing and the settings were read";
  EXPECT_TRUE(view.clipboard.has_value());
  ExpectBothFailuresTold(view, mount.Folder() / "k482.dat");
  EXPECT_EQ(ReadBytes(mount.Folder() / "JWC_TEMP.TXT"), kDrawing)
      << "the host's file is not complete";
  EXPECT_EQ(ReadBytes(mount.Folder() / "k482.dat"), settings);
  EXPECT_EQ(test::FolderEntries(mount.Folder()),
            (std::vector<std::string>{"JWC_TEMP.TXT", "k482.dat"}));
}

TEST_F(ProgramFolderFaults, FullFolderLeavesNoAnswerAndTheOldSettings) {
  test::SmallMount mount(dir.path() / "tool", 64 * 1024);
  ASSERT_TRUE(mount.Mounted());
  // Settings of several pages: deleting the failed JWC_TEMP.TXT frees one page
  // before the settings are written, which must not be enough.
  const std::string settings = SettingsBytes(dir.File("spec.csv"), 200);
  ASSERT_GT(settings.size(), 2u * 4096);
  WriteBytes(mount.Folder() / "k482.dat", settings);
  WriteBytes(mount.Folder() / "JWC_TEMP.TXT", kDrawing);
  ASSERT_TRUE(mount.Fill());

  RunOk(view, mount.Folder() / "k482");
  EXPECT_EQ(view.table, kBoltRows);
  ExpectBothFailuresTold(view, mount.Folder() / "k482.dat");
  EXPECT_EQ(ReadBytes(mount.Folder() / "k482.dat"), settings);
  EXPECT_EQ(test::FolderEntries(mount.Folder()), (std::vector<std::string>{"filler", "k482.dat"}))
      << "JWC_TEMP.TXT must be gone: the host would take the drawing for the answer";

  // Room again: the next run answers and saves.
  fs::remove(mount.Folder() / "filler");
  WriteBytes(mount.Folder() / "JWC_TEMP.TXT", kDrawing);
  FakeView next;
  RunOk(next, mount.Folder() / "k482");
  ASSERT_EQ(next.messages.size(), 1u);
  EXPECT_TRUE(next.messages[0].ends_with(u"表計算ソフト等で[貼り付け]を行って下さい"));
  EXPECT_EQ(ReadBytes(mount.Folder() / "JWC_TEMP.TXT"), "lg3\r\nly5\r\n");
  EXPECT_NE(ReadBytes(mount.Folder() / "k482.dat"), settings);
}

// The job fails or the table cannot reach the clipboard: the user is told what went
// wrong instead of being asked to paste, the host's file stays as it was (the host
// takes that for a cancel), and the settings are written as on any close.
TEST(JobFaults, TellTheUserAndLeaveTheHostsFile) {
  struct Case {
    const char* name;
    std::exception_ptr tableFailure;
    bool clipboardHeld;
    std::u16string message;
  };
  const Case cases[] = {
      {"clipboard held by another program", nullptr, true,
       u"部品表をクリップボードにコピーできませんでした。"
       u"他のソフトがクリップボードを使っていないか確認して、もう一度実行して下さい"},
      {"out of memory", std::make_exception_ptr(std::bad_alloc()), false,
       u"メモリが不足しているため、部品表を作成できませんでした"},
      {"locale refuses upper-casing", std::make_exception_ptr(std::runtime_error("LCMapStringEx")),
       false, u"文字の大文字・小文字の変換ができないため、部品表を作成できませんでした"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.path() / "spec.csv", "\xEF\xBB\xBF品名\r\nbolt\r\n");
    WriteBytes(dir.path() / "k482.dat", SettingsBytes(dir.File("spec.csv")));
    WriteBytes(dir.path() / "JWC_TEMP.TXT", kDrawing);
    FakeView view;
    view.tableFailure = c.tableFailure;
    view.clipboardHeld = c.clipboardHeld;

    TForm1 form(view, dir.File("k482"));
    RunOk(view, form);
    EXPECT_EQ(view.messages, std::vector<std::u16string>{c.message});
    EXPECT_EQ(view.messageKinds, std::vector{FormView::MessageKind::Error});
    EXPECT_FALSE(view.clipboard.has_value());
    EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), kDrawing);
    EXPECT_FALSE(form.Drw);
    const std::string settings = ReadBytes(dir.path() / "k482.dat");
    EXPECT_NE(settings.find("300\r\n200\r\n\r\n1\r\n0\r\n1\r\n"), std::string::npos)
        << "the settings of this close were not written: " << settings;
    EXPECT_EQ(test::FolderEntries(dir.path()),
              (std::vector<std::string>{"JWC_TEMP.TXT", "k482.dat", "spec.csv"}));
  }
}

constexpr std::u16string_view kPasteNow = u"表計算ソフト等で[貼り付け]を行って下さい";
constexpr std::u16string_view kOutOfMemory =
    u"メモリが不足しているため、部品表を作成できませんでした";

// The window's folder with the settings (one spec-list file listed, texts ticked),
// that spec-list file and the host's drawing.
class OutOfMemory : public ::testing::Test {
 protected:
  // Bounds the loops below if a countdown were never reached.
  static constexpr long kMostAllocations = 100000;

  void SetUp() override {
    WriteBytes(dir.path() / "spec.csv", "\xEF\xBB\xBF品名\r\nbolt\r\n");
    WriteBytes(dir.path() / "k482.dat", settings);
    WriteBytes(dir.path() / "JWC_TEMP.TXT", kDrawing);
  }

  // The host's file is left as the host wrote it.
  void ExpectNothingHandedBack() const {
    EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), kDrawing);
  }

  TempDir dir;
  const std::string settings = SettingsBytes(dir.File("spec.csv"));
};

// Memory running out while the window opens: reading the settings ends the window
// before anything is written (the real window then closes without an answer);
// reading the drawing is reported by OK.
TEST_F(OutOfMemory, WhileTheWindowOpensNothingIsHandedBack) {
  long n = 0;
  int drawingCut = 0;
  for (; n < kMostAllocations; ++n) {
    SetUp();
    FakeView view;
    TForm1 form(view, dir.File("k482"));
    bool threw = false;
    const bool failed = test::FailAllocation(n, [&] {
      try {
        form.FormShow();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    if (threw) {
      ExpectNothingHandedBack();
      EXPECT_EQ(ReadBytes(dir.path() / "k482.dat"), settings) << "allocation " << n;
      continue;
    }
    view.position = {300, 200};
    form.Button1Click();
    ASSERT_EQ(view.closeRequests, 1);
    form.FormClose();
    if (!failed) {
      EXPECT_EQ(view.messages, std::vector<std::u16string>{std::u16string(kPasteNow)});
      EXPECT_EQ(view.table, kBoltRows);
      break;
    }
    ++drawingCut;
    EXPECT_EQ(view.messages, std::vector<std::u16string>{std::u16string(kOutOfMemory)})
        << "allocation " << n;
    EXPECT_FALSE(view.clipboard.has_value());
    ExpectNothingHandedBack();
    EXPECT_NE(ReadBytes(dir.path() / "k482.dat"), settings) << "the settings are written";
  }
  EXPECT_GT(drawingCut, 0) << "no failure fell into the reading of the drawing";
  EXPECT_LT(n, kMostAllocations);
}

// Memory running out on OK, the spec list being read included: the user is told so,
// or, where it ran out after the copy, the table on the clipboard is whole. Never a
// table that lacks the spec list's rows, and never an answer without the whole table.
TEST_F(OutOfMemory, OnOkNothingButTheWholeTableIsHandedBack) {
  std::u16string wholeTable;
  {
    FakeView view;
    RunOk(view, dir.path() / "k482");
    ASSERT_TRUE(view.clipboard.has_value());
    wholeTable = *view.clipboard;
  }
  long n = 0;
  int toldOutOfMemory = 0;
  for (; n < kMostAllocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    SetUp();
    FakeView view;
    TForm1 form(view, dir.File("k482"));
    form.FormShow();
    form.Button1Click();
    ASSERT_EQ(view.closeRequests, 1);
    bool threw = false;
    const bool failed = test::FailAllocation(n, [&] {
      try {
        form.FormClose();
      } catch (const std::bad_alloc&) {
        threw = true;  // in the view's message or the settings' lines
      }
    });
    const fs::path answer = dir.path() / "JWC_TEMP.TXT";  // gone when writing it failed
    if (!fs::exists(answer) || ReadBytes(answer) != kDrawing) {
      EXPECT_EQ(view.clipboard, wholeTable) << "an answer without the whole table";
    }
    // A second message can only be the settings' own.
    if (view.messages.size() == 2) {
      EXPECT_TRUE(TellsSettingsNotSaved(view.messages[1], dir.path() / "k482.dat"));
    }
    if (view.messages.empty()) {
      EXPECT_TRUE(threw);
    } else if (view.messages[0] == kPasteNow) {
      EXPECT_EQ(view.clipboard, wholeTable);
      EXPECT_EQ(view.table, kBoltRows);
    } else if (view.messages[0] == kAnswerNotWritten) {
      EXPECT_EQ(view.clipboard, wholeTable);
      EXPECT_FALSE(fs::exists(answer)) << "the host's own file left as the answer";
    } else {
      EXPECT_EQ(view.messages[0], kOutOfMemory);
      ExpectNothingHandedBack();
      ++toldOutOfMemory;
    }
    if (!failed) break;
  }
  EXPECT_GT(toldOutOfMemory, 0);
  EXPECT_LT(n, kMostAllocations);
}

class SettingsWriteFaults : public ::testing::Test {
 protected:
  void TearDown() override { test::OverrideWriteFailure(0); }
};

TEST_F(SettingsWriteFaults, CutOffAnywhereKeepsThePreviousFile) {
  TempDir dir;
  const fs::path dat = dir.path() / "k482.dat";
  const std::string previous = SettingsBytes(u"C:\\諸元\\a.csv");

  // The new content, from a save that works.
  FakeView view;
  TForm1 form(view, dir.File("k482"));
  form.FormShow();
  view.position = {7, 9};
  view.items.push_back(u"D:\\ボルト.csv");
  ASSERT_TRUE(form.SaveDatFile());
  const std::string next = ReadBytes(dat);
  ASSERT_NE(next, previous);

  for (const size_t cut :
       {size_t{0}, size_t{1}, size_t{3}, next.size() / 2, next.size() - 1, next.size()}) {
    SCOPED_TRACE("cut after " + std::to_string(cut));
    WriteBytes(dat, previous);
    test::OverrideWriteFailure(1, cut);
    EXPECT_FALSE(form.SaveDatFile());
    EXPECT_EQ(ReadBytes(dat), previous);
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"k482.dat"})
        << "a temporary is left";
  }

  // Without a previous file a failed save leaves none: the next start takes the defaults.
  fs::remove(dat);
  test::OverrideWriteFailure(1, next.size() / 2);
  EXPECT_FALSE(form.SaveDatFile());
  EXPECT_TRUE(test::FolderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace k482
