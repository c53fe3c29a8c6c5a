#pragma once
// Conversions between UTF-8 and UTF-16 that never fail: invalid sequences and lone
// surrogates become U+FFFD.

#include <string>
#include <string_view>

namespace k482 {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// UTF-16 code units from byte pairs in the given byte order; an odd last byte is
// no code unit and is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);

}  // namespace k482
