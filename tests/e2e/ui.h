#pragma once
// What the end-to-end driver needs to work another program's windows as a user
// would: start the program, find its windows by polling, read their texts, press
// keys and buttons through window messages, read the clipboard and the screen.
// Every wait has a timeout and fails with a message that says what it waited for.

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/png_writer.h"

namespace k482::e2e {

// A failed check; the run that raised it stops and is reported. It keeps the
// screen as it was at the failure, before the program under test is ended.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
  Image screen;
};

[[noreturn]] void Fail(const std::string& message);
void Check(bool ok, const std::string& what);

// Texts for messages (UTF-8) and for the file system and windows (UTF-16).
std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);
// Bytes in a code page (932 for Shift_JIS).
std::string Encode(std::wstring_view text, UINT codePage);
// Control characters made visible, for failure messages.
std::string Show(std::wstring_view text);

// Polls ready every 50 ms until it is true; fails after timeoutMs.
void WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs, const std::string& what);

// A program started by the driver; terminated if it is still running when the
// object goes (only this process, by its own handle).
class StartedProgram {
 public:
  StartedProgram(const std::wstring& exe, const std::wstring& workingFolder);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  DWORD ProcessId() const { return info_.dwProcessId; }
  bool Running() const;
  // Waits for the end and returns the exit code.
  DWORD WaitForExit(DWORD timeoutMs);
  // Visible top-level windows of the program with this class ("#32770" for
  // dialogs), newest first.
  std::vector<HWND> Windows(std::wstring_view className) const;
  // Waits for the one visible window of that class, other than except.
  HWND WaitForWindow(std::wstring_view className, DWORD timeoutMs, const std::string& what,
                     HWND except = nullptr) const;
  // The control that has the keyboard focus in the program's window thread.
  HWND FocusedControl(HWND anyWindowOfThread) const;
  // Drops files onto target as Explorer does: WM_DROPFILES with the list of paths,
  // written into the program's memory.
  void DropFiles(HWND target, const std::vector<std::wstring>& paths) const;

 private:
  PROCESS_INFORMATION info_{};
};

std::wstring ClassOf(HWND window);
// The text of a window of another process (WM_GETTEXT, which Windows carries
// across processes).
std::wstring TextOf(HWND window);
std::vector<HWND> Children(HWND parent);
// The first child of that class whose text is text; fails when there is none.
HWND ChildByText(HWND parent, std::wstring_view className, std::wstring_view text);
// The texts of all static controls inside a dialog, joined by newlines.
std::wstring StaticTexts(HWND dialog);
// A child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

// Input as the user gives it, posted to the program's message loop.
void PressKey(HWND focus, WORD virtualKey);
void PressAltKey(HWND focus, wchar_t letter);
// A key from the keyboard (with Shift held if asked), through the system's input
// queue to the foreground window, which window is first brought to the front. The
// program sees the Shift state as the user's.
void TypeKey(HWND foreground, WORD virtualKey, bool shift = false);
// Clicks a button without waiting for what the click starts (a modal dialog).
void Click(HWND button);

// List box items of another process.
std::vector<std::wstring> ListItems(HWND listBox);

// The clipboard's Unicode text; empty when it holds none.
std::wstring ClipboardText();
// The whole memory block of a registered clipboard format (the system may round its
// size up); empty when the clipboard holds none.
std::string ClipboardBytes(std::wstring_view formatName);
void SetClipboardText(std::wstring_view text);

// Keeps the clipboard open, as a program that holds it would, while it lives.
class HeldClipboard {
 public:
  HeldClipboard();
  ~HeldClipboard() { CloseClipboard(); }
  HeldClipboard(const HeldClipboard&) = delete;
  HeldClipboard& operator=(const HeldClipboard&) = delete;
};

// The pixels of a screen rectangle.
Image CaptureScreen(const RECT& area);

// Files of the scratch folders.
std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, std::string_view bytes);

}  // namespace k482::e2e
