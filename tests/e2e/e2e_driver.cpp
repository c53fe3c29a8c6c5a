// End-to-end test of k482.exe: starts the real program in scratch folders and
// works its window through window messages as a user would (clicks, keys, the
// file dialog, the confirmation and message boxes), then checks the clipboard,
// the handed-back JWC_TEMP.TXT and the settings file.
//
//   k482_e2e_driver <path of k482.exe> <path of the screenshot PNG to write>
//
// Needs a display: under Wine an X server (scripts/test.sh starts Xvfb).

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/png_writer.h"
#include "e2e/ui.h"

namespace k482::e2e {
namespace {

constexpr DWORD kStartTimeoutMs = 60000;  // the first window of a fresh Wine prefix is slow
constexpr DWORD kStepTimeoutMs = 20000;
constexpr UINT kShiftJis = 932;
const std::wstring kTitle = L"k482－部品表作成";
const std::string kBom = "\xEF\xBB\xBF";
const std::wstring kDialogClass = L"#32770";

// --- checks -------------------------------------------------------------------------

void CheckText(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
  if (actual != expected) {
    Fail(what + ":\n  expected: " + Show(expected) + "\n  actual:   " + Show(actual));
  }
}

void CheckBytes(const std::string& actual, const std::string& expected, const std::string& what) {
  if (actual == expected) return;
  auto hex = [](const std::string& bytes) {
    std::string out;
    char buffer[4];
    for (const unsigned char c : bytes) {
      std::snprintf(buffer, sizeof buffer, "%02X ", c);
      out += buffer;
    }
    return out;
  };
  Fail(what + ":\n  expected: " + hex(expected) + "\n  actual:   " + hex(actual));
}

void CheckItems(const std::vector<std::wstring>& actual, const std::vector<std::wstring>& expected,
                const std::string& what) {
  auto join = [](const std::vector<std::wstring>& items) {
    std::wstring out;
    for (const auto& item : items) out += L"[" + item + L"] ";
    return out;
  };
  CheckText(join(actual), join(expected), what);
}

// The settings file as the program writes it: UTF-8 with the mark, CR LF lines.
std::string SettingsBytes(const std::vector<std::wstring>& lines) {
  std::string bytes = kBom;
  for (const auto& line : lines) bytes += Utf8(line) + "\r\n";
  return bytes;
}

std::wstring Lines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const auto& line : lines) text += line + L"\r\n";
  return text;
}

// --- scratch folders ------------------------------------------------------------------

// The folder of all runs, below the temporary folder; its name has a blank and
// Japanese characters, as a user's folder may.
std::wstring ScratchRoot() {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring(temp) + L"k482 試験 " + std::to_wstring(GetCurrentProcessId()) + L"\\";
}

// A program folder of its own with a copy of k482.exe.
class Scratch {
 public:
  Scratch(const std::wstring& name, const std::wstring& exe)
      : folder_(ScratchRoot() + name + L"\\") {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
    std::filesystem::create_directories(std::filesystem::path(folder_));
    if (!CopyFileW(exe.c_str(), Path(L"k482.exe").c_str(), FALSE)) {
      Fail("cannot copy " + Utf8(exe) + " to " + Utf8(folder_));
    }
  }
  const std::wstring& Folder() const { return folder_; }
  std::wstring Path(const std::wstring& name) const { return folder_ + name; }

 private:
  std::wstring folder_;
};

// --- the k482 window ----------------------------------------------------------------------

struct Form {
  HWND main = nullptr;
  HWND listBox = nullptr;
  HWND memo = nullptr;
  HWND labelM = nullptr;
  HWND ok = nullptr;
  HWND cancel = nullptr;
  HWND add = nullptr;
  HWND remove = nullptr;
  HWND texts = nullptr;
  HWND blocks = nullptr;
};

HWND ChildByClass(HWND parent, std::wstring_view className) {
  for (HWND child : Children(parent)) {
    if (_wcsicmp(ClassOf(child).c_str(), std::wstring(className).c_str()) == 0) return child;
  }
  Fail("no " + Utf8(className) + " control in the window");
}

