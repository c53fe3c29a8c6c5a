#pragma once
// Free text inside a command line (a text, a dimension text, a font name). Such text
// runs to the end of its line and nothing in the file is escaped, so a line break or
// NUL inside it would cut the line and let the rest be read as a command of its own.

#include <string>
#include <string_view>

namespace k482 {

// Appends text without the characters that would break the line.
inline void AppendLineSafe(std::u16string& line, std::u16string_view text) {
  for (const char16_t c : text) {
    if (c != u'\r' && c != u'\n' && c != u'\0') line += c;
  }
}

inline std::u16string LineSafe(std::u16string_view text) {
  std::u16string safe;
  AppendLineSafe(safe, text);
  return safe;
}

}  // namespace k482
