// End-to-end test of k482.exe: starts the real program in scratch folders and
// works its window as a user would (clicks, keys from the keyboard, files dropped
// onto the list, the file dialog, the confirmation and message boxes), then checks
// the clipboard, the handed-back JWC_TEMP.TXT and the settings file. The window is
// checked at 96 DPI and, under Wine, at 144 DPI.
//
//   k482_e2e_driver <path of k482.exe> [<screenshot PNG> [<screenshot PNG at 144 DPI>]]
//
// Needs a display: under Wine an X server (scripts/test.sh starts Xvfb).
// K482_E2E_ONLY=<part of a run's name> runs only the matching runs.
// K482_E2E_UNPACKED=<table file> adds the run "unpacked release" (see Unpacked) and,
// with a screenshot path, the run "guide pictures" (see GuidePictures).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/html_table.h"
#include "tests/app/html_cells.h"
#include "tests/e2e/png_writer.h"
#include "tests/e2e/ui.h"

namespace k482::e2e {
namespace {

constexpr DWORD kStartTimeoutMs = 60000;  // the first window of a fresh Wine prefix is slow
constexpr DWORD kStepTimeoutMs = 20000;
constexpr DWORD kXReadTimeoutMs = 120000;  // xclip waits for Wine to answer each target
constexpr UINT kShiftJis = 932;
const std::wstring kTitle = L"k482－部品表作成";
const std::string kBom = "\xEF\xBB\xBF";
const std::wstring kDialogClass = L"#32770";
const std::wstring kDescription =
    L"◆本ソフトは、ブロック名を取得し部品表を作成するためのツールです。";
const std::wstring kPasteNow = L"表計算ソフト等で[貼り付け]を行って下さい";
constexpr int kDesignDpi = 96;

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

// The lines of a text whose every line ends with CR LF, in UTF-16 for the builders.
std::vector<std::u16string> SplitLines(const std::wstring& text) {
  std::vector<std::u16string> lines;
  for (size_t at = 0, end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2) {
    lines.push_back(test::U16(Utf8(text.substr(at, end - at))));
  }
  return lines;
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
  HWND label1 = nullptr;
  HWND label2 = nullptr;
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
  form.label1 = ChildByText(form.main, L"Static", kDescription);
  form.label2 = ChildByText(form.main, L"Static", L"◇諸元ファイルリスト");
  // The status line is the lowest label.
  for (HWND child : Children(form.main)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
    if (form.labelM == nullptr || RectInParent(child).top > RectInParent(form.labelM).top) {
      form.labelM = child;
    }
  }
  Check(form.labelM != nullptr, "no status line");
  return form;
}

// The controls that take the focus, in the tab order: the list, ＋, －, the two
// boxes, the table, OK, cancel.
std::vector<HWND> TabOrder(const Form& form) {
  return {form.listBox, form.add,  form.remove, form.texts,
          form.blocks,  form.memo, form.ok,     form.cancel};
}

// Waits for the focus on control; a failure tells where the focus is instead.
// Under Wine a late X focus event of a closed message box can leave the window
// inactive, with no focus at all: it is then brought to the front, as a user's
// click on its title would, and must give the focus back to the same control.
void WaitForFocus(const StartedProgram& app, const Form& form, HWND control) {
  try {
    WaitUntil(
        [&] {
          DWORD front = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &front);
          if (front != app.ProcessId()) SetForegroundWindow(form.main);
          return app.FocusedControl(form.main) == control;
        },
        kStepTimeoutMs, "the focus on \"" + Utf8(TextOf(control)) + "\"");
  } catch (Failure& failure) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form.main, nullptr), &info);
    std::string where = failure.what();
    where += "; the focus is on \"" + Utf8(info.hwndFocus ? TextOf(info.hwndFocus) : L"") +
             "\", the window is " + (info.hwndActive == form.main ? "active" : "not active") +
             ", the foreground window is " +
             (GetForegroundWindow() == form.main ? "it" : "another");
    Failure more(where);
    more.screen = std::move(failure.screen);
    throw more;
  }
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

  CheckText(TextOf(form.labelM), L"", "status line when shown");

  const auto memoStyle = static_cast<DWORD>(GetWindowLongPtrW(form.memo, GWL_STYLE));
  const DWORD memoWanted = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL;
  Check((memoStyle & memoWanted) == memoWanted,
        "the table is not multi-line, read-only, unwrapped with both scroll bars");
  Check(!(GetWindowLongPtrW(form.listBox, GWL_STYLE) & LBS_SORT), "the list box sorts");
  Check(GetWindowLongPtrW(form.ok, GWL_STYLE) & BS_DEFPUSHBUTTON, "OK is not the default button");

  const std::vector<HWND> order = TabOrder(form);
  for (size_t i = 0; i < order.size(); ++i) {
    Check(GetNextDlgTabItem(form.main, order[i], FALSE) == order[(i + 1) % order.size()],
          "tab order after \"" + Utf8(TextOf(order[i])) + "\"");
  }
}

