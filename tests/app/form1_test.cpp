// The window logic driven through a fake view: the settings file, the list of
// spec-list files, the check boxes and the whole OK path with its hand-back.

#include "app/form1.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/html_table.h"
#include "app/settings_file.h"
#include "tests/app/fake_view.h"
#include "tests/app/window_messages.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"
#include "util/version.h"

namespace k482 {
namespace {

using test::FakeView;
using test::ReadBytes;
using test::TempDir;
using test::U16;
using test::U8;
using test::WriteBytes;

// The three bytes of the UTF-8 byte order mark. WriteSettings puts it in front of every settings
// file, so that Japanese paths in the lines are read as UTF-8, and SavedLines expects it back on
// what the window wrote.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A program folder with the settings file and JWC_TEMP.TXT beside k482.exe.
class Form1Test : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and programPath calls dir.File, so dir
  // has to stay above it.
  TempDir dir;
  FakeView view;
  std::u16string programPath = dir.File("k482.exe");

  std::filesystem::path DatPath() const { return dir.path() / "k482.dat"; }
  std::filesystem::path TempPath() const { return dir.path() / "JWC_TEMP.TXT"; }
  // The result ends with the separator, as FolderPart keeps it, so it compares directly with
  // ProgramFolder and the folders handed to the file dialog.
  std::u16string Folder() const { return FolderPart(programPath); }

