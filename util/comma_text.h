#pragma once
// The comma-text rules of a line, stated once for SplitFields and the spec lists:
// commas and blanks (every code unit from U+0001 to U+0020) separate fields, runs
// of blanks count as one separator and blanks around a comma belong to it; a field
// that starts with a double quote runs to the next lone double quote, a doubled one
// inside standing for one, or to the end of the text; a comma at the very end
// gives one more, empty, field; a NUL code unit ends the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace k482 {

// Splits lines by the rules above, handing each field over as a view: of the line
// itself where the field stands in it as it is, else of a buffer the splitter
// keeps (a quoted field with a doubled quote inside). A view is valid until the
// next field.
class TCommaSplitter {
 public:
  // Hands field after field to take(std::u16string_view) and returns the number of
  // fields; a take that returns false stops the splitting after that field (the
  // fields handed over are then counted). Memory running out (for a field with a
  // doubled quote) throws std::bad_alloc.
  template <typename Take>
  int32_t Split(std::u16string_view text, Take&& take) {
    const size_t nul = text.find(u'\0');
    return SplitCut(nul == std::u16string_view::npos ? text : text.substr(0, nul), take);
  }
  // The same for a text already cut at its first NUL: one that holds none.
  template <typename Take>
  int32_t SplitCut(std::u16string_view text, Take&& take) {
    const auto hand = [&](std::u16string_view field) {
      if constexpr (std::is_same_v<decltype(take(field)), bool>) {
        return take(field);
      } else {
        take(field);
        return true;
      }
    };
    const size_t size = text.size();
    const auto isBlank = [](char16_t c) { return c >= 1 && c <= 32; };
    const auto skipBlanks = [&](size_t i) {
      while (i < size && isBlank(text[i])) ++i;
      return i;
    };
    int32_t count = 0;
    size_t i = skipBlanks(0);
    // Every pass consumes at least one code unit: a quoted field its quote, an
    // unquoted field one unit or, when empty, the comma it stands before.
    while (i < size) {
      if (text[i] == u'"') {
        size_t start = ++i;
        bool doubled = false;
        for (; (i = FindQuote(text, i)) < size; ++i) {
          if (i + 1 == size || text[i + 1] != u'"') break;  // the closing quote
          if (!doubled) unquoted_.clear();
          unquoted_.append(text.substr(start, i + 1 - start));  // up to and with one quote
          doubled = true;
          start = ++i + 1;
        }
        const std::u16string_view piece = text.substr(start, i - start);
        if (i < size) ++i;  // past the closing quote
        if (doubled) unquoted_.append(piece);
        ++count;
        if (!hand(doubled ? std::u16string_view(unquoted_) : piece)) return count;
      } else {
        const size_t start = i;
        i = FindFieldEnd(text, i);
        ++count;
        if (!hand(text.substr(start, i - start))) return count;
      }
      i = skipBlanks(i);
      if (i < size && text[i] == u',') {
        if (i + 1 == size) {
          ++count;
          hand(std::u16string_view());
        }
        i = skipBlanks(i + 1);
      }
    }
    return count;
  }

 private:
  // The first unit at or after i that is a double quote, or the text's size.
  static size_t FindQuote(std::u16string_view text, size_t i) {
#if defined(__SSE2__)
    for (const __m128i quote = _mm_set1_epi16('"'); text.size() - i >= 8; i += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, quote)));
      if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    while (i < text.size() && text[i] != u'"') ++i;
    return i;
  }
  // The first unit at or after i that ends an unquoted field: a comma or a blank
  // (U+0001 to U+0020), or the text's size.
  static size_t FindFieldEnd(std::u16string_view text, size_t i) {
#if defined(__SSE2__)
    // Blanks through the sign bit: a unit less one, flipped, is below 32 flipped
    // exactly when it is from 1 to 32.
    const __m128i comma = _mm_set1_epi16(',');
    const __m128i one = _mm_set1_epi16(1);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i blanksEnd = _mm_set1_epi16(static_cast<short>(32 ^ 0x8000));
    for (; text.size() - i >= 8; i += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i blank =
          _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(units, one), flip), blanksEnd);
      const __m128i end = _mm_or_si128(blank, _mm_cmpeq_epi16(units, comma));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(end));
      if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    while (i < text.size() && text[i] != u',' && !(text[i] >= 1 && text[i] <= 32)) ++i;
    return i;
  }

  std::u16string unquoted_;
};

}  // namespace k482
