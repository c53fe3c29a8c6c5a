#pragma once
// Text files as lists of lines, the way the host and the user's editors write them:
// an optional byte-order mark chooses UTF-8 or UTF-16, otherwise the bytes are in
// the system's ANSI code page.
//
// The whole-file functions (DecodeTextLines, LoadTextFile, SaveTextFile) throw
// nothing: every failure comes back as a status that tells an exhausted memory apart
// from a file that cannot be used, so their callers need no try. The pieces they are
// built from let std::bad_alloc pass, for callers that catch at their own boundary
// (the exchange-file reader).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace k482 {

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// The unit c of any code-unit type (a byte of an ASCII-compatible encoding or a
// UTF-16 unit) as a number.
template <typename Unit>
constexpr uint32_t UnitCode(Unit c) {
  return static_cast<std::make_unsigned_t<Unit>>(c);
}

// The line ends of every text file, the exchange file's included: a line ends at
// CR LF, a lone CR or a lone LF, and a NUL code unit ends the whole text. For any
// unit type: a byte of an ASCII-compatible encoding or a UTF-16 unit, as a number.
constexpr bool IsLineBreak(uint32_t c) {
  return c == '\r' || c == '\n';
}
constexpr uint32_t kTextEnd = 0;

// How a whole-file function ended.
enum class TextFileStatus {
  Ok,
  CannotRead,   // LoadTextFile: the file could not be opened or read
  CannotWrite,  // SaveTextFile: the file could not be written
  OutOfMemory,  // memory ran out
};

struct TextFileContent {
  TextFileStatus status = TextFileStatus::CannotRead;
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::u16string> lines;  // empty unless ok()

  bool ok() const { return status == TextFileStatus::Ok; }
};

// --- the pieces ------------------------------------------------------------------
// Sets the encoding that the byte-order mark at the start of bytes names (Ansi when
// there is none) and returns the length of the mark in bytes.
size_t FindEncoding(std::string_view bytes, TextEncoding& encoding) noexcept;
// Decodes bytes that follow the mark. Invalid UTF-8 becomes U+FFFD; an odd last
// byte of UTF-16 is dropped.
std::u16string DecodeBytes(std::string_view bytes, TextEncoding encoding);
// The same into out, which it replaces, reusing its buffer: for a large file decoded
// piece by piece.
void DecodeBytes(std::string_view bytes, TextEncoding encoding, std::u16string& out);
// FindEncoding and DecodeBytes in one; the mark is skipped.
std::u16string DecodeText(std::string_view bytes, TextEncoding* found = nullptr);
// Every line followed by CR LF, as UTF-8 with the mark or in the ANSI code page.
std::string EncodeTextLines(const std::vector<std::u16string>& lines, bool utf8Bom);

// --- whole files: nothing here throws ----------------------------------------------
// Decodes bytes by their mark and cuts them into lines at CR LF, a lone CR or a lone
// LF. A final break adds no empty line; a NUL code unit ends the text. Its status is
// Ok or OutOfMemory.
TextFileContent DecodeTextLines(std::string_view bytes) noexcept;
TextFileContent LoadTextFile(std::u16string_view path) noexcept;

// Writes EncodeTextLines(lines, utf8Bom). The target is replaced atomically (a
// sibling temporary file is renamed over it): readers see the old file or the
// complete new one. On any failure the target is as it was before.
TextFileStatus SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                            bool utf8Bom) noexcept;

}  // namespace k482
