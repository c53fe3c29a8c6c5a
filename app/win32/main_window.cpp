#include "app/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/platform.h"

namespace k482::win32 {

namespace {

constexpr wchar_t kClassName[] = L"k482.Form1";
constexpr int kIconId = 1;

// Client area and layout, in pixels.
constexpr int kClientWidth = 418;
constexpr int kClientHeight = 342;
constexpr int kPanel2Height = 41;                          // the button strip at the bottom
constexpr int kPanel2Top = kClientHeight - kPanel2Height;  // Panel1 fills the rest
constexpr COLORREF kGreen = RGB(192, 220, 192);
constexpr int kFontHeight = 13;  // character height (without internal leading)

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;

// Control ids; OK and Cancel carry the ids that Enter and Esc send.
enum ControlId : int {
  kButton1 = IDOK,
  kButton2 = IDCANCEL,
  kButton3 = 103,
  kButton4 = 104,
  kCheckBox1 = 105,
  kCheckBox2 = 106,
  kListBox1 = 107,
  kMemo1 = 108,
  kLabel1 = 109,
  kLabel2 = 110,
  kLabelM = 111,
};

// OpenDialog1's filter: pairs of description and pattern, each ended by a NUL,
// the whole list by a second NUL.
constexpr wchar_t kDialogFilter[] =
    L"テキストファイル(*.txt)\0*.txt\0"
    L"CSVファイル(*.csv)\0*.csv\0"
    L"データファイル(*.dat)\0*.dat\0"
    L"ALL Files (*.*)\0*.*\0";
constexpr wchar_t kDialogTitle[] = L"諸元リストファイルの指定";
constexpr DWORD kPathBufferLength = 32768;  // the longest path Windows accepts

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// TaskDialogIndirect exists only in common controls 6, which the manifest asks
// for; look it up so that the program still starts where it is missing.
TaskDialogIndirectFn FindTaskDialog() {
  HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  if (controls == nullptr) return nullptr;
  return reinterpret_cast<TaskDialogIndirectFn>(
      reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
}

constexpr wchar_t kDialogProcProperty[] = L"k482.ConfirmProc";

// The confirmation's own window procedure in front of the task dialog's: Esc (and
// any other cancel) is answered with No. Some task dialog implementations ignore
// Esc when the dialog has no Cancel button.
LRESULT CALLBACK ConfirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(dialog, kDialogProcProperty));
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    SendMessageW(dialog, TDM_CLICK_BUTTON, IDNO, 0);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(dialog, kDialogProcProperty);
  }
  return CallWindowProcW(previous, dialog, message, wParam, lParam);
}

// Centres the dialog on the work area of the monitor it is on. Task dialogs
// centre themselves on Windows; not every implementation does it every time.
void CentreOnScreen(HWND dialog) {
  RECT frame{};
  GetWindowRect(dialog, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK ConfirmCallback(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
  if (notification == TDN_CREATED) {
    CentreOnScreen(dialog);
    const LONG_PTR previous =
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ConfirmProc));
    SetPropW(dialog, kDialogProcProperty, reinterpret_cast<HANDLE>(previous));
  }
  return S_OK;
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {}

MainWindow::~MainWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool MainWindow::Create() {
  background_.Reset(CreateSolidBrush(kGreen));
  icon_.Reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXICON),
                                            GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
  smallIcon_.Reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = icon_.get();
  windowClass.hIconSm = smallIcon_.get();
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) return false;

  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const std::wstring title = Wide(kAppTitle);
  window_ = CreateWindowExW(kWindowExStyle, kClassName, title.c_str(), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                            nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return false;

  font_.Reset(CreateFontW(-kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
  CreateControls();
  form_ = std::make_unique<TForm1>(*this, platform::ProgramPath());
  return true;
}

void MainWindow::Show(int showCommand) {
  form_->FormShow();
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(listBox1_);
}

HWND MainWindow::AddControl(const wchar_t* className, const wchar_t* text, DWORD style,
                            DWORD exStyle, int x, int y, int width, int height, int id) {
  HWND control = CreateWindowExW(
      exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (control != nullptr)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), 0);
  return control;
}

// The creation order is the tab order: Panel1's controls (the list, ＋, －, the
// two boxes, the table), then Panel2's buttons. The labels take no focus.
void MainWindow::CreateControls() {
  constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
  constexpr DWORD kTab = WS_TABSTOP | WS_GROUP;
  FitToText(AddControl(L"STATIC",
                       L"◆本ソフトは、ブロック名を取得し部品表を作成するためのツールです。", kLabel,
                       0, 1, 8, 409, 16, kLabel1));
  FitToText(AddControl(L"STATIC", L"◇諸元ファイルリスト", kLabel, 0, 24, 32, 118, 16, kLabel2));
  labelM_ = AddControl(L"STATIC", L"LabelM", SS_CENTER | SS_NOPREFIX, 0, 1, 284, 416, 16, kLabelM);

  listBox1_ = AddControl(L"LISTBOX", L"", kTab | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         WS_EX_CLIENTEDGE, 24, 48, 346, 98, kListBox1);
  HWND button3 = AddControl(L"BUTTON", L"＋", kTab | BS_PUSHBUTTON, 0, 376, 48, 34, 25, kButton3);
  HWND button4 = AddControl(L"BUTTON", L"－", kTab | BS_PUSHBUTTON, 0, 376, 80, 34, 25, kButton4);
  checkBox1_ =
      AddControl(L"BUTTON", L"文字を集計", kTab | BS_AUTOCHECKBOX, 0, 24, 152, 118, 17, kCheckBox1);
  checkBox2_ = AddControl(L"BUTTON", L"ブロック名を集計", kTab | BS_AUTOCHECKBOX, 0, 200, 153, 137,
                          17, kCheckBox2);
  memo1_ = AddControl(
      L"EDIT", L"",
      kTab | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
      WS_EX_CLIENTEDGE, 24, 176, 346, 102, kMemo1);
  // Without a limit an edit control takes only about 32 000 characters.
  SendMessageW(memo1_, EM_SETLIMITTEXT, 0, 0);

  AddControl(L"BUTTON", L"ＯＫ (&Y)", kTab | BS_DEFPUSHBUTTON, 0, 4, kPanel2Top + 4, 85, 35,
             kButton1);
  AddControl(L"BUTTON", L"キャンセル (&N)", kTab | BS_PUSHBUTTON, 0, 100, kPanel2Top + 4, 130, 35,
             kButton2);

  tooltip_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                 instance_, nullptr));
  AddHint(button3, L"諸元リストファイルを追加します");
  AddHint(button4, L"指定した諸元リストファイルを除去します");
}