// --- the window at any DPI -------------------------------------------------------------------

int ScaledFromDesign(int pixels, int dpi) {
  return MulDiv(pixels, dpi, kDesignDpi);
}

// The window's font as designed, Tahoma of character height 13 at 96 DPI.
HFONT DesignFont(int characterHeight) {
  return CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

// The width of text in Tahoma of that character height.
LONG TextWidth(std::wstring_view text, int characterHeight) {
  HDC dc = GetDC(nullptr);
  HFONT font = DesignFont(characterHeight);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

// A caption as drawn: "&" marks the mnemonic and is not shown.
std::wstring Shown(std::wstring caption) {
  std::erase(caption, L'&');
  return caption;
}

// The rightmost column of the label's client area where its text left a pixel
// that is not the window's green; -1 when there is none.
int RightmostInk(HWND label) {
  RECT client{};
  GetClientRect(label, &client);
  MapWindowPoints(label, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const Image image = CaptureScreen(client);
  for (int x = image.width - 1; x >= 0; --x) {
    for (int y = 0; y < image.height; ++y) {
      const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
      if (image.rgb[at] != 192 || image.rgb[at + 1] != 220 || image.rgb[at + 2] != 192) return x;
    }
  }
  return -1;
}

// No two controls overlap, and every caption fits its control in the window's
// font at that DPI. The description line may take a smaller font to fit: it must
// fit at 70 % of the window's font at least, and its text must show whole.
void CheckFitsAndOverlaps(const Form& form, int dpi) {
  const std::vector<std::pair<const char*, HWND>> controls = {
      {"Label1", form.label1},    {"Label2", form.label2},    {"LabelM", form.labelM},
      {"ListBox1", form.listBox}, {"Button3", form.add},      {"Button4", form.remove},
      {"CheckBox1", form.texts},  {"CheckBox2", form.blocks}, {"Memo1", form.memo},
      {"Button1", form.ok},       {"Button2", form.cancel}};
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const RECT a = RectInParent(controls[i].second);
      const RECT b = RectInParent(controls[j].second);
      RECT both{};
      Check(!IntersectRect(&both, &a, &b), std::string(controls[i].first) + " overlaps " +
                                               controls[j].first + " at " + std::to_string(dpi) +
                                               " DPI");
    }
  }

  const int fontHeight = ScaledFromDesign(13, dpi);
  const int boxWidth = ScaledFromDesign(13 + 3, dpi);  // the check box and the gap before its text
  const std::vector<std::pair<HWND, int>> captions = {
      {form.label2, 0},        {form.add, 0}, {form.remove, 0}, {form.texts, boxWidth},
      {form.blocks, boxWidth}, {form.ok, 0},  {form.cancel, 0}};
  for (const auto& [control, besideText] : captions) {
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring caption = Shown(TextOf(control));
    const LONG needed = TextWidth(caption, fontHeight) + besideText;
    if (needed <= client.right) continue;
    // Appended piecewise: a chain of + from a literal gives g++ 12 a false -Wrestrict.
    std::string what = Utf8(caption);
    what += " needs " + std::to_string(needed) + " pixels at " + std::to_string(dpi) +
            " DPI, its control has " + std::to_string(client.right);
    Fail(what);
  }

  RECT label1{};
  GetClientRect(form.label1, &label1);
  int height = fontHeight;
  while (height > 0 && TextWidth(kDescription, height) > label1.right) --height;
  Check(height * 100 >= fontHeight * 70, "the description line fits its control of " +
                                             std::to_string(label1.right) +
                                             " pixels only below 70 % of the window's font, at " +
                                             std::to_string(height) + " pixels");
  // Cut off, the text would run up to the control's last column.
  const int ink = RightmostInk(form.label1);
  Check(ink >= 0 && ink < label1.right - 1,
        "the description line is cut off at " + std::to_string(dpi) +
            " DPI: its text reaches column " + std::to_string(ink) + " of " +
            std::to_string(label1.right));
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

void SaveScreenshot(const Form& form, HWND messageBox, const std::wstring& path, int dpi) {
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
  // An empty spot of the window's background.
  POINT sample{ScaledFromDesign(400, dpi), ScaledFromDesign(200, dpi)};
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
  std::wstring screenshotHighDpi;
  std::wstring xClipboard;     // the folder shared with x_clipboard_test.sh, with a backslash
  std::wstring unpackedTable;  // the table the bundled example gives (UTF-8, CR LF)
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
  CheckFitsAndOverlaps(form, kDesignDpi);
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
  HWND done = WaitForMessage(app, form, kPasteNow);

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
  CheckText(TextOf(form.labelM), L"", "status line behind the final message");
  if (!options.screenshot.empty()) SaveScreenshot(form, done, options.screenshot, kDesignDpi);

  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), kBom + "lg2\r\nlyC\r\n",
             "JWC_TEMP.TXT handed back");
  CheckBytes(
      ReadFileBytes(scratch.Path(L"k482.dat")),
      SettingsBytes({L"200", L"150", scratch.Path(L"specs\\"), L"1", L"0", L"2", specA, specB}),
      "settings file");
}

