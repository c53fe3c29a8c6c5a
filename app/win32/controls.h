#pragma once
// The window's controls, one small struct per kind over the control's messages:
// each is made from ControlArgs and holds only the control's handle (Windows
// destroys the control with its window). Created without a size: the window's
// layout places them.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/win32/handles.h"

namespace k482::win32 {

// What a control is made from; the kind adds its window class and its own styles.
struct ControlArgs {
  HWND parent = nullptr;
  int id = 0;
  const wchar_t* text = L"";
  DWORD style = 0;  // besides WS_CHILD | WS_VISIBLE and the kind's styles
  DWORD exStyle = 0;
};

struct Control {
  HWND handle = nullptr;

  // The control of that class, or a null handle when Windows refused it.
  static HWND Make(const wchar_t* className, DWORD kindStyle, const ControlArgs& args) {
    const auto instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(args.parent, GWLP_HINSTANCE));
    return CreateWindowExW(
        args.exStyle, className, args.text, WS_CHILD | WS_VISIBLE | kindStyle | args.style, 0, 0, 0,
        0, args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), instance, nullptr);
  }
  void Focus() const { SetFocus(handle); }
  void SetFont(HFONT font) const {
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
};

// A list of texts, unsorted, in the order added.
struct ListBox : Control {
  static ListBox Make(const ControlArgs& args) {
    return {{Control::Make(L"LISTBOX", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, args)}};
  }
  int32_t Count() const {
    const LRESULT count = SendMessageW(handle, LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int32_t>(count);
  }
  // The item's text; empty when there is no such item.
  std::u16string Item(int32_t index) const {
    const LRESULT length = SendMessageW(handle, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(handle, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return Utf16(text);
  }
  void Add(std::u16string_view text) const {
    const std::wstring item = Wide(text);
    SendMessageW(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  void Remove(int32_t index) const {
    SendMessageW(handle, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  }
  void Clear() const { SendMessageW(handle, LB_RESETCONTENT, 0, 0); }
  // The selected item's index; -1 when none is selected.
  int32_t Selected() const {
    const LRESULT selected = SendMessageW(handle, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int32_t>(selected);
  }
};

// A box the user ticks with a click or Space.
struct CheckBox : Control {
  static CheckBox Make(const ControlArgs& args) {
    return {{Control::Make(L"BUTTON", BS_AUTOCHECKBOX, args)}};
  }
  bool Checked() const { return SendMessageW(handle, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) const {
    SendMessageW(handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

// A push button; the default one answers Enter.
struct Button : Control {
  static Button Make(const ControlArgs& args, bool isDefault = false) {
    return {{Control::Make(L"BUTTON", isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, args)}};
  }
};

// A line of text the user reads; "&" shows as itself.
struct Label : Control {
  static Label Make(const ControlArgs& args) {
    return {{Control::Make(L"STATIC", SS_NOPREFIX, args)}};
  }
  // Shows the text and paints it at once, also while a job keeps the message loop
  // from painting.
  void ShowNow(std::u16string_view text) const {
    const std::wstring shown = Wide(text);
    SetWindowTextW(handle, shown.c_str());
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
};

// A multi-line box of text the user reads and scrolls but does not edit.
struct TextBox : Control {
  static TextBox Make(const ControlArgs& args) {
    TextBox box{{Control::Make(L"EDIT", ES_MULTILINE | ES_READONLY, args)}};
    // Without a limit an edit control takes only about 32 000 characters.
    SendMessageW(box.handle, EM_SETLIMITTEXT, 0, 0);
    return box;
  }
  // Replaces the text with these lines, each ended by CR LF; hidden while it is
  // filled.
  void SetLines(std::span<const std::u16string> lines) const {
    ShowWindow(handle, SW_HIDE);
    std::wstring text;
    size_t length = 0;
    for (const auto& line : lines) length += line.size() + 2;
    text.reserve(length);
    for (const auto& line : lines) (text.append(line.begin(), line.end())) += L"\r\n";
    SetWindowTextW(handle, text.c_str());
    ShowWindow(handle, SW_SHOW);
  }
};

}  // namespace k482::win32