// The two description labels grow to their text, as far as the window allows:
// the sizes are those the text takes with the designer's fonts, and a fallback
// font for the Japanese characters may be wider.
void MainWindow::FitToText(HWND label) {
  if (label == nullptr) return;
  RECT bounds;
  GetWindowRect(label, &bounds);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&bounds), 2);
  const std::wstring text = WindowText(label);
  HDC dc = GetDC(label);
  if (dc == nullptr) return;
  HGDIOBJ previous = SelectObject(dc, font_.get());
  SIZE extent{};
  const BOOL measured =
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  if (!measured) return;
  const LONG width = std::min<LONG>(kClientWidth - bounds.left - 1, extent.cx);
  if (width > bounds.right - bounds.left) {
    SetWindowPos(label, nullptr, 0, 0, width, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::AddHint(HWND tool, const wchar_t* text) {
  if (!tooltip_ || tool == nullptr) return;
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window_;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<MainWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // No exception may cross back into Windows.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (const std::exception&) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case DM_GETDEFID:  // asked by IsDialogMessage when Enter is pressed
      return MAKELRESULT(kButton1, DC_HASDEFID);
    case WM_CLOSE:  // title bar, Alt+F4, and Close() after OK or cancel
      CloseNow();
      return 0;
    case WM_DESTROY:
      tooltip_.Release();  // an owned window goes with its owner
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // A plain window forgets its focused control when deactivated; keep it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
      } else if (focusBeforeDeactivation_ != nullptr && IsWindow(focusBeforeDeactivation_)) {
        SetFocus(focusBeforeDeactivation_);
        return 0;
      }
      break;
    case WM_SETTINGCHANGE:
      platform::RefreshLocaleSettings();
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(wParam);
      if (reinterpret_cast<HWND>(lParam) == memo1_) {
        // A read-only edit would turn grey; the table keeps the window colour.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, kGreen);
      return reinterpret_cast<LRESULT>(background_.get());
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The raised edges of the two panels.
void MainWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT panel1{0, 0, kClientWidth, kPanel2Top};
  RECT panel2{0, kPanel2Top, kClientWidth, kClientHeight};
  DrawEdge(dc, &panel1, BDR_RAISEDINNER, BF_RECT);
  DrawEdge(dc, &panel2, BDR_RAISEDINNER, BF_RECT);
  EndPaint(window_, &paint);
}

void MainWindow::OnCommand(int id, int code) {
  if (closing_) return;
  if (code != BN_CLICKED) return;
  switch (id) {
    case kButton1:
      form_->Button1Click();
      break;
    case kButton2:
      form_->Button2Click();
      break;
    case kButton3:
      form_->Button3Click();
      break;
    case kButton4:
      form_->Button4Click();
      break;
    default:
      break;
  }
}

// Runs the close handler once (the OK job included), then ends the window and
// with it the program.
void MainWindow::CloseNow() {
  if (closing_) return;
  closing_ = true;
  form_->FormClose();
  DestroyWindow(window_);
}

void MainWindow::Close() {
  PostMessageW(window_, WM_CLOSE, 0, 0);
}

// --- ListBox1 ---------------------------------------------------------------------

int32_t MainWindow::ListCount() const {
  const LRESULT count = SendMessageW(listBox1_, LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int32_t>(count);
}

std::u16string MainWindow::ListItem(int32_t index) const {
  const LRESULT length = SendMessageW(listBox1_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(listBox1_, LB_GETTEXT, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
  return Utf16(text);
}

void MainWindow::AddListItem(std::u16string_view text) {
  const std::wstring item = Wide(text);
  SendMessageW(listBox1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void MainWindow::DeleteListItem(int32_t index) {
  SendMessageW(listBox1_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void MainWindow::ClearList() {
  SendMessageW(listBox1_, LB_RESETCONTENT, 0, 0);
}

int32_t MainWindow::SelectedListItem() const {
  const LRESULT selected = SendMessageW(listBox1_, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? -1 : static_cast<int32_t>(selected);
}

// --- check boxes, status line and table ---------------------------------------------

bool MainWindow::IsChecked(Check box) const {
  return SendMessageW(CheckBox(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetChecked(Check box, bool checked) {
  SendMessageW(CheckBox(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::FocusCheck(Check box) {
  SetFocus(CheckBox(box));
}

void MainWindow::SetStatus(std::u16string_view text) {
  const std::wstring status = Wide(text);
  SetWindowTextW(labelM_, status.c_str());
  RedrawWindow(labelM_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void MainWindow::SetTable(std::span<const std::u16string> lines) {
  ShowWindow(memo1_, SW_HIDE);
  std::wstring text;
  size_t length = 0;
  for (const auto& line : lines) length += line.size() + 2;
  text.reserve(length);
  for (const auto& line : lines) {
    text.append(line.begin(), line.end());
    text += L"\r\n";
  }
  SetWindowTextW(memo1_, text.c_str());
  ShowWindow(memo1_, SW_SHOW);
}

void MainWindow::CopyToClipboard(std::u16string_view text) {
  ClipboardSession clipboard(window_);
  if (!clipboard.IsOpen()) return;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  GlobalHandle memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return;
  void* target = GlobalLock(memory.get());
  if (target == nullptr) return;
  std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
  static_cast<wchar_t*>(target)[text.size()] = L'\0';
  GlobalUnlock(memory.get());
  // On success the clipboard owns the memory.
  if (SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr) memory.Release();
}

// --- dialogs ---------------------------------------------------------------------------

std::optional<std::u16string> MainWindow::RunOpenDialog(std::u16string_view initialDir) {
  std::vector<wchar_t> path(kPathBufferLength, L'\0');
  const std::wstring folder = Wide(initialDir);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = kDialogFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathBufferLength;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = kDialogTitle;
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return Utf16(path.data());
}

void MainWindow::ShowMessage(std::u16string_view text) {
  const std::wstring message = Wide(text);
  const std::wstring title = Wide(kAppTitle);
  MessageBoxW(window_, message.c_str(), title.c_str(), MB_OK);
}

bool MainWindow::Confirm(std::u16string_view text) {
  const std::wstring question = Wide(text);
  const std::wstring title = Wide(kAppTitle);
  if (TaskDialogIndirectFn taskDialog = FindTaskDialog()) {
    // Centred on the screen (not on the window); Esc cancels, which answers No.
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window_;
    config.hInstance = instance_;
    config.dwFlags = TDF_USE_HICON_MAIN | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.hMainIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32514));  // IDI_QUESTION
    config.pszContent = question.c_str();
    config.nDefaultButton = IDYES;
    config.pfCallback = ConfirmCallback;
    int button = IDNO;
    if (SUCCEEDED(taskDialog(&config, &button, nullptr, nullptr))) return button == IDYES;
  }
  return MessageBoxW(window_, question.c_str(), title.c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

// --- position and closing ------------------------------------------------------------

WindowPosition MainWindow::GetPosition() const {
  RECT frame{};
  if (IsIconic(window_)) {
    // A minimised window sits far off the screen; keep where it will come back,
    // which the placement gives in work-area coordinates.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    frame = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) {
      OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left,
                 monitor.rcWork.top - monitor.rcMonitor.top);
    }
  } else {
    GetWindowRect(window_, &frame);
  }
  return {static_cast<int32_t>(frame.left), static_cast<int32_t>(frame.top)};
}

void MainWindow::SetPosition(WindowPosition position) {
  SetWindowPos(window_, nullptr, position.left, position.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace k482::win32