// k482.exe where the user unpacked the release zip, in its own folder (no copy): the
// host hands over the bundled example drawing beside it, the settings name the two
// bundled spec lists, both boxes are ticked and OK pressed. The clipboard must hold
// the table of the file options.unpackedTable (the README's), and the host gets the
// example's current layer group 0 and layer 3 back in its code page. A screenshot
// path given takes the picture of the window with its table at that DPI.
void Unpacked(const Options& options, const std::wstring& screenshot = L"", int dpi = kDesignDpi) {
  const std::wstring folder = options.exe.substr(0, options.exe.find_last_of(L'\\') + 1);
  const std::wstring examples = folder + L"examples\\";
  WriteFileBytes(folder + L"JWC_TEMP.TXT", ReadFileBytes(examples + L"JWC_TEMP.TXT"));
  WriteFileBytes(folder + L"k482.dat", SettingsBytes({L"60", L"40", L"", L"0", L"0", L"2",
                                                      examples + L"speclist_fasteners.csv",
                                                      examples + L"speclist_purchased.txt"}));
  const std::wstring table = Wide(ReadFileBytes(options.unpackedTable));

  std::filesystem::create_directories(std::filesystem::path(ScratchRoot()));
  StartedProgram app(options.exe, ScratchRoot());  // started from another folder
  const Form form = FindForm(app);
  Tick(form.texts, true);
  Tick(form.blocks, true);
  SetClipboardText(L"clipboard before OK");
  Click(form.ok);
  HWND done = WaitForMessage(app, form, kPasteNow);
  CheckText(ClipboardText(), table, "clipboard");
  if (!screenshot.empty()) SaveScreenshot(form, done, screenshot, dpi);
  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(folder + L"JWC_TEMP.TXT"), "lg0\r\nly3\r\n", "JWC_TEMP.TXT handed back");
}

