/*
 * Turns the bytes of a text file into UTF-16 lines and back. On loading, the byte-order mark picks
 * the decoder, the decoded text is cut at its first NUL, and the rest is split at line breaks.
 * Saving runs the other way: the lines are joined with CR LF, encoded, and handed to the
 * platform's atomic write. Exceptions from these steps pass up to the three noexcept functions,
 * which turn them into a status.
 */
#include "util/textfile.h"

#include <array>

#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482 {

namespace {

struct ByteOrderMark {
  std::string_view bytes;
  TextEncoding encoding;
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// No mark is a prefix of another, so the order of the entries does not affect the match.
constexpr std::array<ByteOrderMark, 3> kMarks = {{
    {kUtf8Mark, TextEncoding::Utf8Bom},
    {"\xFF\xFE", TextEncoding::Utf16LE},
    {"\xFE\xFF", TextEncoding::Utf16BE},
}};

// What the whole-file functions catch: all that can throw below is an allocation,
// with std::bad_alloc or, for a size beyond any memory, std::length_error.
TextFileContent OutOfMemory() noexcept {
  // Starts from a fresh object, so lines cut before the failure are not returned.
  TextFileContent content;
  content.status = TextFileStatus::OutOfMemory;
  return content;
}

// DecodeTextLines without its catch: the whole-file functions catch once, around it.
TextFileContent CutLines(std::string_view bytes) {
  TextFileContent content;
  const std::u16string decoded = DecodeText(bytes, &content.encoding);
  // A view into decoded, which must stay alive and unchanged until the last line is copied out.
  std::u16string_view text = decoded;
  const size_t nul = text.find(static_cast<char16_t>(kTextEnd));
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);

  size_t start = 0;
  const size_t size = text.size();
  // "a\r\n\nb" gives "a", "" and "b": start goes 0, 3, 4, then 6, one past the size of 5, which is
  // why the test is < and not !=.
  while (start < size) {
    size_t end = start;
    while (end < size && !IsLineBreak(text[end])) ++end;
    content.lines.emplace_back(text.substr(start, end - start));
    if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') {
      start = end + 2;
    } else {
      start = end + 1;
    }
  }
  content.status = TextFileStatus::Ok;
  return content;
}

}  // namespace

size_t FindEncoding(std::string_view bytes, TextEncoding& encoding) noexcept {
  for (const ByteOrderMark& mark : kMarks) {
    if (bytes.starts_with(mark.bytes)) {
      encoding = mark.encoding;
      return mark.bytes.size();
    }
  }
  encoding = TextEncoding::Ansi;
  return 0;
}

std::u16string DecodeBytes(std::string_view bytes, TextEncoding encoding) {
  std::u16string out;
  DecodeBytes(bytes, encoding, out);
  return out;
}

void DecodeBytes(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return Utf8ToUtf16(bytes, out);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      return DecodeUtf16(bytes, encoding == TextEncoding::Utf16BE, out);
    case TextEncoding::Ansi:
      break;
  }
  platform::DecodeAnsi(bytes, out);
}

std::u16string DecodeText(std::string_view bytes, TextEncoding* found) {
  TextEncoding encoding = TextEncoding::Ansi;
  bytes.remove_prefix(FindEncoding(bytes, encoding));
  if (found != nullptr) *found = encoding;
  return DecodeBytes(bytes, encoding);
}

std::string EncodeTextLines(const std::vector<std::u16string>& lines, bool utf8Bom) {
  std::string out;
  if (utf8Bom) {
    // The mark is written once, ahead of the lines, so an empty list still gives a three-byte file
    // here but an empty one in the ANSI branch.
    out = kUtf8Mark;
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

TextFileContent DecodeTextLines(std::string_view bytes) noexcept {
  try {
    return CutLines(bytes);
  } catch (...) {
    return OutOfMemory();
  }
}

TextFileContent LoadTextFile(std::u16string_view path) noexcept {
  try {
    std::string bytes;
    // A default TextFileContent already carries CannotRead and no lines.
    if (!platform::ReadWholeFile(path, bytes)) return {};
    return CutLines(bytes);
  } catch (...) {
    return OutOfMemory();
  }
}

TextFileStatus SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                            bool utf8Bom) noexcept {
  try {
    // The whole text is encoded before the write is called, so running out of memory while
    // encoding leaves the target untouched.
    return platform::WriteFileAtomic(path, EncodeTextLines(lines, utf8Bom))
               ? TextFileStatus::Ok
               : TextFileStatus::CannotWrite;
  } catch (...) {
    return TextFileStatus::OutOfMemory;
  }
}

}  // namespace k482
