#pragma once
// Cutting a line of the exchange file into fields, and reading numbers from them.
//
// The rules of a line, stated here once: a line ends at a line break (CR or LF) or
// where a NUL unit ends the text (util/textfile.h). Blanks (and tabs) separate
// fields until the line's first quote mark or equals sign; from there on
// everything but control characters belongs to the current field. The quote mark
// itself is dropped, the equals sign kept. Other control characters are dropped
// anywhere. Every code unit that is not half-width is kept as it is, so a
// surrogate pair stays together. Runs of blanks count as one separator, blanks
// before the first field none; blanks at the end of a line open one more, empty,
// field. The rules hold alike for UTF-16 units and for the bytes of code page 932
// and UTF-8 read from the start of a line: a blank, tab, quote mark, equals sign,
// CR, LF or NUL byte is a character of its own there, except right after a lead
// byte of code page 932, which the decoding joins with any byte but NUL into one
// character (see exchange/kind_counts.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

// TextToFloat's value, computed directly for the plain form that the host writes
// (a sign, digits below 2^53 as an integer, at most 22 of them after the point,
// no exponent); every
// other text goes to TextToFloat itself, which stays the reference: the two give
// the same bits for every text, and neither depends on the width of long double.
double ReadFloat(std::u16string_view s);

// A blank separates fields.
constexpr bool IsBlank(uint32_t c) {
  return c == ' ' || c == '\t';
}

// Where a line ends: a line break, or the end of the whole text.
constexpr bool IsLineEnd(uint32_t c) {
  return IsLineBreak(c) || c == kTextEnd;
}

namespace fields_detail {

// Whether a unit is kept in a field while fields are split: neither blank, quote
// mark, equals sign nor control character.
constexpr bool IsPlain(uint32_t c) {
  return c > ' ' && c != '"' && c != '=';
}

// The first unit at or after p that is not plain (or end). Eight UTF-16 units or
// sixteen bytes at a time where SSE2 is there; unit by unit for the rest.
template <typename Unit>
const Unit* SkipPlain(const Unit* p, const Unit* const end) {
#if defined(__SSE2__)
  constexpr size_t kStep = 16 / sizeof(Unit);
  if constexpr (sizeof(Unit) == 2) {
    // Unsigned comparison through the sign bit.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i blankFlipped = _mm_set1_epi16(static_cast<short>(0x8020));
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i equals = _mm_set1_epi16('=');
    for (; end - p >= static_cast<ptrdiff_t>(kStep); p += kStep) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i plain = _mm_cmpgt_epi16(_mm_xor_si128(v, flip), blankFlipped);
      const __m128i other = _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, equals));
      const auto stop = static_cast<uint32_t>(_mm_movemask_epi8(
                            _mm_andnot_si128(_mm_andnot_si128(other, plain), _mm_set1_epi8(-1)))) &
                        0xFFFF;
      if (stop != 0) return p + __builtin_ctz(stop) / 2;
    }
  }
#endif
  while (p < end && IsPlain(UnitCode(*p))) ++p;
  return p;
}

// The first unit at or after p that is a control character (or end).
template <typename Unit>
const Unit* SkipText(const Unit* p, const Unit* const end) {
  while (p < end && UnitCode(*p) >= ' ') ++p;
  return p;
}

}  // namespace fields_detail

// Cuts the line that starts at p, by the rules above, into sink's fields; returns
// where it ended: at a line break or NUL unit, or at end. The one cutting of a line,
// for every reading of the file. Sink offers Keep(from, to), which adds the units
// [from, to) to the current field, and Split(), which starts the next field and is
// false when no further field is taken (the rest of the line is then dropped).
template <typename Unit, typename Sink>
const Unit* CutFields(const Unit* p, const Unit* const end, Sink& sink) {
  using namespace fields_detail;
  bool empty = true;  // the current field holds nothing yet
  // Splitting fields: most units are plain and simply kept, in runs.
  while (p < end) {
    const Unit* const run = p;
    p = SkipPlain(p, end);
    if (p > run) {
      sink.Keep(run, p);
      empty = false;
      if (p == end) break;
    }
    const uint32_t c = UnitCode(*p);
    if (IsBlank(c)) {
      if (!empty) {  // runs of blanks count as one
        if (!sink.Split()) {
          while (p < end && !IsLineEnd(UnitCode(*p))) ++p;
          return p;
        }
        empty = true;
      }
      ++p;
    } else if (c == '"' || c == '=') {
      if (c == '=') sink.Keep(p, p + 1);
      // The rest of the line is the current field, control characters left out.
      for (++p; p < end; ++p) {
        const Unit* const text = p;
        p = SkipText(p, end);
        if (p > text) sink.Keep(text, p);
        if (p == end || IsLineEnd(UnitCode(*p))) break;
      }
      return p;
    } else if (IsLineEnd(c)) {
      break;
    } else {
      ++p;  // another control character, dropped
    }
  }
  return p;
}

// Cuts every line of [p, end) in turn into fields (whose Cut(p, end) cuts one, as
// CutFields does) and hands each line that holds a unit to take; false when a NUL
// unit ended the text before end. The one reading loop of the file's lines.
template <typename Unit, typename Fields, typename Take>
bool CutLines(const Unit* p, const Unit* const end, Fields& fields, Take&& take) {
  while (p < end) {
    const Unit* const lineEnd = fields.Cut(p, end);
    if (lineEnd > p) take(fields);
    if (lineEnd == end) break;
    if (UnitCode(*lineEnd) == kTextEnd) return false;
    p = lineEnd + 1;  // a CR LF pair reads as two breaks around an empty line
  }
  return true;
}

// One line cut into fields. A field is a view of the text it was cut from, valid as
// long as that text; a field that a dropped unit (a control character, the quote
// mark) splits into pieces is joined in a buffer reused from line to line.
class TLineFields {
 public:
  // Most fields a line is cut into; anything past the last field is dropped.
  static constexpr int32_t kMaxFields = 400;

  // Cuts the line that starts at p (as CutFields does) and returns where it ended.
  const char16_t* Cut(const char16_t* p, const char16_t* end);

  int32_t n() const { return n_; }  // the field count, at least 1
  // Field k; empty past the last field.
  std::u16string_view operator[](int32_t k) const {
    return k < n_ ? fields_[k] : std::u16string_view();
  }
  double F(int32_t k) const { return ReadFloat((*this)[k]); }
  int32_t I(int32_t k) const { return TextToInt((*this)[k]); }

 private:
  std::u16string joined_;
  std::array<std::u16string_view, kMaxFields> fields_{};
  int32_t n_ = 0;
};

}  // namespace k482
