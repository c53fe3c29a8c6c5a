#include "app/win32/clipboard.h"

#include <cstring>
#include <string>

#include "app/html_table.h"
#include "app/win32/handles.h"

namespace k482::win32 {

namespace {

// Another program may hold the clipboard for a moment (a clipboard viewer reading
// the last change): a few tries over about a fifth of a second.
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenRetryMs = 20;

// The clipboard, open for one owner window while the object lives.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != 0;
      if (!open_) Sleep(kOpenRetryMs);
    }
  }
  ~ClipboardSession() {
    if (open_) CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// Hands one format to the open clipboard, which then owns the memory.
bool Store(const ClipboardFormat& item) {
  if (item.format == 0) return false;
  GlobalHandle memory(GlobalAlloc(GMEM_MOVEABLE, item.data.size()));
  if (!memory) return false;
  void* target = GlobalLock(memory.get());
  if (target == nullptr) return false;
  if (!item.data.empty()) std::memcpy(target, item.data.data(), item.data.size());
  GlobalUnlock(memory.get());
  if (SetClipboardData(item.format, memory.get()) == nullptr) return false;
  memory.Release();
  return true;
}

}  // namespace

ClipboardFormat UnicodeText(std::u16string_view textWithNul) {
  return {CF_UNICODETEXT, std::as_bytes(std::span(textWithNul.data(), textWithNul.size()))};
}

ClipboardFormat HtmlFormat(std::string_view htmlWithNul) {
  const std::wstring name = Wide(kHtmlClipboardFormatName);
  return {RegisterClipboardFormatW(name.c_str()),
          std::as_bytes(std::span(htmlWithNul.data(), htmlWithNul.size()))};
}

bool PutOnClipboard(HWND owner, std::span<const ClipboardFormat> formats) {
  ClipboardSession clipboard(owner);
  if (!clipboard.IsOpen() || !EmptyClipboard()) return false;
  for (const ClipboardFormat& item : formats) {
    if (!Store(item)) return false;
  }
  return true;
}

}  // namespace k482::win32