// The table on the clipboard as a Linux program reads it. Wine offers the clipboard
// to X only while the program that filled it runs, so the Linux side
// (x_clipboard_test.sh) reads it while the final message box is up: this run writes
// box-up into the shared folder and goes on when read is there. The script has put
// the drawing and the spec list into the folder's input, and keeps what it read for
// the spreadsheet check.
void XClipboard(const Options& options) {
  const std::wstring& shared = options.xClipboard;
  Scratch scratch(L"x-clipboard", options.exe);
  for (const wchar_t* name : {L"JWC_TEMP.TXT", L"speclist.csv"}) {
    WriteFileBytes(scratch.Path(name), ReadFileBytes(shared + L"input\\" + name));
  }
  WriteFileBytes(scratch.Path(L"k482.dat"), SettingsBytes({L"50", L"50", L"", L"1", L"1", L"1",
                                                           scratch.Path(L"speclist.csv")}));
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  SetClipboardText(L"clipboard before OK");
  Click(form.ok);
  HWND done = WaitForMessage(app, form, kPasteNow);

  // Both formats of one copy, as the window stores them.
  const std::wstring table = TextOf(form.memo);
  CheckText(ClipboardText(), table, "clipboard");
  const std::vector<std::u16string> lines = SplitLines(table);
  const std::string html = HtmlClipboardData(lines);
  const std::string stored = ClipboardBytes(L"HTML Format");
  Check(stored.size() > html.size() && stored.starts_with(html) && stored[html.size()] == '\0',
        "the clipboard's \"HTML Format\" is not the table's HTML followed by a NUL:\n" +
            stored.substr(0, 400));

  WriteFileBytes(shared + L"box-up", "");
  WaitUntil(
      [&] { return GetFileAttributesW((shared + L"read").c_str()) != INVALID_FILE_ATTRIBUTES; },
      kXReadTimeoutMs, "the Linux side to read the X clipboard");
  const std::string targets = ReadFileBytes(shared + L"targets.txt");
  for (const std::string target : {"UTF8_STRING", "text/html"}) {
    Check(("\n" + targets).find("\n" + target + "\n") != std::string::npos,
          "the X clipboard offers no " + target + "; its targets:\n" + targets);
  }
  std::string text = Utf8(table);
  std::erase(text, '\r');  // X carries the text with LF line ends
  CheckText(Wide(ReadFileBytes(shared + L"clipboard.txt")), Wide(text), "the X clipboard's text");
  const std::string xHtml = ReadFileBytes(shared + L"clipboard.html");
  const auto rows = test::ReadHtmlTable(xHtml);
  Check(rows.has_value(), "the X clipboard's text/html is not the table element:\n" + xHtml);
  std::string cells;
  for (const std::string& line : test::TableLinesOf(*rows)) cells += line + "\n";
  CheckText(Wide(cells), Wide(text), "the cells of the X clipboard's text/html");

  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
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
  WaitForFocus(app, form, form.texts);
  Check(app.Running() && IsWindowVisible(form.main), "the window closed after OK with no tick");

  Tick(form.blocks, true);
  SetClipboardText(L"clipboard before OK");
  PressAltKey(form.blocks, L'y');
  HWND done = WaitForMessage(app, form, kPasteNow);
  CheckText(ClipboardText(), Lines({L"\"名前\"\t\"数量\"", L"\"PIN\"\t1", L"\"座金\"\t2"}),
            "clipboard");
  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), "lg7\r\nly1\r\n",
             "JWC_TEMP.TXT handed back");
  CheckBytes(ReadFileBytes(scratch.Path(L"k482.dat")),
             SettingsBytes({L"50", L"50", L"", L"0", L"1", L"0"}), "settings file");
}

// A drawing with ボルト twice and ナット once, the current layer group 3 and layer 5,
// and a spec list (Shift_JIS) that lists ボルト; the settings list it, tick
// 文字を集計 and put the window at left, top.
struct SmallJob {
  std::string drawing;
  std::wstring spec;
  std::wstring table;    // what OK puts on the clipboard
  std::string handBack;  // JWC_TEMP.TXT after OK
};

// Confirms the final message and checks that the program ended with the job's answer.
void AnswerAndCheckHandBack(StartedProgram& app, HWND done, const Scratch& scratch,
                            const SmallJob& job) {
  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), job.handBack,
             "JWC_TEMP.TXT handed back");
}

SmallJob WriteSmallJob(const Scratch& scratch, const std::wstring& left, const std::wstring& top) {
  SmallJob job;
  job.drawing = kBom + Utf8(
                           L"lg3\r\nly5\r\nch 0 0 1 0 \"ボルト\r\nch 0 9 1 0 \"ナット\r\n"
                           L"ch 5 0 1 0 \"ボルト\r\n");
  job.spec = scratch.Path(L"部品表.csv");
  job.table = Lines({L"\"品名\"\t\"規格\"\t\"数量\"", L"\"ボルト\"\t\"M8\"\t2", L"\u3000",
                     L"\"名前\"\t\"数量\"", L"\"ナット\"\t1"});
  job.handBack = kBom + "lg3\r\nly5\r\n";
  WriteFileBytes(scratch.Path(L"JWC_TEMP.TXT"), job.drawing);
  WriteFileBytes(job.spec, Encode(L"品名,規格\r\nボルト,M8\r\n", kShiftJis));
  WriteFileBytes(scratch.Path(L"k482.dat"),
                 SettingsBytes({left, top, L"", L"1", L"0", L"1", job.spec}));
  return job;
}