Form FindForm(const StartedProgram& app) {
  Form form;
  form.main = app.WaitForWindow(L"k482.Form1", kStartTimeoutMs, "the k482 window");
  form.listBox = ChildByClass(form.main, L"ListBox");
  form.memo = ChildByClass(form.main, L"Edit");
  form.ok = ChildByText(form.main, L"Button", L"ＯＫ (&Y)");
  form.cancel = ChildByText(form.main, L"Button", L"キャンセル (&N)");
  form.add = ChildByText(form.main, L"Button", L"＋");
  form.remove = ChildByText(form.main, L"Button", L"－");
  form.texts = ChildByText(form.main, L"Button", L"文字を集計");
  form.blocks = ChildByText(form.main, L"Button", L"ブロック名を集計");
  for (HWND child : Children(form.main)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && RectInParent(child).top == 284) {
      form.labelM = child;
    }
  }
  Check(form.labelM != nullptr, "no status line at the top 284");
  return form;
}

bool IsTicked(HWND box) {
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Tick(HWND box, bool ticked) {
  if (IsTicked(box) != ticked) Click(box);
  WaitUntil([&] { return IsTicked(box) == ticked; }, kStepTimeoutMs,
            "the check box \"" + Utf8(TextOf(box)) + "\" to change");
}

// Moves the keyboard focus with Tab, as a user would, until target has it.
void TabTo(const StartedProgram& app, const Form& form, HWND target) {
  for (int presses = 0; presses < 12; ++presses) {
    HWND focus = app.FocusedControl(form.main);
    if (focus == target) return;
    PressKey(focus != nullptr ? focus : form.main, VK_TAB);
    WaitUntil([&] { return app.FocusedControl(form.main) != focus; }, kStepTimeoutMs,
              "Tab to move the focus");
  }
  Fail("Tab never reached \"" + Utf8(TextOf(target)) + "\"");
}

void WaitGone(HWND window, const std::string& what) {
  WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, kStepTimeoutMs,
            what + " to close");
}

// Answers a dialog of the program with a key, sent to whatever has its focus.
void AnswerWithKey(const StartedProgram& app, HWND dialog, WORD key) {
  HWND focus = app.FocusedControl(dialog);
  PressKey(focus != nullptr ? focus : dialog, key);
}

// A message box of the program: checks its caption and text, and its owner.
HWND WaitForMessage(const StartedProgram& app, const Form& form, const std::wstring& text) {
  HWND box = app.WaitForWindow(kDialogClass, kStepTimeoutMs, "the message \"" + Utf8(text) + "\"");
  CheckText(TextOf(box), kTitle, "caption of the message box");
  CheckText(StaticTexts(box), text, "text of the message box");
  Check(GetWindow(box, GW_OWNER) == form.main, "the message box is not owned by the window");
  return box;
}

// --- the window as shown --------------------------------------------------------------------

