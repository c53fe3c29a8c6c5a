#pragma once
// Conversions between UTF-8 and UTF-16 that never fail: invalid sequences and lone
// surrogates become U+FFFD.
//
// They ask nothing of the operating system and so are no part of the seam (hence the
// namespace k482, not k482::platform). They live on this floor because the POSIX
// seam needs them for its paths, and every floor above reads UTF-8 and UTF-16
// through them: kept in util/ they would make platform/ reach up a floor.

#include <cstddef>
#include <string>
#include <string_view>

namespace k482 {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The same appended to out.
void AppendUtf8(std::u16string_view utf16, std::string& out);
// The most bytes of UTF-8 a UTF-16 unit takes (a pair of surrogates takes four).
inline constexpr size_t kUtf8PerUnit = 3;
// The same written at out, which has room for kUtf8PerUnit bytes a unit; returns the
// end of what was written. Bytes of that room past the end may have been written too.
char* EncodeUtf8(std::u16string_view utf16, char* out);
// UTF-16 code units from byte pairs in the given byte order; an odd last byte is
// no code unit and is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);
// The same into out, which they replace, reusing its buffer: for a large file decoded
// piece by piece.
void Utf8ToUtf16(std::string_view utf8, std::u16string& out);
void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out);

}  // namespace k482