  // The lines go in by position: window left, window top, dialog folder, tick for texts, tick for
  // blocks, number of list items, then one path per line. A test may pass fewer lines or a wrong
  // count on purpose, since nothing is checked here.
  void WriteSettings(const std::vector<std::string>& lines) {
    std::string bytes(kBom);
    for (const auto& line : lines) bytes += line + "\r\n";
    WriteBytes(DatPath(), bytes);
  }
  // Reads back what the window saved, with the mark cut off and one entry per line. Empty lines
  // are kept, so the index of an entry is its position in the settings: "50\r\n\r\n0\r\n" gives
  // "50", "" and "0". The file must hold at least the three bytes of the mark, because substr(3)
  // throws on a shorter one.
  std::vector<std::u16string> SavedLines() {
    const std::string bytes = ReadBytes(DatPath());
    EXPECT_EQ(bytes.substr(0, 3), kBom);
    std::vector<std::u16string> lines;
    std::u16string text = U16(bytes.substr(3));
    EXPECT_TRUE(text.empty() || text.ends_with(u"\r\n")) << "last line without CR LF";
    size_t start = 0;
    // Each round takes the text up to the next CR LF and moves on by 2 to skip both characters.
    // Text after the last CR LF would be dropped, which is why the check above insists on a final
    // line end.
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  // Closes the window the way the real one does after a close request.
  void CloseForm(TForm1& form) {
    // The buttons only ask the view to close; the saving and the hand-back are checked after
    // FormClose. The count must be exactly 1, so a test that closes several windows has to reset
    // the view for each.
    EXPECT_EQ(view.closeRequests, 1);
    form.FormClose();
  }
};

TEST(PathHelpers, FolderAndExtension) {
  struct Case {
    std::u16string path, folder, dat;
  };
  // The rows cover a dot in a folder name, which starts no extension, a name with two dots, where
  // only the last part is replaced, forward slashes, a drive letter without a backslash, and a
  // bare name, whose folder is empty.
  const Case cases[] = {
      {u"D:\\tools\\abc.exe", u"D:\\tools\\", u"D:\\tools\\abc.dat"},
      {u"D:\\to.ols\\abc", u"D:\\to.ols\\", u"D:\\to.ols\\abc.dat"},
      {u"D:\\tools\\a.b.exe", u"D:\\tools\\", u"D:\\tools\\a.b.dat"},
      {u"/opt/k482/k482", u"/opt/k482/", u"/opt/k482/k482.dat"},
      {u"C:abc.exe", u"C:", u"C:abc.dat"},
      {u"abc.exe", u"", u"abc.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << U8(c.path);
    EXPECT_EQ(ChangeExtension(c.path, u".dat"), c.dat) << U8(c.path);
  }
}

TEST_F(Form1Test, NoSettingsFileOpensWithDefaultsAndCancelWritesThem) {
  TForm1 form(view, programPath);
  // Put there before the window is shown, so that the empty list checked below proves FormShow
  // replaces the items and does not add to them.
  view.items = {u"stale"};
  form.FormShow();
  EXPECT_EQ(form.DatFile, dir.File("k482.dat"));
  EXPECT_EQ(form.ProgramFolder(), Folder());
  EXPECT_EQ(view.position.left, 50);
  EXPECT_EQ(view.position.top, 50);
  EXPECT_TRUE(view.items.empty());
  EXPECT_FALSE(view.texts);
  EXPECT_FALSE(view.blocks);
  // Fatal on purpose: with no status recorded, the index 0 on the next line would be out of range.
  ASSERT_EQ(view.statuses.size(), 1u);
  EXPECT_EQ(view.statuses[0], u"") << "the status line is cleared when shown";

  form.Button2Click();
  CloseForm(form);
  // The defaults in file order: left 50, top 50, an empty dialog folder, both ticks 0 and an item
  // count of 0 with no paths after it.
  EXPECT_EQ(ReadBytes(DatPath()), std::string(kBom) + "50\r\n50\r\n\r\n0\r\n0\r\n0\r\n");
  EXPECT_FALSE(std::filesystem::exists(TempPath())) << "cancel wrote JWC_TEMP.TXT";
  EXPECT_FALSE(form.Drw) << "the drawing outlives the window";
}

TEST_F(Form1Test, SettingsLinesAreTakenAndTheItemCountIsRewritten) {
  // The count says 5 but only four lines follow, one of them empty. The empty line is skipped and
  // the repeated path stays, which leaves three items; the count is then saved as 3. Duplicates
  // are refused when a file is added, not when the settings are loaded.
  WriteSettings({"120", "x", "C:\\specs\\", "0", "7", "5", "C:\\specs\\a.csv", "",
                 "C:\\specs\\a.csv", "D:\\ボルト.txt"});
  TForm1 form(view, programPath);
  form.FormShow();
  EXPECT_EQ(view.position.left, 120);
  EXPECT_EQ(view.position.top, 0) << "a line that is no integer reads as 0";
  EXPECT_EQ(form.sgpath, u"C:\\specs\\");
  EXPECT_EQ(form.DialogFolder(), u"C:\\specs\\");
  EXPECT_FALSE(view.texts);
  EXPECT_TRUE(view.blocks) << "any non-zero value ticks the box";
  EXPECT_EQ(view.items, (std::vector<std::u16string>{u"C:\\specs\\a.csv", u"C:\\specs\\a.csv",
                                                     u"D:\\ボルト.txt"}));

  // The window is moved after it was shown; the saved 300 and 200 prove that the position is taken
  // from the view again and not from the values loaded. The 7 is saved unchanged because cancel
  // does not take the ticks.
  view.position = {300, 200};
  form.Button2Click();
  CloseForm(form);
  EXPECT_EQ(SavedLines(), (std::vector<std::u16string>{u"300", u"200", u"C:\\specs\\", u"0", u"7",
                                                       u"3", u"C:\\specs\\a.csv",
                                                       u"C:\\specs\\a.csv", u"D:\\ボルト.txt"}));
}

TEST_F(Form1Test, ShortSettingsFileKeepsTheDefaultsOfItsMissingLines) {
  // The line ends in a bare LF, which is accepted as well as CR LF. Only the left position is
  // given, so the top stays at its default of 50.
  WriteBytes(DatPath(), "70\n");  // no mark: read in the ANSI code page
  TForm1 form(view, programPath);
  form.FormShow();
  EXPECT_EQ(view.position.left, 70);
  EXPECT_EQ(view.position.top, 50);
  EXPECT_EQ(form.sgpath, u"");
  EXPECT_TRUE(view.items.empty());
}

TEST_F(Form1Test, TickValueTwoBecomesOneOnlyThroughOk) {
  struct Case {
    bool ok;
    std::u16string savedCb1;
  };
  // Both rounds load a 2, which shows as a ticked box. OK takes the state of the box and so saves
  // 1, while cancel writes back the loaded number.
  for (const Case& c : {Case{true, u"1"}, Case{false, u"2"}}) {
    SCOPED_TRACE(c.ok ? "OK" : "cancel");
    WriteSettings({"50", "50", "", "2", "0", "0"});
    FakeView fresh;
    // Assigning a new view clears the close requests of the round before; without it CloseForm
    // would count 2 in the second round.
    view = fresh;
    TForm1 form(view, programPath);
    form.FormShow();
    EXPECT_TRUE(view.texts);
    if (c.ok) {
      form.Button1Click();
    } else {
      form.Button2Click();
    }
    CloseForm(form);
    const auto lines = SavedLines();
    // Stops the test before lines[3] and lines[4] are read from a file that came out too short.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], c.savedCb1);
    EXPECT_EQ(lines[4], u"0");
  }
}

TEST_F(Form1Test, CancelKeepsTheTicksButSavesTheListChanges) {
  WriteSettings({"50", "50", "", "0", "0", "1", "C:\\old.txt"});
  TForm1 form(view, programPath);
  form.FormShow();
  // Both boxes are ticked by hand after loading zeros. The zeros expected in the saved lines show
  // that cancel drops this change although the edits to the list survive.
  view.texts = true;
  view.blocks = true;
  view.dialogAnswers = {u"C:\\new\\b.csv"};
  form.Button3Click();
  // The added file went to the end of the list, so index 0 is still the old path. Removing it
  // leaves only the new one, with a count of 1.
  view.selected = 0;
  view.confirmAnswers = {true};
  form.Button4Click();
  form.Button2Click();
  CloseForm(form);
  EXPECT_EQ(SavedLines(),
            (std::vector<std::u16string>{u"50", u"50", u"", u"0", u"0", u"1", u"C:\\new\\b.csv"}));
}

TEST_F(Form1Test, AddRefusesAPathThatDiffersOnlyInLetterCase) {
  WriteSettings({"50", "50", "", "0", "0", "1", "D:\\Data\\A.TXT"});
  TForm1 form(view, programPath);
  form.FormShow();
  // One answer for each click, where nullopt is a cancelled dialog. In turn: refused as the listed
  // A.TXT, added because .txt2 is another name, cancelled, added, and refused as the b.txt just
  // added. That leaves three items.
  view.dialogAnswers = {u"d:\\data\\a.txt", u"d:\\data\\a.txt2", std::nullopt, u"E:\\部品\\b.txt",
                        u"E:\\部品\\B.TXT"};
  for (int i = 0; i < 5; ++i) form.Button3Click();
  EXPECT_EQ(view.items, (std::vector<std::u16string>{u"D:\\Data\\A.TXT", u"d:\\data\\a.txt2",
                                                     u"E:\\部品\\b.txt"}));
  // The dialog starts in the program folder, then where the last file was chosen;
  // cancelling it changes nothing.
  EXPECT_EQ(view.dialogFolders, (std::vector<std::u16string>{Folder(), u"d:\\data\\", u"d:\\data\\",
                                                             u"d:\\data\\", u"E:\\部品\\"}));
}

TEST_F(Form1Test, DroppedFilesAreAddedAsPlusAddsThem) {
  WriteBytes(dir.path() / "A.csv", "品名\r\n");
  WriteBytes(dir.path() / "b.txt", "品名\r\n");
  // A folder whose name ends like a spec list, so the extension alone cannot get it into the list.
  std::filesystem::create_directory(dir.path() / "folder.csv");
  std::u16string listed = dir.File("A.csv");
  WriteSettings({"50", "50", "C:\\before\\", "0", "0", "1", U8(listed)});
  TForm1 form(view, programPath);
  form.FormShow();

  // The listed file in other letters, a new file twice, a folder, a name that is gone.
  std::u16string otherCase = listed;
  // Overwrites the last five characters, "A.csv", with the same name in other letter case; the
  // folder before it is untouched. The count of 5 has to follow the length of the file name.
  otherCase.replace(otherCase.size() - 5, 5, u"a.CSV");
  const std::vector<std::u16string> dropped = {otherCase, dir.File("b.txt"), dir.File("folder.csv"),
                                               dir.File("b.txt"), dir.File("gone.txt")};
  form.ListBox1DropFiles(dropped);
  // Of the five dropped paths only b.txt is new, and it goes in once. The others are passed over
  // without a message, as the last check shows.
  EXPECT_EQ(view.items, (std::vector<std::u16string>{listed, dir.File("b.txt")}));
  EXPECT_EQ(form.DialogFolder(), u"C:\\before\\") << "a drop is no use of the file dialog";
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(Form1Test, RemoveAsksFirstAndDeletesOnlyOnYes) {
  struct Case {
    const char* name;
    // The index of the selected row, with -1 for no selection.
    int32_t selected;
    std::deque<bool> answers;
    bool asked;
    std::vector<std::u16string> left;
  };
  const std::vector<std::u16string> two = {u"C:\\a.txt", u"C:\\部品.csv"};
  const Case cases[] = {
      {"no selection", -1, {}, false, two},
      {"answered No", 1, {false}, true, two},
      {"answered Yes", 1, {true}, true, {u"C:\\a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView fresh;
    view = fresh;
    // Written anew for each case, since every window needs the full list of two to start from,
    // whatever was removed before.
    WriteSettings({"50", "50", "", "0", "0", "2", "C:\\a.txt", "C:\\部品.csv"});
    TForm1 form(view, programPath);
    form.FormShow();
    view.selected = c.selected;
    view.confirmAnswers = c.answers;
    form.Button4Click();
    EXPECT_EQ(view.items, c.left);
    if (c.asked) {
      // Exactly one question, checked fatally before its text is read by index.
      ASSERT_EQ(view.questions.size(), 1u);
      EXPECT_EQ(view.questions[0],
                u"諸元ファイルリストからファイル[C:\\部品.csv]を除去します。よろしいですか？");
    } else {
      EXPECT_TRUE(view.questions.empty());
    }
  }

  // An empty list asks nothing, even with a stale selection index.
  FakeView fresh;
  view = fresh;
  // With the settings file gone the window opens with an empty list, so the index 0 set below
  // points at no item.
  std::filesystem::remove(DatPath());
  TForm1 form(view, programPath);
  form.FormShow();
  view.selected = 0;
  form.Button4Click();
  EXPECT_TRUE(view.questions.empty());
}

TEST_F(Form1Test, OkWithoutTickStaysOpenAndCancelSavesTheValuesTakenThen) {
  // Both ticks start as 1, so the zeros found at the end can only come from the failed OK. It
  // takes the folder and both unticked boxes before it finds nothing to count, and a later cancel
  // saves those values.
  WriteSettings({"50", "50", "C:\\before\\", "1", "1", "0"});
  TForm1 form(view, programPath);
  form.FormShow();
  view.dialogAnswers = {u"C:\\chosen\\list.csv"};
  form.Button3Click();
  view.texts = false;
  view.blocks = false;
  form.Button1Click();
  EXPECT_EQ(view.closeRequests, 0) << "the window closed without a tick";
  EXPECT_EQ(view.messages, std::vector<std::u16string>{u"集計対象がありません"});
  EXPECT_EQ(view.focused, FormView::Check::Texts);
  EXPECT_FALSE(form.OKflag);

  view.texts = true;  // ticked again, but cancel does not take it
  form.Button2Click();
  CloseForm(form);
  const auto lines = SavedLines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], u"C:\\chosen\\");
  EXPECT_EQ(lines[3], u"0");
  EXPECT_EQ(lines[4], u"0");
  EXPECT_FALSE(std::filesystem::exists(TempPath()));
}

TEST_F(Form1Test, FolderChosenWithAddIsSavedOnlyThroughOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "cancel");
    FakeView fresh;
    view = fresh;
    // The 1 for blocks matters: without a tick OK would stay open and CloseForm would fail. Both
    // rounds choose the same file, so only the button decides which folder is saved.
    WriteSettings({"50", "50", "C:\\before\\", "0", "1", "0"});
    TForm1 form(view, programPath);
    form.FormShow();
    view.dialogAnswers = {u"E:\\other\\list.csv"};
    form.Button3Click();
    if (ok) {
      form.Button1Click();
    } else {
      form.Button2Click();
    }
    CloseForm(form);
    const auto lines = SavedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], ok ? u"E:\\other\\" : u"C:\\before\\");
  }
}

