#include "exchange/fields.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>

#include "util/digits.h"

namespace k482 {

namespace {

// Reads the digits from s[i] on into mantissa, four units at a time where four
// digits stand together (on little-endian machines), and counts them; i ends past
// the last digit. Past 19 digits the mantissa wraps, which the caller refuses.
void ReadDigits(std::u16string_view s, size_t& i, uint64_t& mantissa, int32_t& digits) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= s.size(); i += 4, digits += 4) {
      uint64_t four;
      std::memcpy(&four, s.data() + i, sizeof four);
      // Each 16-bit lane less '0': a lane that held a digit is 0..9, any other lane
      // (below '0' it also borrows from the next) has a bit of 0xFF80 set, alone or
      // once 0x76 is added.
      const uint64_t v = four - 0x0030003000300030u;
      if ((((v + 0x0076007600760076u) | v) & 0xFF80FF80FF80FF80u) != 0) break;
      // d0 d1 d2 d3 (d0 lowest): pairs d0 * 10 + d1 and d2 * 10 + d3, then the four.
      const uint64_t pairs = (v * 10 + (v >> 16)) & 0x0000FFFF0000FFFFu;
      mantissa = mantissa * 10000 + (pairs & 0xFFFF) * 100 + (pairs >> 32);
    }
  }
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) mantissa = mantissa * 10 + DigitValue(s[i]);
}

}  // namespace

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
  ReadDigits(s, i, mantissa, digits);
  if (i < size && s[i] == u'.') {
    const int32_t before = digits;
    ReadDigits(s, ++i, mantissa, digits);
    scale = before - digits;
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
  // Room for all that can follow, so that joining needs no test of its own; the
  // buffer keeps its size from line to line.
  const auto room = static_cast<size_t>(end - p);
  if (joined_.size() < room) joined_.resize(room);
  struct Sink {
    std::u16string_view* fields;
    char16_t* joined;
    size_t used = 0;
    int32_t current = 0;
    bool copied = false;  // the current field stands in joined

    void Keep(const char16_t* from, const char16_t* to) {
      std::u16string_view& field = fields[current];
      if (field.empty() && !copied) {
        field = std::u16string_view(from, static_cast<size_t>(to - from));
      } else if (!copied && field.data() + field.size() == from) {
        field = std::u16string_view(field.data(), field.size() + static_cast<size_t>(to - from));
      } else {
        if (!copied) {
          std::copy(field.begin(), field.end(), joined + used);
          field = std::u16string_view(joined + used, field.size());
          copied = true;
        }
        std::copy(from, to, joined + used + field.size());
        field = std::u16string_view(field.data(), field.size() + static_cast<size_t>(to - from));
      }
    }
    bool Split() {
      if (current == kMaxFields - 1) return false;
      if (copied) used += fields[current].size();
      fields[++current] = {};
      copied = false;
      return true;
    }
  } sink{fields_.data(), joined_.data()};
  fields_[0] = {};
  p = CutFields(p, end, sink);
  n_ = sink.current + 1;
  return p;
}

}  // namespace k482
