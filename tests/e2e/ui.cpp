/*
 * Works the windows of another process and checks what they show. StartedProgram starts the
 * process and finds its windows by process id and class, and the free functions then read, press
 * or drop onto the handles it returns. Polling goes through WaitUntil, and failures go through
 * Fail, which takes a picture of the screen and throws, so a failed step unwinds through
 * ~StartedProgram and ends the process. Messages whose answer is needed are sent with a time limit
 * by SendChecked, while keys, clicks and drops are posted or queued and return before the program
 * has handled them.
 */
#include "tests/e2e/ui.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace k482::e2e {

namespace {

// The failure text in SendChecked spells out 5 s, so the two have to change together.
constexpr UINT kSendTimeoutMs = 5000;
constexpr DWORD kPollMs = 50;

// The answer comes back through result, apart from the call's own success, because 0 is a valid
// answer, for instance the length of an empty text.
LRESULT SendChecked(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &result)) {
    Fail("window message " + std::to_string(message) + " got no answer within 5 s");
  }
  return static_cast<LRESULT>(result);
}

}  // namespace

namespace {

// The pixels of a screen rectangle; an empty image when the screen cannot be read.
Image ReadScreen(const RECT& area) {
  // Copies the screen into a 32-bit bitmap whose memory can be read directly, then repacks it as
  // RGB. On failure the width and height are still set and rgb stays empty, which is what
  // CaptureScreen tests. It must not call Fail itself, since Fail calls it.
  Image image;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const BOOL copied =
      BitBlt(memory, 0, 0, image.width, image.height, screen, area.left, area.top, SRCCOPY);
  // GDI may queue drawing calls, so the copy has to be flushed before the bitmap's memory is read.
  GdiFlush();
  if (copied && bits != nullptr) {
    const auto* bgra = static_cast<const uint8_t*>(bits);
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    image.rgb.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
      // The bitmap holds blue, green, red and an unused byte per pixel, and rows of 4-byte pixels
      // need no padding. For pixel 2, red comes from byte 10 and goes to rgb[6].
      image.rgb[3 * i] = bgra[4 * i + 2];
      image.rgb[3 * i + 1] = bgra[4 * i + 1];
      image.rgb[3 * i + 2] = bgra[4 * i];
    }
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

}  // namespace

void Fail(const std::string& message) {
  Failure failure(message);
  // Taken before the throw, because unwinding destroys the StartedProgram and its windows would be
  // gone from the picture. The rectangle is that of the primary monitor.
  failure.screen =
      ReadScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  throw failure;
}

// Fail does not return, so the code after a Check can rely on ok being true.
void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// Converts in two passes: the first call measures, the second fills. The length is passed
// explicitly, so no closing NUL is counted. Empty text returns early because the system call
// treats a length of 0 as an error.
std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Works like Utf8 with the code page left to the caller. A character that the code page lacks is
// replaced instead of being reported.
std::string Encode(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// A tab between a and b shows as a<TAB>b. A line feed also keeps a real line break after its mark,
// so long texts stay readable in the report.
std::string Show(std::wstring_view text) {
  std::wstring shown;
  for (const wchar_t c : text) {
    if (c == L'\t') {
      shown += L"<TAB>";
    } else if (c == L'\r') {
      shown += L"<CR>";
    } else if (c == L'\n') {
      shown += L"<LF>\n";
    } else {
      shown += c;
    }
  }
  return Utf8(shown);
}

// The condition is tested before the clock, so one that already holds passes even with a timeout
// of 0. An exception from ready, such as the Fail in WaitForWindow, ends the wait at once.
void WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs, const std::string& what) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!ready()) {
    if (GetTickCount64() > deadline) {
      Fail("timed out after " + std::to_string(timeoutMs / 1000) + " s waiting for " + what);
    }
    Sleep(kPollMs);
  }
}

// --- the started program ----------------------------------------------------------

StartedProgram::StartedProgram(const std::wstring& exe, const std::wstring& workingFolder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
  // keep a path with blanks together as the first argument.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &info_)) {
    Fail("cannot start " + Utf8(exe) + " (error " + std::to_string(GetLastError()) + ")");
  }
}