TEST_F(Form1Test, SettingsThatCannotBeWrittenLeaveThePreviousFile) {
  WriteSettings({"50", "50", "", "0", "0", "2", "C:\\a.txt", "C:\\b.txt"});
  const std::string before = ReadBytes(DatPath());
  TForm1 form(view, programPath);
  form.FormShow();
  view.selected = 0;
  view.confirmAnswers = {true};
  form.Button4Click();
  // The failure is switched on for one SaveDatFile and lifted with 0 before the next. The first
  // call must return false and leave the old bytes whole; the second must succeed with the same
  // window.
  test::OverrideWriteFailure(1, 5);
  EXPECT_FALSE(form.SaveDatFile());
  test::OverrideWriteFailure(0);
  EXPECT_EQ(ReadBytes(DatPath()), before);
  EXPECT_TRUE(form.SaveDatFile());
  // The last line is the last item of the list. Its being b.txt shows that the removal was still
  // held in the window after the failed save.
  EXPECT_EQ(SavedLines().back(), u"C:\\b.txt");
}

// The drawing of the worked example: BOLT 3, BOLT(M6) 2, BOLT(M8) 1, NUT 4,
// Washer 2 and PIN 1 as texts, a block PIN that only a block tally counts, and the
// current layer group 3 and layer 5 (later layer lines are not current).
std::string ExampleDrawing() {
  std::string text = "lg3\r\nly5\r\n";
  // The names are not in alphabetical order here, while the tables expected below are, so the
  // sorting is tested too.
  const std::pair<const char*, int> names[] = {{"NUT", 4},      {"BOLT", 3}, {"Washer", 2},
                                               {"BOLT(M6)", 2}, {"PIN", 1},  {"BOLT(M8)", 1}};
  for (const auto& [name, count] : names) {
    // Each text is a line of its own, repeated once per count. The quote before the name is not
    // closed; the name runs to the end of the line.
    for (int i = 0; i < count; ++i) text += std::string("ch 0 0 1 0 \"") + name + "\r\n";
  }
  // The layer lines after the texts must not replace lg3 and ly5 in the answer. The block line
  // adds one more PIN when blocks are counted: 2 instead of 1.
  text += "lgA\r\nly7\r\nBL 10 10 PIN\r\n";
  return text;
}

