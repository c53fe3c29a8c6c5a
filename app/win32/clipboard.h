#pragma once
// The clipboard: every format of one copy is put on it in a single opening, so
// that a reader sees all of them or none of this copy.

#include <windows.h>

#include <cstddef>
#include <span>
#include <string_view>

namespace k482::win32 {

// One format's data exactly as the clipboard stores it (a text format's data
// includes its terminating NUL).
struct ClipboardFormat {
  UINT format = 0;
  std::span<const std::byte> data;
};

// The data of CF_UNICODETEXT for text, which must end with a NUL code unit.
ClipboardFormat UnicodeText(std::u16string_view textWithNul);

// The data of the registered "HTML Format" for html, which must end with a NUL
// byte; the header's EndHTML does not count that NUL. When the name cannot be
// registered its format is 0, which PutOnClipboard refuses to store.
ClipboardFormat HtmlFormat(std::string_view htmlWithNul);

// Opens the clipboard for owner, empties it and stores every format. False when
// the clipboard cannot be opened (another program holds it) or a format cannot be
// stored; the caller must then not tell the user to paste.
bool PutOnClipboard(HWND owner, std::span<const ClipboardFormat> formats);

}  // namespace k482::win32