StartedProgram::~StartedProgram() {
  if (info_.hProcess == nullptr) return;
  if (Running()) {
    TerminateProcess(info_.hProcess, 99);
    // Termination is asynchronous; the wait lets the process go before the driver carries on. The
    // handles are closed last because the steps above still use them.
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool StartedProgram::Running() const {
  // A process handle is signalled once the process has ended, so a wait of 0 ms that times out
  // means it still runs. Comparing exit codes instead would mistake a program that returned 259
  // for a running one.
  return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD StartedProgram::WaitForExit(DWORD timeoutMs) {
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    Fail("the program did not end within " + std::to_string(timeoutMs / 1000) + " s");
  }
  DWORD code = 0;
  // Asked for after the wait has succeeded, since before that the code would only say that the
  // process is still active.
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

std::vector<HWND> StartedProgram::Windows(std::wstring_view className) const {
  struct Search {
    DWORD pid;
    std::wstring_view className;
    std::vector<HWND> found;
  } search{info_.dwProcessId, className, {}};
  // The callback captures nothing, as a plain function pointer is required, and gets its state
  // through the LPARAM. The order of the result is the order of the enumeration. The class name is
  // compared with case here, unlike in ChildByText.
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == s->pid && IsWindowVisible(window) && ClassOf(window) == s->className) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND StartedProgram::WaitForWindow(std::wstring_view className, DWORD timeoutMs,
                                   const std::string& what, HWND except) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // Tested in each round, so a program that crashes is reported at once and not as a
        // timeout.
        if (!Running()) Fail("the program ended while waiting for " + what);
        for (HWND window : Windows(className)) {
          // Leaves out a window the caller already knows, so that a second dialog of the same
          // class can be waited for while the first is still open.
          if (window != except) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeoutMs, what);
  return found;
}

HWND StartedProgram::FocusedControl(HWND anyWindowOfThread) const {
  // GetFocus would only see the driver's own thread, so the focus is asked for by the thread that
  // owns the given window. The result is null when the query fails or nothing has the focus.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(anyWindowOfThread, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

void StartedProgram::DropFiles(HWND target, const std::vector<std::wstring>& paths) const {
  // DROPFILES, then the paths, each ended by a NUL, and a NUL that ends the list.
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  DROPFILES header{};
  // The list starts right behind the header. For the paths a and b it is a NUL b NUL NUL, 5
  // characters or 10 bytes.
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t));
  // Allocated in the program, where the drop handle must live; the program's
  // DragFinish cannot give it back to its heap, so the few bytes stay until it ends.
  void* remote = VirtualAllocEx(info_.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  Check(remote != nullptr, "cannot allocate the dropped names in the program");
  Check(WriteProcessMemory(info_.hProcess, remote, block.data(), block.size(), nullptr) != 0,
        "cannot write the dropped names into the program");
  // The address is valid in the program's memory and not in the driver's. The message is posted,
  // so the caller has to wait for the effect of the drop itself.
  PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

// --- windows and controls ----------------------------------------------------------

std::wstring ClassOf(HWND window) {
  // Window class names have at most 255 characters, so the buffer holds them with their NUL. A
  // failed call gives an empty string.
  wchar_t name[256] = {};
  const int n = GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<size_t>(n > 0 ? n : 0));
}

std::wstring TextOf(HWND window) {
  const auto length = static_cast<size_t>(SendChecked(window, WM_GETTEXTLENGTH, 0, 0));
  // WM_GETTEXT counts the closing NUL in the buffer size: the text Open has length 4 and needs 5.
  // The text may change between the two messages, so the result is cut to the smaller of the two
  // lengths.
  std::wstring text(length + 1, L'\0');
  const auto copied = static_cast<size_t>(
      SendChecked(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(std::min(copied, length));
  return text;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  // The enumeration also goes into children of children, so controls nested in a group or page are
  // found too.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND ChildByText(HWND parent, std::wstring_view className, std::wstring_view text) {
  for (HWND child : Children(parent)) {
    // Windows ignores case in class names, so Button and BUTTON match. The class is tested first,
    // which spares the other controls a message. The text must match exactly, including the
    // ampersand of a shortcut letter.
    if (_wcsicmp(ClassOf(child).c_str(), std::wstring(className).c_str()) == 0 &&
        TextOf(child) == text) {
      return child;
    }
  }
  Fail("no " + Utf8(className) + " control with the text \"" + Utf8(text) + "\"");
}

std::wstring StaticTexts(HWND dialog) {
  std::wstring texts;
  for (HWND child : Children(dialog)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
    const std::wstring text = TextOf(child);
    if (text.empty()) continue;
    // The newline goes before each text but the first, and controls without text are skipped, so
    // the result has no leading or doubled breaks of its own making.
    if (!texts.empty()) texts += L'\n';
    texts += text;
  }
  return texts;
}

RECT RectInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A RECT is laid out as two points, so both corners are converted in one call, from the screen
  // (null) to the parent.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// --- input ---------------------------------------------------------------------------

void PressKey(HWND focus, WORD virtualKey) {
  const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  // Repeat count 1 in the low word and the scan code above it. Enter has scan code 0x1C, giving
  // 0x001C0001 for down. The release adds bit 30 (was down) and bit 31 (going up), giving
  // 0xC01C0001. Posted keys do not change the system's key state, so Shift needs TypeKey.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  PostMessageW(focus, WM_KEYDOWN, virtualKey, down);
  PostMessageW(focus, WM_KEYUP, virtualKey, down | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void PressAltKey(HWND focus, wchar_t letter) {
  // What the keyboard gives for Alt+letter: the letter as a system character.
  PostMessageW(focus, WM_SYSCHAR, letter, 1 | (LPARAM{1} << 29));
}

void TypeKey(HWND foreground, WORD virtualKey, bool shift) {
  // The keyboard goes to the foreground window's thread.
  WaitUntil([&] { return SetForegroundWindow(foreground) && GetForegroundWindow() == foreground; },
            5000, "the window to come to the front");
  std::vector<INPUT> keys;
  auto add = [&keys](WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  if (shift) add(VK_SHIFT, false);
  add(virtualKey, false);
  add(virtualKey, true);
  if (shift) add(VK_SHIFT, true);
  // One call for the whole sequence keeps other input from slipping in between Shift and the key.
  // Fewer events than asked for means that the system blocked them.
  const UINT sent = SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  Check(sent == keys.size(), "the keyboard input was not taken");
}

void Click(HWND button) {
  PostMessageW(button, BM_CLICK, 0, 0);
}

std::vector<std::wstring> ListItems(HWND listBox) {
  std::vector<std::wstring> items;
  const auto count = SendChecked(listBox, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = SendChecked(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // Room for the NUL that LB_GETTEXT writes; the resize below drops it again. An error in that
    // call (negative) gives an empty item, so the positions still match the list.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    const auto copied = SendChecked(listBox, LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
    items.push_back(item);
  }
  return items;
}

// --- clipboard and screen ------------------------------------------------------------------

namespace {

// Opens the clipboard; another process may hold it for a moment.
void OpenClipboardOrFail() {
  // The clipboard is open to one holder at a time, so each successful call has to be paired with
  // CloseClipboard, or other programs stay locked out.
  WaitUntil([] { return OpenClipboard(nullptr) != 0; }, 5000, "the clipboard");
}

}  // namespace

std::wstring ClipboardText() {
  OpenClipboardOrFail();
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block belongs to the clipboard: it is copied while the clipboard is open, and unlocked
      // but not freed.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::string ClipboardBytes(std::wstring_view formatName) {
  // Registering a name that is already known returns its existing number, so this finds the format
  // another program has registered.
  const UINT format = RegisterClipboardFormatW(std::wstring(formatName).c_str());
  OpenClipboardOrFail();
  std::string bytes;
  if (HANDLE data = format != 0 ? GetClipboardData(format) : nullptr) {
    if (const auto* first = static_cast<const char*>(GlobalLock(data))) {
      bytes.assign(first, GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

void SetClipboardText(std::wstring_view text) {
  OpenClipboardOrFail();
  EmptyClipboard();
  // The clipboard needs movable memory, and the text its closing NUL: two characters take 6 bytes.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory != nullptr) {
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
    chars[text.size()] = L'\0';
    GlobalUnlock(memory);
    // Once the call succeeds the system owns the block, so it is freed here on failure alone.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
}

HeldClipboard::HeldClipboard() {
  // If the wait fails, the exception leaves the constructor and the destructor does not run, so
  // nothing is closed that was not opened.
  OpenClipboardOrFail();
}

Image CaptureScreen(const RECT& area) {
  Image image = ReadScreen(area);
  // A rectangle without area also ends here, as it yields no pixels.
  if (image.rgb.empty()) Fail("cannot read the screen");
  return image;
}

// --- files -----------------------------------------------------------------------------------

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) Fail("cannot read " + Utf8(path));
  std::ostringstream content;
  // An empty file sets the fail bit of content, because nothing is inserted; str() still returns
  // the empty string.
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers opening and writing, since a write to a stream that did not open leaves it
  // failed.
  if (!out) Fail("cannot write " + Utf8(path));
}

}  // namespace k482::e2e