TEST_F(Form1Test, OkRunsTheJobAndHandsBackTheCurrentLayer) {
  const std::u16string spec = dir.File("諸元.csv");
  // The spec names differ from the drawing's in letter case, as bolt and washer do, and must still
  // match. NUT has fewer fields than the heading, so its missing ones become "-" in the table. The
  // quoted "M6, M8" contains a comma and must stay one field.
  WriteBytes(dir.path() / test::Utf8Path("諸元.csv"),
             std::string(kBom) +
                 "品名,規格,材質,単価\r\nbolt,M6-M8,SS400,12\r\nNUT,M6\r\nwasher,\"M6, M8\"\r\n");

  struct Case {
    const char* name;
    bool utf8;  // the drawing came as UTF-8 with the mark, else in the ANSI code page
  };
  for (const Case& c : {Case{"UTF-8", true}, Case{"ANSI", false}}) {
    SCOPED_TRACE(c.name);
    FakeView fresh;
    view = fresh;
    // Written again in each round, because the answer of the round before has replaced the
    // drawing.
    WriteBytes(TempPath(), (c.utf8 ? std::string(kBom) : std::string()) + ExampleDrawing());
    // Two of the three entries cannot be read, one missing and one a folder. They must be named in
    // the closing message while the third still supplies its rows.
    WriteSettings({"50", "50", "", "1", "0", "3", "C:\\missing\\none.csv", U8(dir.File("a folder")),
                   U8(spec)});
    std::filesystem::create_directories(dir.path() / "a folder");
    TForm1 form(view, programPath);
    form.FormShow();
    form.Button1Click();
    EXPECT_TRUE(form.OKflag);
    CloseForm(form);

    // The start shared by the three detail rows: an opening quote, an ideographic space and a
    // full-width parenthesis. Each row below adds its own closing quote.
    const std::u16string bolt = u"\"\u3000\uFF08BOLT";
    // The bolt row counts 6, the sum of BOLT 3, BOLT(M6) 2 and BOLT(M8) 1, which are then listed
    // one by one. PIN is in no spec list, so it follows in a second table after the line with the
    // ideographic space. Its count is 1 because blocks are not ticked.
    const std::vector<std::u16string> expected = {
        u"\"品名\"\t\"規格\"\t\"材質\"\t\"単価\"\t\"数量\"",
        u"\"bolt\"\t\"M6-M8\"\t\"SS400\"\t\"12\"\t6",
        bolt + u"\"\t\"-\"\t\"-\"\t\"-\"\t3",
        bolt + u"(M6)\"\t\"-\"\t\"-\"\t\"-\"\t2",
        bolt + u"(M8)\"\t\"-\"\t\"-\"\t\"-\"\t1",
        u"\"NUT\"\t\"M6\"\t\"-\"\t\"-\"\t4",
        u"\"washer\"\t\"M6, M8\"\t\"-\"\t\"-\"\t2",
        u"\u3000",
        u"\"名前\"\t\"数量\"",
        u"\"PIN\"\t1",
    };
    EXPECT_EQ(view.table, expected);
    std::u16string clip;
    // Every line gets a CR LF, the last one too.
    for (const auto& line : expected) clip += line + u"\r\n";
    EXPECT_EQ(view.clipboard, clip);
    EXPECT_EQ(view.clipboardHtml, HtmlClipboardData(expected))
        << "the HTML format holds the same table, handed over in the same copy";

    // The order is part of the check: the table is shown and copied first, then the status line is
    // cleared, and only then does the message tell the user to paste. The first, empty status
    // comes from showing the window.
    const std::vector<std::string> events = {
        "status ",
        "status データを取得中です",
        "status 文字名・ブロック名の並べ替え処理中です",
        "status データ生成中です",
        "table",
        "clipboard",
        "status ",
        "message 次の諸元リストファイルは見つからないか読み込めないため、部品表に含めていません。\n"
        "C:\\missing\\none.csv\n" +
            U8(dir.File("a folder")) + "\n\n表計算ソフト等で[貼り付け]を行って下さい",
    };
    EXPECT_EQ(view.events, events);
    EXPECT_EQ(view.messageKinds, std::vector{FormView::MessageKind::Warning})
        << "the table lacks the skipped files' rows";
    // Only the two current layer lines are left, in the encoding the drawing came in: with the
    // mark if it had one, without it otherwise.
    EXPECT_EQ(ReadBytes(TempPath()), (c.utf8 ? std::string(kBom) : "") + "lg3\r\nly5\r\n");
    EXPECT_FALSE(form.Drw);
    EXPECT_EQ(form.NameTally.NListN, 0) << "the tally is released after the table";
    EXPECT_EQ(SavedLines()[3], u"1");

    form.FormClose();  // a second close does nothing
    EXPECT_EQ(view.messages.size(), 1u);
  }
}

