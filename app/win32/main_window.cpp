#include "app/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "app/win32/clipboard.h"
#include "platform/platform.h"

namespace k482::win32 {

namespace {

constexpr wchar_t kClassName[] = L"k482.Form1";
constexpr int kIconId = 1;

// Client area and layout, in pixels at 96 DPI.
constexpr int kClientWidth = 418;
constexpr int kClientHeight = 342;
constexpr int kPanel2Height = 41;                          // the button strip at the bottom
constexpr int kPanel2Top = kClientHeight - kPanel2Height;  // Panel1 fills the rest
constexpr int kLabelMargin = 1;  // the description labels end this far from the right edge
constexpr COLORREF kGreen = RGB(192, 220, 192);
constexpr int kFontHeight = 13;  // character height (without internal leading)
// Label1 may take a smaller font to show its whole text, but no smaller than this
// share of the window's font, in percent.
constexpr int kSmallestLabelFont = 70;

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

// The system menu's own item; system commands keep their low four bits clear.
constexpr UINT kAboutCommand = 0x0010;
constexpr wchar_t kAboutItem[] = L"バージョン情報";

// TaskDialogIndirect exists only in common controls 6, which the manifest asks
// for; it is looked up so that the program still starts where it is missing.
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The window's font, Tahoma of the design's character height at the window's DPI.
FontHandle CreateWindowFont(int characterHeight) {
  return FontHandle(CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

// The width of the control's text in that font; 0 when it cannot be measured.
LONG TextWidth(HWND control, HFONT font) {
  const std::wstring text = WindowText(control);
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return extent.cx;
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

  // Created at the design size; LayOut sizes it for the DPI of the screen it is on.
  const std::wstring title = Wide(kAppTitle);
  window_ = CreateWindowExW(kWindowExStyle, kClassName, title.c_str(), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance_,
                            this);
  if (window_ == nullptr) return false;

  CreateControls();
  AddAboutItem();
  LayOut();
  form_ = std::make_unique<TForm1>(*this, platform::ProgramPath());
  return true;
}

void MainWindow::Show(int showCommand) {
  form_->FormShow();
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  listBox1_.Focus();
}

// The version is told from the system menu, which leaves the window's layout as it is.
void MainWindow::AddAboutItem() {
  HMENU menu = GetSystemMenu(window_, FALSE);
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kAboutCommand, kAboutItem);
}

void MainWindow::ShowAbout() {
  ShowMessage(AboutText(form_->ProgramFolder()), MessageKind::Information);
}

// Keeps where the design places the control, for LayOut.
template <typename Kind>
Kind MainWindow::Placed(Kind control, DesignRect place) {
  if (control.handle != nullptr) placed_.push_back({control.handle, place});
  return control;
}

// The creation order is the tab order: Panel1's controls (the list, ＋, －, the
// two boxes, the table), then Panel2's buttons. The labels take no focus.
void MainWindow::CreateControls() {
  constexpr DWORD kTab = WS_TABSTOP | WS_GROUP;
  constexpr DWORD kTable = kTab | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  HWND parent = window_;
  label1_ = Placed(
      Label::Make({.parent = parent,
                   .id = kLabel1,
                   .text = L"◆本ソフトは、ブロック名を取得し部品表を作成するためのツールです。",
                   .style = SS_LEFT}),
      {1, 8, 409, 16});
  label2_ = Placed(
      Label::Make(
          {.parent = parent, .id = kLabel2, .text = L"◇諸元ファイルリスト", .style = SS_LEFT}),
      {24, 32, 118, 16});
  labelM_ =
      Placed(Label::Make({.parent = parent, .id = kLabelM, .text = L"LabelM", .style = SS_CENTER}),
             {1, 284, 416, 16});

  listBox1_ =
      Placed(ListBox::Make(
                 {.parent = parent, .id = kListBox1, .style = kTab, .exStyle = WS_EX_CLIENTEDGE}),
             {24, 48, 346, 98});
  DragAcceptFiles(listBox1_.handle, TRUE);
  SetWindowSubclass(listBox1_.handle, ListBoxProc, 0, reinterpret_cast<DWORD_PTR>(this));
  const Button button3 =
      Placed(Button::Make({.parent = parent, .id = kButton3, .text = L"＋", .style = kTab}),
             {376, 48, 34, 25});
  const Button button4 =
      Placed(Button::Make({.parent = parent, .id = kButton4, .text = L"－", .style = kTab}),
             {376, 80, 34, 25});
  checkBox1_ = Placed(
      CheckBox::Make({.parent = parent, .id = kCheckBox1, .text = L"文字を集計", .style = kTab}),
      {24, 152, 118, 17});
  checkBox2_ =
      Placed(CheckBox::Make(
                 {.parent = parent, .id = kCheckBox2, .text = L"ブロック名を集計", .style = kTab}),
             {200, 153, 137, 17});
  memo1_ = Placed(
      TextBox::Make({.parent = parent, .id = kMemo1, .style = kTable, .exStyle = WS_EX_CLIENTEDGE}),
      {24, 176, 346, 102});

  Placed(Button::Make({.parent = parent, .id = kButton1, .text = L"ＯＫ (&Y)", .style = kTab},
                      /*isDefault=*/true),
         {4, kPanel2Top + 4, 85, 35});
  Placed(
      Button::Make({.parent = parent, .id = kButton2, .text = L"キャンセル (&N)", .style = kTab}),
      {100, kPanel2Top + 4, 130, 35});

  tooltip_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                 instance_, nullptr));
  AddHint(button3.handle, L"諸元リストファイルを追加します");
  AddHint(button4.handle, L"指定した諸元リストファイルを除去します");
}

// Sizes the window and places every control at the window's DPI, in the font of
// that DPI.
void MainWindow::LayOut() {
  dpi_ = WindowDpi(window_);
  const SIZE frame = FrameSize({Scaled(kClientWidth, dpi_), Scaled(kClientHeight, dpi_)},
                               kWindowStyle, kWindowExStyle, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FontHandle font = CreateWindowFont(Scaled(kFontHeight, dpi_));
  for (const PlacedControl& placed : placed_) {
    const RECT r = Scaled(placed.place, dpi_);
    SetWindowPos(placed.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Control{placed.control}.SetFont(font.get());
  }
  font_ = std::move(font);  // the controls let go of the previous font above
  FitLabel1();
  FitLabel2();
  InvalidateRect(window_, nullptr, TRUE);
}

// Label1 reaches to the right edge of the window. Its text is long: where the
// window's font would cut it off (a fallback font for the Japanese characters may
// be wider than the designer's), it takes the largest smaller font that shows it
// whole.
void MainWindow::FitLabel1() {
  RECT r = PlaceOf(label1_.handle);
  r.right = Scaled(kClientWidth - kLabelMargin, dpi_);
  SetWindowPos(label1_.handle, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int fullHeight = Scaled(kFontHeight, dpi_);
  int height = fullHeight;
  FontHandle smaller;
  HFONT font = font_.get();
  while (TextWidth(label1_.handle, font) > r.right - r.left &&
         (height - 1) * 100 >= fullHeight * kSmallestLabelFont) {
    smaller = CreateWindowFont(--height);
    font = smaller.get();
  }
  label1_.SetFont(font);
  label1Font_ = std::move(smaller);
}

// Label2 grows to its text, as far as the window allows.
void MainWindow::FitLabel2() {
  const RECT r = PlaceOf(label2_.handle);
  const LONG room = Scaled(kClientWidth - kLabelMargin, dpi_) - r.left;
  const LONG width = std::min(room, TextWidth(label2_.handle, font_.get()));
  if (width > r.right - r.left) {
    SetWindowPos(label2_.handle, nullptr, 0, 0, width, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The control's rectangle in the window's client area.
RECT MainWindow::PlaceOf(HWND control) const {
  RECT bounds{};
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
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

// ListBox1's own messages: files dropped onto it from Explorer arrive here, not at
// the main window.
LRESULT CALLBACK MainWindow::ListBoxProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR /*id*/, DWORD_PTR self) {
  if (message == WM_DROPFILES) {
    try {
      reinterpret_cast<MainWindow*>(self)->OnDropFiles(reinterpret_cast<HDROP>(wParam));
    } catch (const std::exception&) {
      // Out of memory while reading the names: the drop adds nothing.
    }
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(listBox, ListBoxProc, 0);
  return DefSubclassProc(listBox, message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case DM_GETDEFID:  // asked by IsDialogMessage when Enter is pressed
      return MAKELRESULT(kButton1, DC_HASDEFID);
    case WM_NEXTDLGCTL:
      MoveFocus(wParam, lParam);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(*reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kAboutCommand) {
        if (!closing_) ShowAbout();
        return 0;
      }
      break;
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
      if (reinterpret_cast<HWND>(lParam) == memo1_.handle) {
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

// The multi-line table asks for every key, Tab included, and hands Tab and
// Shift+Tab on to its parent as this message, which otherwise only a dialog acts
// on. wParam is then non-zero for the previous control; with lParam non-zero it is
// the control itself.
void MainWindow::MoveFocus(WPARAM wParam, LPARAM lParam) {
  HWND next = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                  : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
  if (next != nullptr) SetFocus(next);
}

// The window moved to a screen of another DPI, or the user changed the scaling:
// the same layout at the new DPI, where Windows suggests.
void MainWindow::OnDpiChanged(const RECT& suggested) {
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

void MainWindow::OnDropFiles(HDROP drop) {
  const DropHandle dropped(drop);
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::u16string> paths;
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(Utf16(path));
  }
  if (!closing_) form_->ListBox1DropFiles(paths);
}

// The raised edges of the two panels.
void MainWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT panel1{0, 0, Scaled(kClientWidth, dpi_), Scaled(kPanel2Top, dpi_)};
  RECT panel2{0, panel1.bottom, panel1.right, Scaled(kClientHeight, dpi_)};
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
  return listBox1_.Count();
}

std::u16string MainWindow::ListItem(int32_t index) const {
  return listBox1_.Item(index);
}

void MainWindow::AddListItem(std::u16string_view text) {
  listBox1_.Add(text);
}

void MainWindow::DeleteListItem(int32_t index) {
  listBox1_.Remove(index);
}

void MainWindow::ClearList() {
  listBox1_.Clear();
}

int32_t MainWindow::SelectedListItem() const {
  return listBox1_.Selected();
}

// --- check boxes, status line and table ---------------------------------------------

bool MainWindow::IsChecked(Check box) const {
  return CheckBoxOf(box).Checked();
}

void MainWindow::SetChecked(Check box, bool checked) {
  CheckBoxOf(box).SetChecked(checked);
}

void MainWindow::FocusCheck(Check box) {
  // Also where the focus returns when the window is activated again: after a
  // message box the activation may arrive only after this call.
  focusBeforeDeactivation_ = CheckBoxOf(box).handle;
  CheckBoxOf(box).Focus();
}

void MainWindow::SetStatus(std::u16string_view text) {
  labelM_.ShowNow(text);
}

void MainWindow::SetTable(std::span<const std::u16string> lines) {
  memo1_.SetLines(lines);
}

bool MainWindow::CopyToClipboard(std::u16string_view text, std::string_view html) {
  std::u16string unicodeText(text);
  unicodeText += u'\0';
  std::string htmlData(html);
  htmlData += '\0';
  const ClipboardFormat formats[] = {UnicodeText(unicodeText), HtmlFormat(htmlData)};
  return PutOnClipboard(window_, formats);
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

void MainWindow::ShowMessage(std::u16string_view text, MessageKind kind) {
  const std::wstring message = Wide(text);
  const std::wstring title = Wide(kAppTitle);
  const UINT icon = kind == MessageKind::Error     ? MB_ICONERROR
                    : kind == MessageKind::Warning ? MB_ICONWARNING
                                                   : MB_ICONINFORMATION;
  MessageBoxW(window_, message.c_str(), title.c_str(), MB_OK | icon);
}

bool MainWindow::Confirm(std::u16string_view text) {
  const std::wstring question = Wide(text);
  const std::wstring title = Wide(kAppTitle);
  if (const auto taskDialog =
          SystemFunction<TaskDialogIndirectFn>(L"comctl32.dll", "TaskDialogIndirect")) {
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
  BringOntoScreen();
}

// A position saved on a screen that is gone (a laptop undocked) would open the
// window where nobody sees it: it goes onto the nearest work area instead.
void MainWindow::BringOntoScreen() {
  RECT frame{};
  GetWindowRect(window_, &frame);
  if (MonitorFromRect(&frame, MONITOR_DEFAULTTONULL) != nullptr) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const LONG left = std::clamp(frame.left, work.left,
                               std::max(work.left, work.right - (frame.right - frame.left)));
  const LONG top =
      std::clamp(frame.top, work.top, std::max(work.top, work.bottom - (frame.bottom - frame.top)));
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace k482::win32
