#pragma once
// Text files as lists of lines, the way the host and the user's editors write them:
// an optional byte-order mark chooses UTF-8 or UTF-16, otherwise the bytes are in
// the system's ANSI code page.

#include <string>
#include <string_view>
#include <vector>

namespace k482 {

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

struct TextFileContent {
  bool ok = false;  // false when the file could not be opened or read
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::u16string> lines;
};

// Decodes bytes by their byte-order mark (the mark is skipped) and cuts them into
// lines at CR LF, a lone CR or a lone LF. A final break adds no empty line; a NUL
// code unit ends the text. Invalid UTF-8 after the UTF-8 mark becomes U+FFFD.
TextFileContent DecodeTextLines(std::string_view bytes);
std::u16string DecodeText(std::string_view bytes, TextEncoding* found = nullptr);
TextFileContent LoadTextFile(std::u16string_view path);

// Writes every line followed by CR LF, as UTF-8 with the mark or in the ANSI code
// page. The target is replaced atomically (a sibling temporary file is renamed over
// it): readers see the old file or the complete new one. False when writing failed;
// the target is then as it was before.
bool SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                  bool utf8Bom);
std::string EncodeTextLines(const std::vector<std::u16string>& lines, bool utf8Bom);

}  // namespace k482