constexpr std::u16string_view kPasteNow = test::kPasteNowText;
constexpr std::u16string_view kNoExchangeFile = test::kNoExchangeFileText;
constexpr std::u16string_view kAnswerNotWritten = test::kAnswerNotWrittenText;

TEST_F(Form1Test, EmptyDrawingStillCopiesAndHandsBack) {
  // Both tallies, a JWC_TEMP.TXT without entities: the table is empty, the rest runs.
  WriteBytes(TempPath(), "");
  WriteSettings({"50", "50", "", "1", "1", "0"});
  TForm1 form(view, programPath);
  form.FormShow();
  form.Button1Click();
  CloseForm(form);
  EXPECT_TRUE(view.table.empty());
  // An empty text was really copied, which differs from a clipboard that was never set.
  EXPECT_EQ(view.clipboard, u"");
  EXPECT_EQ(view.clipboardHtml, HtmlClipboardData({}));
  EXPECT_EQ(view.messages, std::vector<std::u16string>{std::u16string(kPasteNow)});
  EXPECT_EQ(view.messageKinds, std::vector{FormView::MessageKind::Information});
  // A drawing without layer lines is answered with group 0 and layer 0.
  EXPECT_EQ(ReadBytes(TempPath()), "lg0\r\nly0\r\n");
}

