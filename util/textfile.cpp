#include "util/textfile.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482 {

const char16_t* LineStop(const char16_t* p, const char16_t* const end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n');
  const __m128i textEnd = _mm_set1_epi16(static_cast<short>(kTextEnd));
  for (; end - p >= 8; p += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                     _mm_cmpeq_epi16(units, textEnd));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return p + __builtin_ctz(mask) / 2;
  }
#endif
  while (p < end && !IsLineBreak(*p) && *p != kTextEnd) ++p;
  return p;
}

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
  ForEachLine(decoded, [&](std::u16string_view line) { content.lines.emplace_back(line); });
  content.status = TextFileStatus::Ok;
  return content;
}

}  // namespace

std::optional<TUnitRule> ByteRuleOf(TextEncoding encoding) noexcept {
  switch (encoding) {
    case TextEncoding::Utf8Bom:
      return TUnitRule();  // the decoder takes no ASCII byte into a character
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      return std::nullopt;
    case TextEncoding::Ansi:
      break;
  }
  const platform::AnsiBytes& ansi = platform::AnsiByteRule();
  switch (ansi.rule) {
    case platform::AnsiBytes::Rule::kEachByte:
      return TUnitRule();
    case platform::AnsiBytes::Rule::kLeadPairs:
      return TUnitRule(ansi.lead);
    case platform::AnsiBytes::Rule::kDecodeFirst:
      break;
  }
  return std::nullopt;
}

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
