#include "exchange/fields.h"

#include <cfloat>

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
  // A decimal whose digits, read as an integer, stay below 2^53 and that has at
  // most 22 after the point is the quotient of two doubles that hold their values
  // exactly: the digits and a power of ten up to 10^22. One division in double arithmetic rounds it
  // to the nearest double, which is what TextToFloat gives. Longer numbers, and arithmetic carried
  // in a wider type, go to TextToFloat itself.
  static constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t kExactBelow = uint64_t{1} << 53;
  if constexpr (FLT_EVAL_METHOD != 0) return TextToFloat(s);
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
  // At most 19 digits cannot overflow the mantissa.
  if (i != size || digits == 0 || digits > 19 || mantissa >= kExactBelow ||
      -scale >= static_cast<int32_t>(kPowers.size())) {
    return TextToFloat(s);
  }
  const double value = static_cast<double>(mantissa) / kPowers[-scale];
  return negative ? -value : value;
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