// Started without the host's file (double-clicked), or with one that cannot be read:
// OK tells the user to start the program from the CAD program; the clipboard keeps
// what it held and no JWC_TEMP.TXT is made.
TEST_F(Form1Test, OkWithoutTheHostsFileCopiesAndWritesNothing) {
  for (const bool folderInItsPlace : {false, true}) {
    SCOPED_TRACE(folderInItsPlace ? "a folder named JWC_TEMP.TXT" : "no JWC_TEMP.TXT");
    FakeView fresh;
    view = fresh;
    // The folder makes the path exist without being readable as a file, so both rounds must end in
    // the same message.
    if (folderInItsPlace) std::filesystem::create_directory(TempPath());
    WriteSettings({"50", "50", "", "1", "0", "0"});
    view.clipboard = u"what the user had copied";
    TForm1 form(view, programPath);
    form.FormShow();
    form.Button1Click();
    CloseForm(form);
    EXPECT_EQ(view.messages, std::vector<std::u16string>{std::u16string(kNoExchangeFile)});
    EXPECT_EQ(view.messageKinds, std::vector{FormView::MessageKind::Warning});
    EXPECT_EQ(view.clipboard, u"what the user had copied");
    EXPECT_TRUE(view.table.empty());
    // In the first round nothing may appear at the path, and in the second the folder must still
    // be a folder.
    EXPECT_EQ(std::filesystem::is_directory(TempPath()), folderInItsPlace);
    EXPECT_EQ(std::filesystem::exists(TempPath()), folderInItsPlace) << "an answer was written";
    EXPECT_EQ(view.events.back(), "message " + U8(kNoExchangeFile));
    EXPECT_EQ(view.statuses.back(), u"") << "a stage stands behind the message";
    EXPECT_EQ(SavedLines()[3], u"1") << "the settings are saved as on any close";
    std::filesystem::remove_all(TempPath());
  }
}