void CheckLayout(const Form& form) {
  CheckText(TextOf(form.main), kTitle, "window caption");
  RECT client{};
  GetClientRect(form.main, &client);
  Check(client.right == 418 && client.bottom == 342, "client area " + std::to_string(client.right) +
                                                         " x " + std::to_string(client.bottom) +
                                                         ", expected 418 x 342");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form.main, GWL_STYLE));
  Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX),
        "the window lacks its caption, system menu or minimise button");
  Check(!(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME),
        "the window can be maximised or resized");

  struct Place {
    HWND control;
    const char* name;
    RECT rect;
  };
  const Place places[] = {
      {form.listBox, "ListBox1", {24, 48, 24 + 346, 48 + 98}},
      {form.add, "Button3", {376, 48, 376 + 34, 48 + 25}},
      {form.remove, "Button4", {376, 80, 376 + 34, 80 + 25}},
      {form.texts, "CheckBox1", {24, 152, 24 + 118, 152 + 17}},
      {form.blocks, "CheckBox2", {200, 153, 200 + 137, 153 + 17}},
      {form.memo, "Memo1", {24, 176, 24 + 346, 176 + 102}},
      {form.labelM, "LabelM", {1, 284, 1 + 416, 284 + 16}},
      {form.ok, "Button1", {4, 305, 4 + 85, 305 + 35}},
      {form.cancel, "Button2", {100, 305, 100 + 130, 305 + 35}},
  };
  for (const Place& place : places) {
    const RECT r = RectInParent(place.control);
    Check(EqualRect(&r, &place.rect), std::string(place.name) + " at " + std::to_string(r.left) +
                                          ", " + std::to_string(r.top) + " size " +
                                          std::to_string(r.right - r.left) + " x " +
                                          std::to_string(r.bottom - r.top));
  }

  const std::wstring labels = StaticTexts(form.main);
  Check(labels.find(L"◆本ソフトは、ブロック名を取得し部品表を作成するためのツールです。") !=
                std::wstring::npos &&
            labels.find(L"◇諸元ファイルリスト") != std::wstring::npos,
        "the description labels read: " + Utf8(labels));
  CheckText(TextOf(form.labelM), L"", "status line when shown");

  const auto memoStyle = static_cast<DWORD>(GetWindowLongPtrW(form.memo, GWL_STYLE));
  const DWORD memoWanted = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL;
  Check((memoStyle & memoWanted) == memoWanted,
        "the table is not multi-line, read-only, unwrapped with both scroll bars");
  Check(!(GetWindowLongPtrW(form.listBox, GWL_STYLE) & LBS_SORT), "the list box sorts");
  Check(GetWindowLongPtrW(form.ok, GWL_STYLE) & BS_DEFPUSHBUTTON, "OK is not the default button");

  // Tab order: the list, ＋, －, the two boxes, the table, OK, cancel, and round.
  const HWND order[] = {form.listBox, form.add, form.remove, form.texts,  form.blocks,
                        form.memo,    form.ok,  form.cancel, form.listBox};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    Check(GetNextDlgTabItem(form.main, order[i], FALSE) == order[i + 1],
          "tab order after \"" + Utf8(TextOf(order[i])) + "\"");
  }
}

// The dialog centred on the screen (on the whole screen or on its work area). A
// dialog may be shown before it is laid out and moved: poll for the place.
void CheckCentredOnScreen(HWND dialog) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int sx = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int sy = GetSystemMetrics(SM_CYSCREEN) / 2;
  const int wx = (work.left + work.right) / 2;
  const int wy = (work.top + work.bottom) / 2;
  auto within = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
  int cx = 0;
  int cy = 0;
  auto centred = [&] {
    RECT r{};
    GetWindowRect(dialog, &r);
    cx = (r.left + r.right) / 2;
    cy = (r.top + r.bottom) / 2;
    return (within(cx, sx) && within(cy, sy)) || (within(cx, wx) && within(cy, wy));
  };
  try {
    WaitUntil(centred, 3000, "the confirmation to be centred on the screen");
  } catch (const Failure&) {
    Fail("the confirmation is centred at " + std::to_string(cx) + ", " + std::to_string(cy) +
         ", the screen at " + std::to_string(sx) + ", " + std::to_string(sy));
  }
}