// The keyboard round: Tab visits the eight controls in order and comes back to
// the list, Shift+Tab the other way; the table lets Tab out both ways, also when
// it got the focus by a click; Space on OK runs the job.
void TabRoundAndSpace(const Options& options) {
  Scratch scratch(L"tab", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"120", L"90");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  const std::vector<HWND> order = TabOrder(form);
  const size_t n = order.size();
  WaitForFocus(app, form, form.listBox);
  for (size_t i = 1; i <= n; ++i) {
    TypeKey(form.main, VK_TAB);
    WaitForFocus(app, form, order[i % n]);
  }
  for (size_t i = n; i > 0; --i) {
    TypeKey(form.main, VK_TAB, /*shift=*/true);
    WaitForFocus(app, form, order[i - 1]);
  }

  // A click into the table, as when the user scrolls it.
  PostMessageW(form.memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageW(form.memo, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  WaitForFocus(app, form, form.memo);
  TypeKey(form.main, VK_TAB);
  WaitForFocus(app, form, form.ok);
  TypeKey(form.main, VK_TAB, /*shift=*/true);
  WaitForFocus(app, form, form.memo);
  TypeKey(form.main, VK_TAB);
  WaitForFocus(app, form, form.ok);

  SetClipboardText(L"clipboard before OK");
  TypeKey(form.main, VK_SPACE);
  HWND done = WaitForMessage(app, form, kPasteNow);
  CheckText(ClipboardText(), job.table, "clipboard");
  AnswerAndCheckHandBack(app, done, scratch, job);
}

// Another program holds the clipboard through OK: the user is told that the copy
// failed, not to paste; JWC_TEMP.TXT stays the host's; the settings are saved.
void ClipboardHeld(const Options& options) {
  Scratch scratch(L"clipboard-held", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"140", L"70");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  SetClipboardText(L"clipboard before OK");
  HWND failed = nullptr;
  {
    HeldClipboard held;
    Click(form.ok);
    failed = WaitForMessage(app, form,
                            L"部品表をクリップボードにコピーできませんでした。"
                            L"他のソフトがクリップボードを使っていないか確認して、"
                            L"もう一度実行して下さい");
  }
  CheckText(ClipboardText(), L"clipboard before OK", "clipboard after the failed copy");
  AnswerWithKey(app, failed, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), job.drawing,
             "JWC_TEMP.TXT after the failed copy");
  CheckBytes(ReadFileBytes(scratch.Path(L"k482.dat")),
             SettingsBytes({L"140", L"70", L"", L"1", L"0", L"1", job.spec}), "settings file");
}

// --- failures told as such ---------------------------------------------------------

const std::wstring kNoExchangeFile =
    L"CAD から渡されるデータ（JWC_TEMP.TXT）が無いか読み込めないため、"
    L"部品表を作成できませんでした。k482 は CAD から起動して下さい";
const std::wstring kAnswerNotWritten =
    L"CAD に返すデータ（JWC_TEMP.TXT）を書き込めなかったため、CAD に結果を返せませんでした。"
    L"CAD で図面が変わっていないか確認して下さい。"
    L"k482 のフォルダーが書き込み禁止になっていないか、"
    L"他のソフトが JWC_TEMP.TXT を開いていないかも確認して下さい"
    L"（部品表はクリップボードにコピーしてあります）";
const std::wstring kSkippedSpecLists =
    L"次の諸元リストファイルは見つからないか読み込めないため、部品表に含めていません。";

// The system icon a message box shows, told by its pixels: the box's icon control
// as the screen shows it against each system icon drawn here on the same background
// (under Wine an icon handle is the program's own, so handles cannot be compared).
std::string IconOf(HWND box) {
  constexpr int kMessageBoxIconId = 0x0440;  // the icon control of a message box
  HWND control = GetDlgItem(box, kMessageBoxIconId);
  if (control == nullptr || !IsWindowVisible(control)) return "none";
  const int size = GetSystemMetrics(SM_CXICON);  // drawn at this size, at the top left
  RECT area{};
  GetWindowRect(control, &area);
  area.right = area.left + size;
  area.bottom = area.top + size;
  const Image shown = CaptureScreen(area);
  if (shown.width != size || shown.height != size) return "none";
  auto at = [&shown](int x, int y) {
    const size_t i = 3 * (static_cast<size_t>(y) * shown.width + x);
    return RGB(shown.rgb[i], shown.rgb[i + 1], shown.rgb[i + 2]);
  };
  const COLORREF background = at(0, 0);
  // Pixels of the icon drawn on the background that differ from the screen's.
  auto differences = [&](const wchar_t* id) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, size, size};
    FillRect(memory, &all, brush);
    DrawIconEx(memory, 0, 0, LoadIconW(nullptr, id), size, size, 0, nullptr, DI_NORMAL);
    int count = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const COLORREF drawn = GetPixel(memory, x, y);
        const COLORREF seen = at(x, y);
        const int apart = std::max({std::abs(GetRValue(drawn) - GetRValue(seen)),
                                    std::abs(GetGValue(drawn) - GetGValue(seen)),
                                    std::abs(GetBValue(drawn) - GetBValue(seen))});
        if (apart > 24) ++count;
      }
    }
    DeleteObject(brush);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return count;
  };
  int plain = 0;  // pixels that are not the background
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) plain += at(x, y) != background ? 1 : 0;
  }
  if (plain == 0) return "none";
  std::string best = "another icon";
  int fewest = size * size / 20;  // a match leaves at most 5 % of the pixels apart
  for (const auto& [name, id] : {std::pair{"error", IDI_ERROR}, std::pair{"warning", IDI_WARNING},
                                 std::pair{"information", IDI_INFORMATION}}) {
    const int count = differences(id);
    if (count < fewest) {
      fewest = count;
      best = name;
    }
  }
  return best;
}

