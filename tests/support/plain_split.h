#pragma once
// The comma-text rules written out the plain way, one character at a time, for the
// tests and the fuzz target that hold the splitter to them.

#include <string>
#include <string_view>
#include <vector>

namespace k482::test {

inline bool IsPlainBlank(char16_t c) {
  return c >= 1 && c <= 32;
}

// The fields of text; a NUL ends the text.
inline std::vector<std::u16string> PlainSplit(std::u16string_view text) {
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);
  std::vector<std::u16string> fields;
  size_t i = 0;
  while (i < text.size() && IsPlainBlank(text[i])) ++i;
  while (i < text.size()) {
    std::u16string field;
    if (text[i] == u'"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != u'"') {
          field += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      for (; i < text.size() && text[i] != u',' && !IsPlainBlank(text[i]); ++i) field += text[i];
    }
    fields.push_back(field);
    while (i < text.size() && IsPlainBlank(text[i])) ++i;
    if (i < text.size() && text[i] == u',') {
      if (i + 1 == text.size()) fields.emplace_back();
      for (++i; i < text.size() && IsPlainBlank(text[i]); ++i) {
      }
    }
  }
  return fields;
}

}  // namespace k482::test
