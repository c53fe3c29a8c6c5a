#include "util/textfile.h"

#include <new>

#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482 {

namespace {


bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

std::u16string DecodeText(std::string_view bytes, TextEncoding* found) {
  TextEncoding encoding = TextEncoding::Ansi;
  std::u16string text;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    encoding = TextEncoding::Utf8Bom;
    text = Utf8ToUtf16(bytes.substr(3));
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    encoding = TextEncoding::Utf16LE;
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    encoding = TextEncoding::Utf16BE;
    text = DecodeUtf16(bytes.substr(2), true);
  } else {
    text = platform::DecodeAnsi(bytes);
  }
  if (found != nullptr) *found = encoding;
  return text;
}

TextFileContent DecodeTextLines(std::string_view bytes) {
  TextFileContent content;
  content.ok = true;
  try {
    const std::u16string decoded = DecodeText(bytes, &content.encoding);
    std::u16string_view text = decoded;
    const size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos) text = text.substr(0, nul);

    size_t start = 0;
    const size_t size = text.size();
    while (start < size) {
      size_t end = start;
      while (end < size && text[end] != u'\r' && text[end] != u'\n') ++end;
      content.lines.emplace_back(text.substr(start, end - start));
      if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') {
        start = end + 2;
      } else {
        start = end + 1;
      }
    }
  } catch (const std::bad_alloc&) {
    content.ok = false;
    content.lines.clear();
  }
  return content;
}

TextFileContent LoadTextFile(std::u16string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  return DecodeTextLines(bytes);
}

std::string EncodeTextLines(const std::vector<std::u16string>& lines, bool utf8Bom) {
  std::string out;
  if (utf8Bom) {
    out = "\xEF\xBB\xBF";
    for (const auto& line : lines) {
      out += Utf16ToUtf8(line);
      out += "\r\n";
    }
  } else {
    for (const auto& line : lines) {
      out += platform::EncodeAnsi(line);
      out += "\r\n";
    }
  }
  return out;
}

bool SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                  bool utf8Bom) {
  try {
    return platform::WriteFileAtomic(path, EncodeTextLines(lines, utf8Bom));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace k482