void CheckIcon(HWND box, const std::string& expected) {
  const std::string icon = IconOf(box);
  Check(icon == expected, "the message shows " + icon + ", expected the " + expected + " icon");
}

// Started by hand, without the host's file: OK says to start k482 from the CAD
// program, copies nothing and writes no JWC_TEMP.TXT.
void NoExchangeFile(const Options& options) {
  Scratch scratch(L"no-exchange-file", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"90", L"60");
  DeleteFileW(scratch.Path(L"JWC_TEMP.TXT").c_str());
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  SetClipboardText(L"what the user had copied");
  Click(form.ok);
  HWND told = WaitForMessage(app, form, kNoExchangeFile);
  CheckIcon(told, "warning");
  CheckText(TextOf(form.labelM), L"", "status line behind the message");
  CheckText(ClipboardText(), L"what the user had copied", "clipboard after OK");
  AnswerWithKey(app, told, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  Check(GetFileAttributesW(scratch.Path(L"JWC_TEMP.TXT").c_str()) == INVALID_FILE_ATTRIBUTES,
        "a JWC_TEMP.TXT was written");
  CheckText(ClipboardText(), L"what the user had copied", "clipboard after the window closed");
}

// Another program holds JWC_TEMP.TXT open without sharing it: the answer cannot be
// written, and the user is told so with the error icon, never to paste.
void AnswerLocked(const Options& options) {
  Scratch scratch(L"answer-locked", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"110", L"80");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);  // the drawing is read before the window shows
  HANDLE lock = CreateFileW(scratch.Path(L"JWC_TEMP.TXT").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(lock != INVALID_HANDLE_VALUE, "cannot hold JWC_TEMP.TXT open");
  try {
    Click(form.ok);
    HWND told = WaitForMessage(app, form, kAnswerNotWritten);
    CheckIcon(told, "error");
    CheckText(ClipboardText(), job.table, "clipboard");
    AnswerWithKey(app, told, VK_RETURN);
    Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  } catch (...) {
    CloseHandle(lock);
    throw;
  }
  CloseHandle(lock);
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), job.drawing,
             "JWC_TEMP.TXT, held open by another program");
  CheckBytes(ReadFileBytes(scratch.Path(L"k482.dat")),
             SettingsBytes({L"110", L"80", L"", L"1", L"0", L"1", job.spec}), "settings file");
}

// The settings name a spec list that is gone: the table comes from the others, and
// the final message names the missing file before the paste message.
void MissingSpecList(const Options& options) {
  Scratch scratch(L"missing-spec-list", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"130", L"100");
  const std::wstring gone = scratch.Path(L"消えた諸元.csv");
  WriteFileBytes(scratch.Path(L"k482.dat"),
                 SettingsBytes({L"130", L"100", L"", L"1", L"0", L"2", gone, job.spec}));
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  SetClipboardText(L"clipboard before OK");
  Click(form.ok);
  HWND done = WaitForMessage(app, form, kSkippedSpecLists + L"\n" + gone + L"\n\n" + kPasteNow);
  CheckIcon(done, "warning");
  CheckText(ClipboardText(), job.table, "clipboard");
  AnswerAndCheckHandBack(app, done, scratch, job);
}

// Only the job that copied the table and answered the host ends in the paste
// message, with the information icon.
void PasteMessage(const Options& options) {
  Scratch scratch(L"paste-message", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"170", L"140");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  Click(form.ok);
  HWND done = WaitForMessage(app, form, kPasteNow);
  CheckIcon(done, "information");
  CheckText(TextOf(form.labelM), L"", "status line behind the message");
  CheckText(ClipboardText(), job.table, "clipboard");
  AnswerAndCheckHandBack(app, done, scratch, job);
}