// The answer cannot be written: the host's file goes where it can, the user is told
// that the CAD program got nothing (never to paste), and the files skipped are still
// named. Settings that cannot be written either are told after it.
TEST_F(Form1Test, AnswerOrSettingsThatCannotBeWrittenAreTold) {
  // The path as text, since the message about the settings names the file in full.
  const std::u16string datPath = test::PathText(DatPath());
  const std::u16string settingsNotSaved =
      u"設定ファイル[" + datPath +
      u"]に書き込めなかったため、諸元ファイルリストとチェックの状態は保存されませんでした。"
      u"k482 のフォルダーが書き込み禁止になっていないか確認して下さい";
  struct Case {
    const char* name;
    int failingWrites;  // the answer's, then the settings'
    std::vector<std::u16string> messages;
    std::vector<FormView::MessageKind> kinds;
  };
  // The skipped files and the failed answer share one message, shown as an error. Failed settings
  // get a second message of their own, as a warning. With one failing write the answer uses it up
  // and the settings are saved.
  const Case cases[] = {
      {"answer",
       1,
       {u"次の諸元リストファイルは見つからないか読み込めないため、部品表に含めていません。\n"
        u"C:\\missing.csv\n\n" +
        std::u16string(kAnswerNotWritten)},
       {FormView::MessageKind::Error}},
      {"answer and settings",
       2,
       {u"次の諸元リストファイルは見つからないか読み込めないため、部品表に含めていません。\n"
        u"C:\\missing.csv\n\n" +
            std::u16string(kAnswerNotWritten),
        settingsNotSaved},
       {FormView::MessageKind::Error, FormView::MessageKind::Warning}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeView fresh;
    view = fresh;
    WriteBytes(TempPath(), ExampleDrawing());
    WriteSettings({"50", "50", "", "1", "0", "1", "C:\\missing.csv"});
    const std::string settings = ReadBytes(DatPath());
    TForm1 form(view, programPath);
    form.FormShow();
    form.Button1Click();
    view.position = {60, 70};  // so that the settings would change
    // Set only after Button1Click, so it strikes the writes made by FormClose, the answer before
    // the settings. It is lifted straight after the close, so that it cannot reach the next case.
    test::OverrideWriteFailure(c.failingWrites);
    CloseForm(form);
    test::OverrideWriteFailure(0);
    EXPECT_EQ(view.messages, c.messages);
    EXPECT_EQ(view.messageKinds, c.kinds);
    EXPECT_TRUE(view.clipboard.has_value()) << "the table was copied before the answer";
    EXPECT_FALSE(std::filesystem::exists(TempPath()))
        << "the host's own file would be taken for the answer";
    // The window was moved to 60, 70, so a successful save must change the bytes. They may be
    // equal only when the second write, that of the settings, failed as well.
    EXPECT_EQ(ReadBytes(DatPath()) == settings, c.failingWrites == 2);
  }

  // Settings alone, on cancel: told once, when the window closes.
  FakeView fresh;
  view = fresh;
  WriteSettings({"50", "50", "", "1", "0", "0"});
  TForm1 form(view, programPath);
  form.FormShow();
  form.Button2Click();
  test::OverrideWriteFailure(1);
  CloseForm(form);
  test::OverrideWriteFailure(0);
  EXPECT_EQ(view.messages, std::vector{settingsNotSaved});
  EXPECT_EQ(view.messageKinds, std::vector{FormView::MessageKind::Warning});
  // A second close must neither try the save again nor repeat the message.
  form.FormClose();
  EXPECT_EQ(view.messages.size(), 1u);
}

TEST(AboutText, NamesTheVersionTheLicenceAndTheGuide) {
  // The folder is passed with its closing backslash, because the name of the guide is put straight
  // after it.
  const std::u16string text = AboutText(u"C:\\Tools\\k482\\");
  EXPECT_EQ(text, u"k482－部品表作成\nバージョン " + U16(kVersion) +
                      u"\nライセンス：MIT License（LICENSE.txt）\n\n"
                      u"使い方は次の説明書をご覧下さい。\nC:\\Tools\\k482\\使い方.html");
}

TEST_F(Form1Test, BlockTallyCountsBlocksTogetherWithTexts) {
  WriteBytes(TempPath(), ExampleDrawing());
  WriteSettings({"50", "50", "", "1", "1", "0"});
  TForm1 form(view, programPath);
  form.FormShow();
  form.Button1Click();
  CloseForm(form);
  // Without a spec list there is only the table of names and counts, with no dividing line. BOLT
  // is again 3 + 2 + 1 = 6 with its details below, and PIN is 2, one text and one block.
  const std::vector<std::u16string> expected = {
      u"\"名前\"\t\"数量\"",
      u"\"BOLT\"\t6",
      u"\"\u3000\uFF08BOLT\"\t3",
      u"\"\u3000\uFF08BOLT(M6)\"\t2",
      u"\"\u3000\uFF08BOLT(M8)\"\t1",
      u"\"NUT\"\t4",
      u"\"PIN\"\t2",
      u"\"Washer\"\t2",
  };
  EXPECT_EQ(view.table, expected);
}

}  // namespace
}  // namespace k482