// Runs the file dialog of ＋ and chooses what is typed as the file name.
void AddThroughDialog(const StartedProgram& app, const Form& form, const std::wstring& typed,
                      bool checkDialog) {
  Click(form.add);
  HWND dialog = app.WaitForWindow(kDialogClass, kStepTimeoutMs, "the file dialog of ＋");
  CheckText(TextOf(dialog), L"諸元リストファイルの指定", "file dialog title");
  if (checkDialog) {
    HWND types = GetDlgItem(dialog, 0x470);  // the file type box
    Check(types != nullptr, "the file dialog has no file type box");
    std::vector<std::wstring> filters;
    const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t item[256] = {};
      SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      filters.emplace_back(item);
    }
    CheckItems(filters,
               {L"テキストファイル(*.txt)", L"CSVファイル(*.csv)", L"データファイル(*.dat)",
                L"ALL Files (*.*)"},
               "file dialog filter");
    Check(SendMessageW(types, CB_GETCURSEL, 0, 0) == 0, "the first filter is not preselected");
    HWND readOnly = GetDlgItem(dialog, 0x410);
    Check(readOnly == nullptr || !IsWindowVisible(readOnly), "the read-only box is shown");
  }
  // The file name box is the dialog's one visible edit field (inside a combo box
  // in the explorer style, a plain edit field in the old style).
  HWND name = nullptr;
  for (HWND child : Children(dialog)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Edit") == 0 && IsWindowVisible(child)) {
      name = child;
      break;
    }
  }
  if (name == nullptr) {
    std::string controls;
    for (HWND child : Children(dialog)) {
      controls += "\n  id " + std::to_string(GetDlgCtrlID(child)) + " " + Utf8(ClassOf(child));
    }
    Fail("the file dialog has no file name box; its controls:" + controls);
  }
  const std::wstring text = typed;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Click(GetDlgItem(dialog, IDOK));
  WaitGone(dialog, "the file dialog");
}