// The system menu's バージョン情報: the version, the licence and the guide's place,
// and the window stays open.
void AboutBox(const Options& options) {
  Scratch scratch(L"about", options.exe);
  WriteSmallJob(scratch, L"150", L"120");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  // The item's command, as choosing it sends it (another process cannot read the
  // window's menu under Wine).
  PostMessageW(form.main, WM_SYSCOMMAND, 0x0010, 0);
  HWND about = app.WaitForWindow(kDialogClass, kStepTimeoutMs, "the version information");
  const std::wstring text = StaticTexts(about);
  for (const std::wstring& part : {std::wstring(L"バージョン "), std::wstring(L"MIT License"),
                                   scratch.Folder() + L"使い方.html"}) {
    Check(text.find(part) != std::wstring::npos, "the version information lacks " + Utf8(part));
  }
  CheckIcon(about, "information");
  AnswerWithKey(app, about, VK_RETURN);
  WaitGone(about, "the version information");
  Check(app.Running() && IsWindowVisible(form.main), "the window closed after バージョン情報");
  Click(form.cancel);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
}

// A position saved on a screen that is gone opens the window on the work area;
// files dropped onto the list are added as ＋ adds them: the listed one (named in
// other letters) and the folder are not.
void DropOntoTheList(const Options& options) {
  Scratch scratch(L"drop", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"30000", L"-20000");
  const std::wstring more = scratch.Path(L"追加リスト.txt");
  WriteFileBytes(more, kBom + Utf8(L"品名\r\nナット\r\n"));
  const std::wstring folder = scratch.Path(L"フォルダ.csv");
  std::filesystem::create_directories(std::filesystem::path(folder));
  std::wstring listedInCapitals = job.spec;
  CharUpperW(listedInCapitals.data());

  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  RECT frame{};
  GetWindowRect(form.main, &frame);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Check(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
            frame.bottom <= work.bottom,
        "the window saved at 30000, -20000 opens at " + std::to_string(frame.left) + ", " +
            std::to_string(frame.top) + ", off the work area");

  app.DropFiles(form.listBox, {listedInCapitals, more, folder});
  WaitUntil([&] { return ListItems(form.listBox).size() >= 2; }, kStepTimeoutMs,
            "the dropped file in the list");
  Click(form.cancel);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"k482.dat")),
             SettingsBytes({std::to_wstring(frame.left), std::to_wstring(frame.top), L"", L"1",
                            L"0", L"2", job.spec, more}),
             "settings file after the drop");
}

// The screen's DPI as Wine takes it from the prefix (the "scaling" of Windows'
// display settings) for every program started after the change; the previous value
// comes back when the object goes.
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    DWORD size = sizeof previous_;
    hadValue_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &previous_,
                             &size) == ERROR_SUCCESS;
    Set(dpi);
  }
  ~ScreenDpi() {
    if (hadValue_) {
      Set(previous_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }
  }
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  static constexpr const wchar_t* kValue = L"LogPixels";
  static void Set(DWORD dpi) {
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &dpi, sizeof dpi);
    Check(status == ERROR_SUCCESS, "cannot set LogPixels in the test prefix");
  }
  DWORD previous_ = 0;
  bool hadValue_ = false;
};

// At 144 DPI (150 % scaling) the window is the design scaled by 1.5 with nothing
// crowded or cut off; the job runs as at 96 DPI.
void HighDpi(const Options& options) {
  constexpr int kDpi = 144;
  ScreenDpi screen(kDpi);
  Scratch scratch(L"144dpi", options.exe);
  const SmallJob job = WriteSmallJob(scratch, L"60", L"40");
  StartedProgram app(scratch.Path(L"k482.exe"), ScratchRoot());
  const Form form = FindForm(app);
  RECT client{};
  GetClientRect(form.main, &client);
  const int width = ScaledFromDesign(418, kDpi);
  const int height = ScaledFromDesign(342, kDpi);
  Check(std::abs(client.right - width) <= 3 && std::abs(client.bottom - height) <= 3,
        "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom) +
            " at 144 DPI, expected " + std::to_string(width) + " x " + std::to_string(height));
  CheckFitsAndOverlaps(form, kDpi);

  SetClipboardText(L"clipboard before OK");
  Click(form.ok);
  HWND done = WaitForMessage(app, form, kPasteNow);
  CheckText(ClipboardText(), job.table, "clipboard");
  if (!options.screenshotHighDpi.empty()) {
    SaveScreenshot(form, done, options.screenshotHighDpi, kDpi);
  }
  AnswerWithKey(app, done, VK_RETURN);
  Check(app.WaitForExit(kStepTimeoutMs) == 0, "exit code is not 0");
  CheckBytes(ReadFileBytes(scratch.Path(L"JWC_TEMP.TXT")), job.handBack,
             "JWC_TEMP.TXT handed back");
}

