#include "exchange/fields.h"

#include <cfloat>

#include "util/digits.h"

namespace k482 {

double ReadFloat(std::u16string_view s) {
  // A decimal whose digits, read as an integer, stay below 2^53 and that has at
  // most 22 of them after the point is the quotient of two doubles that hold their
  // values exactly: the digits and a power of ten up to 10^22. One division in
  // double arithmetic rounds it to the nearest double, which is what TextToFloat
  // gives. Longer numbers, and arithmetic carried in a wider type, go to
  // TextToFloat itself.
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

const char16_t* TLineFields::Cut(const char16_t* p, const char16_t* end) {
  // Room for all that can follow, so that no unit needs a test of its own; the
  // buffer keeps its size from line to line.
  const auto room = static_cast<size_t>(end - p);
  if (text_.size() < room) text_.resize(room);
  struct Sink {
    char16_t* out;
    size_t* start;
    size_t length = 0;
    int32_t current = 0;

    void Keep(char16_t c) { out[length++] = c; }
    bool Split() {
      if (current == kMaxFields - 1) return false;
      start[++current] = length;
      return true;
    }
  } sink{text_.data(), start_.data()};
  start_[0] = 0;
  p = CutFields(p, end, sink);
  n_ = sink.current + 1;
  start_[n_] = sink.length;
  return p;
}

}  // namespace k482