// Presses － on the item at index and answers the confirmation with key.
void RemoveWithAnswer(const StartedProgram& app, const Form& form, int index,
                      const std::wstring& item, WORD key) {
  SendMessageW(form.listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Click(form.remove);
  HWND confirm = app.WaitForWindow(kDialogClass, kStepTimeoutMs, "the confirmation of －");
  CheckText(TextOf(confirm), kTitle, "caption of the confirmation");
  const std::wstring question =
      L"諸元ファイルリストからファイル[" + item + L"]を除去します。よろしいですか？";
  const std::wstring texts = StaticTexts(confirm);
  Check(texts.find(question) != std::wstring::npos,
        "the confirmation reads: " + Utf8(texts) + "\n  expected: " + Utf8(question));
  CheckCentredOnScreen(confirm);
  AnswerWithKey(app, confirm, key);
  WaitGone(confirm, "the confirmation");
}

void SaveScreenshot(const Form& form, HWND messageBox, const std::wstring& path) {
  // Move the final message aside so that the window with its table shows whole.
  RECT box{};
  GetWindowRect(messageBox, &box);
  SetWindowPos(messageBox, nullptr, GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left) - 8,
               GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top) - 8, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(form.main, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT frame{};
  GetWindowRect(form.main, &frame);
  POINT sample{400, 200};  // an empty spot of the window's background
  ClientToScreen(form.main, &sample);
  Image image;
  auto backgroundShows = [&] {
    image = CaptureScreen(frame);
    const size_t at =
        (static_cast<size_t>(sample.y - frame.top) * image.width + (sample.x - frame.left)) * 3;
    return image.rgb[at] == 192 && image.rgb[at + 1] == 220 && image.rgb[at + 2] == 192;
  };
  WaitUntil(backgroundShows, kStepTimeoutMs, "the window background RGB(192, 220, 192) on screen");
  WriteFileBytes(path, EncodePng(image));
}

// --- the runs ----------------------------------------------------------------------------------

struct Options {
  std::wstring exe;
  std::wstring screenshot;
};

// The whole OK path: list edited through ＋ and －, OK by Enter, table, clipboard,
// hand-back in UTF-8, settings.
void OkPath(const Options& options) {
  Scratch scratch(L"ok", options.exe);
  std::string drawing = "lg2 1\r\nlyc 1\r\n";
  const std::pair<const wchar_t*, int> texts[] = {
      {L"ナット", 4}, {L"ボルト", 3}, {L"Washer", 1}, {L"ボルト(M8)", 2}};
  for (const auto& [name, count] : texts) {
    for (int i = 0; i < count; ++i) drawing += "ch 0 0 1 0 \"" + Utf8(name) + "\r\n";
  }
  drawing += "lg5\r\nly0\r\n";
  for (int i = 0; i < 2; ++i) drawing += "BL 10 10 \"" + Utf8(L"座金") + "\r\n";
  WriteFileBytes(scratch.Path(L"JWC_TEMP.TXT"), kBom + drawing);
  WriteFileBytes(scratch.Path(L"部品表A.csv"),
                 Encode(L"品名,規格,数量単位\r\nボルト,M8,本\r\n", kShiftJis));
  std::filesystem::create_directories(std::filesystem::path(scratch.Path(L"specs")));
  WriteFileBytes(scratch.Path(L"specs\\部品表B.txt"),
                 kBom + Utf8(L"\"名称\" \"備考\"\r\nナット,六角\r\nボルト,重複\r\n"));
  const std::wstring old = L"C:\\nowhere\\old-list.txt";
  WriteFileBytes(scratch.Path(L"k482.dat"),
                 SettingsBytes({L"200", L"150", L"", L"0", L"0", L"1", old}));

  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  CheckLayout(form);
  RECT frame{};
  GetWindowRect(form.main, &frame);
  Check(frame.left == 200 && frame.top == 150, "window at " + std::to_string(frame.left) + ", " +
                                                   std::to_string(frame.top) +
                                                   ", the settings say 200, 150");
  Check(!IsTicked(form.texts) && !IsTicked(form.blocks), "a box is ticked at start");
  CheckItems(ListItems(form.listBox), {old}, "list at start");

  Tick(form.texts, true);
  // The dialog starts in the program folder: a bare name is found there.
  const std::wstring specA = scratch.Path(L"部品表A.csv");
  AddThroughDialog(app, form, L"部品表A.csv", true);
  WaitUntil([&] { return ListItems(form.listBox).size() == 2; }, kStepTimeoutMs,
            "the list to show the added file");
  // A full path into another folder.
  const std::wstring specB = scratch.Path(L"specs\\部品表B.txt");
  AddThroughDialog(app, form, specB, false);
  WaitUntil([&] { return ListItems(form.listBox).size() == 3; }, kStepTimeoutMs,
            "the list to show the second added file");
  CheckItems(ListItems(form.listBox), {old, specA, specB}, "list after ＋");

  RemoveWithAnswer(app, form, 0, old, VK_ESCAPE);  // Esc answers No
  CheckItems(ListItems(form.listBox), {old, specA, specB}, "list after － answered No");
  RemoveWithAnswer(app, form, 0, old, VK_RETURN);  // Enter takes the default, Yes
  WaitUntil([&] { return ListItems(form.listBox).size() == 2; }, kStepTimeoutMs,
            "the list to lose the removed file");
  CheckItems(ListItems(form.listBox), {specA, specB}, "list after － answered Yes");

  SetClipboardText(L"clipboard before OK");
  TabTo(app, form, form.texts);
  PressKey(form.texts, VK_RETURN);  // Enter is OK
  HWND done = WaitForMessage(app, form, L"表計算ソフト等で[貼り付け]を行って下さい");

  const std::wstring mark = L"\u3000\uFF08";
  const std::wstring table = Lines({
      L"\"品名\"\t\"規格\"\t\"数量単位\"\t\"数量\"",
      L"\"ボルト\"\t\"M8\"\t\"本\"\t5",
      L"\"" + mark + L"ボルト\"\t\"-\"\t\"-\"\t3",
      L"\"" + mark + L"ボルト(M8)\"\t\"-\"\t\"-\"\t2",
      L"\u3000",
      L"\"名称\"\t\"備考\"\t\"数量\"",
      L"\"ナット\"\t\"六角\"\t4",
      L"\u3000",
      L"\"名前\"\t\"数量\"",
      L"\"Washer\"\t1",
  });
  CheckText(ClipboardText(), table, "clipboard");
  CheckText(TextOf(form.memo), table, "table shown in the window");
  CheckText(TextOf(form.labelM), L"データ生成中です", "status line at the end");
  if (!options.screenshot.empty()) SaveScreenshot(form, done, options.screenshot);

  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), kBom + "lg2\r\nlyC\r\n",
             "JWC_TEMP.TXT handed back");
  CheckBytes(
      ReadFileBytes(scratch.Path(L"k482.dat")),
      SettingsBytes({L"200", L"150", scratch.Path(L"specs\\"), L"1", L"0", L"2", specA, specB}),
      "settings file");
}