// The pictures of the guide and the README (scripts/guide_picture.sh): the unpacked
// release's round, saved at 96 DPI and, when a second path is given, at 144 DPI.
void GuidePictures(const Options& options) {
  Unpacked(options, options.screenshot, kDesignDpi);
  if (options.screenshotHighDpi.empty()) return;
  constexpr int kDpi = 144;
  ScreenDpi screen(kDpi);
  Unpacked(options, options.screenshotHighDpi, kDpi);
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The driver reads and compares real pixels, whatever the screen's DPI.
void BecomeDpiAware() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  const auto setContext = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  if (setContext == nullptr || !setContext(perMonitorV2)) SetProcessDPIAware();
}

// Wine leaves window frames to the X window manager, and a bare X server has
// none; drawing them itself shows the window as on Windows (and in the
// screenshot). Only the test prefix is changed.
void DrawFramesUnderWine() {
  if (!UnderWine()) return;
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
  const bool underWine = UnderWine();
  if (underWine && GetEnvironmentVariableW(L"DISPLAY", display, 256) == 0) {
    std::fprintf(stderr,
                 "k482 e2e: no X display (DISPLAY is not set); run it through scripts/test.sh, "
                 "which starts Xvfb\n");
    return 1;
  }
  Options options{ArgumentPath(argv[1]), argc > 2 ? ArgumentPath(argv[2]) : L"",
                  argc > 3 ? ArgumentPath(argv[3]) : L"", L"", L""};
  // Set by x_clipboard_test.sh, which reads the X clipboard for the run below.
  if (const char* shared = std::getenv("K482_E2E_X_CLIPBOARD")) {
    options.xClipboard = ArgumentPath(shared) + L"\\";
  }
  BecomeDpiAware();
  DrawFramesUnderWine();
  // Every run but the high-DPI one sees the design's 96 DPI, whatever the prefix says.
  std::optional<ScreenDpi> designDpi;
  if (underWine) designDpi.emplace(kDesignDpi);

  using CloseWay = std::function<void(const StartedProgram&, const Form&)>;
  std::vector<std::pair<std::string, std::function<void()>>> runs = {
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
      {"Tab round, Tab out of the table, Space on OK", [&] { TabRoundAndSpace(options); }},
      {"clipboard held by another program", [&] { ClipboardHeld(options); }},
      {"saved position off the screen, files dropped onto the list",
       [&] { DropOntoTheList(options); }},
      {"no JWC_TEMP.TXT: nothing copied, nothing written", [&] { NoExchangeFile(options); }},
      {"JWC_TEMP.TXT held open: the answer fails with an error", [&] { AnswerLocked(options); }},
      {"a spec list gone: the table from the others, the file named",
       [&] { MissingSpecList(options); }},
      {"the paste message with the information icon", [&] { PasteMessage(options); }},
      {"バージョン情報 in the system menu", [&] { AboutBox(options); }},
  };
  if (!options.xClipboard.empty()) {
    runs.push_back({"X clipboard read by a Linux program", [&] { XClipboard(options); }});
  }
  // Set by the release test, which unpacked the zip.
  if (const char* table = std::getenv("K482_E2E_UNPACKED")) {
    options.unpackedTable = ArgumentPath(table);
    runs.push_back({"unpacked release", [&] { Unpacked(options); }});
    if (!options.screenshot.empty()) {
      runs.push_back({"guide pictures", [&] { GuidePictures(options); }});
    }
  }
  // Only Wine takes a new DPI for the next program without signing out.
  if (underWine) runs.push_back({"144 DPI", [&] { HighDpi(options); }});

  int passed = 0;
  int failed = 0;
  // K482_E2E_ONLY=<part of a run's name> runs only the matching runs.
  const char* only = std::getenv("K482_E2E_ONLY");
  for (const auto& [name, run] : runs) {
    if (only != nullptr && name.find(only) == std::string::npos) continue;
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
