#include "exchange/fields.h"

#include "util/digits.h"

namespace k482 {

namespace {

// Where a line of the exchange file ends: at CR or LF, and at a NUL character,
// which ends the text.
constexpr bool IsLineEnd(char16_t c) {
  return c == u'\r' || c == u'\n' || c == u'\0';
}

}  // namespace

double ReadFloat(std::u16string_view s) {
  // The digits are accumulated, then scaled by the power of ten in extended
  // precision, as TextToFloat does; without its general checks. Up to 19 digits
  // the accumulated value and 10^19 are exact in extended precision, so both ways
  // give the same bits.
  static constexpr std::array<long double, 20> kPowers = {
      1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
      1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  size_t i = 0;
  const size_t size = s.size();
  bool negative = false;
  if (size > 0 && (s[0] == u'-' || s[0] == u'+')) {
    negative = s[0] == u'-';
    i = 1;
  }
  uint64_t mantissa = 0;
  int32_t digits = 0;
  int32_t scale = 0;
  for (; i < size && IsDigit(s[i]); ++i, ++digits) mantissa = mantissa * 10 + DigitValue(s[i]);
  if (i < size && s[i] == u'.') {
    for (++i; i < size && IsDigit(s[i]); ++i, ++digits, --scale) {
      mantissa = mantissa * 10 + DigitValue(s[i]);
    }
  }
  if (i != size || digits == 0 || digits > 19) return TextToFloat(s);
  long double value = static_cast<long double>(mantissa);
  if (value != 0.0L && scale < 0) value /= kPowers[-scale];
  if (negative) value = -value;
  return static_cast<double>(value);
}

void TLineFields::CutLine(const char16_t* p, const char16_t* end) {
  Cut<false>(p, end);
}

const char16_t* TLineFields::CutNextLine(const char16_t* p, const char16_t* end) {
  return Cut<true>(p, end);
}

template <bool kStopAtBreak>
const char16_t* TLineFields::Cut(const char16_t* p, const char16_t* const end) {
  // Room for all that can follow, so that no unit needs a test of its own; the
  // buffer keeps its size from line to line.
  const auto room = static_cast<size_t>(end - p);
  if (text_.size() < room) text_.resize(room);
  char16_t* const out = text_.data();
  size_t length = 0;
  int32_t current = 0;
  start_[0] = 0;
  // Splitting fields: most units are neither blank, quote mark, equals sign nor
  // control character and are simply kept.
  bool splitting = true;
  for (; p < end; ++p) {
    const char16_t c = *p;
    if (c > u' ' && c != u'"' && c != u'=') {
      out[length++] = c;
    } else if (c == u' ' || c == u'\t') {
      if (length == start_[current]) continue;  // runs of blanks count as one
      if (current == kMaxFields - 1) {
        // Fields past the last one are dropped with the rest of the line.
        if (kStopAtBreak) {
          while (p < end && !IsLineEnd(*p)) ++p;
        }
        return Finish(current, length, p);
      }
      start_[++current] = length;
    } else if (c == u'"' || c == u'=') {
      if (c == u'=') out[length++] = c;
      ++p;
      splitting = false;
      break;
    } else if (kStopAtBreak && IsLineEnd(c)) {
      break;
    }
  }
  // The rest of the line is the current field, control characters left out.
  for (; !splitting && p < end; ++p) {
    const char16_t c = *p;
    if (c >= u' ') {
      out[length++] = c;
    } else if (kStopAtBreak && IsLineEnd(c)) {
      break;
    }
  }
  return Finish(current, length, p);
}

const char16_t* TLineFields::Finish(int32_t current, size_t length, const char16_t* p) {
  n_ = current + 1;
  start_[n_] = length;
  return p;
}

}  // namespace k482