// Closing without OK, in each of the user's ways: JWC_TEMP.TXT stays byte for
// byte, the settings keep the old ticks but take the position and the list.
void CancelPath(const Options& options, const std::wstring& name,
                const std::function<void(const StartedProgram&, const Form&)>& close) {
  Scratch scratch(name, options.exe);
  const std::string drawing =
      Encode(L"lg4\r\nly2\r\nch 0 0 1 0 \"ボルト\r\nBL 0 0 座金\r\n", kShiftJis);
  WriteFileBytes(scratch.Path(L"JWC_TEMP.TXT"), drawing);
  // Written by an older save in the ANSI code page, with a wrong item count.
  WriteFileBytes(
      scratch.Path(L"k482.dat"),
      Encode(L"10\r\n20\r\nC:\\仕様\\\r\n0\r\n1\r\n9\r\nC:\\仕様\\一覧.csv\r\n", kShiftJis));

  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  RECT frame{};
  GetWindowRect(form.main, &frame);
  Check(frame.left == 10 && frame.top == 20, "window not at the saved 10, 20");
  Check(!IsTicked(form.texts) && IsTicked(form.blocks), "the ticks differ from the settings");
  CheckItems(ListItems(form.listBox), {L"C:\\仕様\\一覧.csv"}, "list at start");
  Tick(form.texts, true);
  SetWindowPos(form.main, nullptr, 300, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // dragged
  close(app, form);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), drawing, "JWC_TEMP.TXT after cancel");
  CheckBytes(
      ReadFileBytes(scratch.Path(L"k482.dat")),
      SettingsBytes({L"300", L"260", L"C:\\仕様\\", L"0", L"1", L"1", L"C:\\仕様\\一覧.csv"}),
      "settings file after cancel");
}

// OK with no tick: the message, the window stays with the focus on the first
// box; then blocks only, OK by Alt+Y, hand-back in the ANSI code page.
void NoTickThenBlocks(const Options& options) {
  Scratch scratch(L"no-tick", options.exe);
  WriteFileBytes(
      scratch.Path(L"JWC_TEMP.TXT"),
      Encode(L"lg7\r\nly1\r\nch 0 0 1 0 \"ボルト\r\nBL 0 0 PIN\r\nBL 0 0 座金\r\nBL 0 0 座金\r\n",
             kShiftJis));

  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  RECT frame{};
  GetWindowRect(form.main, &frame);
  Check(frame.left == 50 && frame.top == 50, "without settings the window is not at 50, 50");
  CheckItems(ListItems(form.listBox), {}, "list without settings");

  Click(form.ok);
  HWND message = WaitForMessage(app, form, L"集計対象がありません");
  AnswerWithKey(app, message, VK_RETURN);
  WaitGone(message, "the message");
  WaitUntil([&] { return app.FocusedControl(form.main) == form.texts; }, kStepTimeoutMs,
            "the focus on \"文字を集計\"");
  Check(app.Running() && IsWindowVisible(form.main), "the window closed after OK with no tick");

  Tick(form.blocks, true);
  SetClipboardText(L"clipboard before OK");
  PressAltKey(form.blocks, L'y');
  HWND done = WaitForMessage(app, form, L"表計算ソフト等で[貼り付け]を行って下さい");
  CheckText(ClipboardText(), Lines({L"\"名前\"\t\"数量\"", L"\"PIN\"\t1", L"\"座金\"\t2"}),
            "clipboard");
  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), "lg7\r\nly1\r\n",
             "JWC_TEMP.TXT handed back");
  CheckBytes(ReadFileBytes(scratch.Path(L"k482.dat")),
             SettingsBytes({L"50", L"50", L"", L"0", L"1", L"0"}), "settings file");
}

// Wine leaves window frames to the X window manager, and a bare X server has
// none; drawing them itself shows the window as on Windows (and in the
// screenshot). Only the test prefix is changed.
void DrawFramesUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const wchar_t value[] = L"N";
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
  }
}

// The screen at a failure, beside the screenshot, for whoever reads the log.
void SaveFailureScreen(const Options& options, const Image& screen, int number) {
  if (options.screenshot.empty() || screen.rgb.empty()) return;
  const size_t slash = options.screenshot.find_last_of(L'\\');
  const std::wstring path = options.screenshot.substr(0, slash + 1) + L"k482-e2e-failure-" +
                            std::to_wstring(number) + L".png";
  try {
    WriteFileBytes(path, EncodePng(screen));
    std::printf("       the screen at the failure: %s\n", Utf8(path).c_str());
  } catch (const Failure&) {
  }
}

std::wstring ArgumentPath(const char* argument) {
  std::wstring path = Wide(argument);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

}  // namespace
}  // namespace k482::e2e

int main(int argc, char** argv) {
  using namespace k482::e2e;
  if (argc < 2) {
    std::fprintf(stderr, "usage: k482_e2e_driver <k482.exe> [screenshot.png]\n");
    return 2;
  }
  wchar_t display[256] = {};
  const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
  if (underWine && GetEnvironmentVariableW(L"DISPLAY", display, 256) == 0) {
    std::fprintf(stderr,
                 "k482 e2e: no X display (DISPLAY is not set); run it through scripts/test.sh, "
                 "which starts Xvfb\n");
    return 1;
  }
  Options options{ArgumentPath(argv[1]), argc > 2 ? ArgumentPath(argv[2]) : L""};
  DrawFramesUnderWine();

  using CloseWay = std::function<void(const StartedProgram&, const Form&)>;
  const std::vector<std::pair<std::string, std::function<void()>>> runs = {
      {"OK with ＋, － and Enter", [&] { OkPath(options); }},
      {"cancel button",
       [&] {
         CancelPath(options, L"cancel",
                    CloseWay([](const StartedProgram&, const Form& form) { Click(form.cancel); }));
       }},
      {"Esc",
       [&] {
         CancelPath(options, L"esc", CloseWay([](const StartedProgram& app, const Form& form) {
                      AnswerWithKey(app, form.main, VK_ESCAPE);
                    }));
       }},
      {"Alt+N",
       [&] {
         CancelPath(options, L"alt-n", CloseWay([](const StartedProgram& app, const Form& form) {
                      HWND focus = app.FocusedControl(form.main);
                      PressAltKey(focus != nullptr ? focus : form.main, L'n');
                    }));
       }},
      {"close box",
       [&] {
         CancelPath(options, L"close-box", CloseWay([](const StartedProgram&, const Form& form) {
                      PostMessageW(form.main, WM_SYSCOMMAND, SC_CLOSE, 0);
                    }));
       }},
      {"OK with no tick, then blocks and Alt+Y", [&] { NoTickThenBlocks(options); }},
  };

  int passed = 0;
  int failed = 0;
  for (const auto& [name, run] : runs) {
    try {
      run();
      ++passed;
      std::printf("[ OK ] %s\n", name.c_str());
    } catch (const Failure& e) {
      ++failed;
      std::printf("[FAIL] %s: %s\n", name.c_str(), e.what());
      SaveFailureScreen(options, e.screen, failed);
    } catch (const std::exception& e) {
      ++failed;
      std::printf("[FAIL] %s: %s\n", name.c_str(), e.what());
    }
    std::fflush(stdout);
  }
  if (failed == 0) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(ScratchRoot()), ignored);
  } else {
    std::printf("scratch folders kept in %s\n", Utf8(ScratchRoot()).c_str());
  }
  std::printf("k482 e2e finished: %d of %d runs passed\n", passed, passed + failed);
  return failed == 0 ? 0 : 1;
}
