#include "exchange/fields.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>

#include "util/digits.h"

namespace k482 {

namespace {

// Reads the digits from s[i] on into mantissa and counts them; i ends past the last
// digit. Where several digits stand together they are read at once on
// little-endian machines: eight bytes, or four UTF-16 units. Past 19 digits the
// mantissa wraps, which the caller refuses.
template <typename Unit>
void ReadDigits(std::basic_string_view<Unit> s, size_t& i, uint64_t& mantissa, int32_t& digits) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr size_t kAtOnce = 8 / sizeof(Unit);
    for (; i + kAtOnce <= s.size(); i += kAtOnce, digits += kAtOnce) {
      uint64_t lanes;
      std::memcpy(&lanes, s.data() + i, sizeof lanes);
      if constexpr (sizeof(Unit) == 1) {
        // Each byte less '0': a byte that held a digit is 0..9, any other byte (below
        // '0' it also borrows from the next) has its top bit set, alone or once 0x76
        // is added.
        const uint64_t v = lanes - 0x3030303030303030u;
        if ((((v + 0x7676767676767676u) | v) & 0x8080808080808080u) != 0) break;
        // d0 .. d7 (d0 lowest): pairs, then fours, then the eight.
        uint64_t x = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
        x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFu;
        x = (x * 10000 + (x >> 32)) & 0xFFFFFFFFu;
        mantissa = mantissa * 100000000 + x;
      } else {
        // The same in 16-bit lanes, four digits.
        const uint64_t v = lanes - 0x0030003000300030u;
        if ((((v + 0x0076007600760076u) | v) & 0xFF80FF80FF80FF80u) != 0) break;
        const uint64_t pairs = (v * 10 + (v >> 16)) & 0x0000FFFF0000FFFFu;
        mantissa = mantissa * 10000 + (pairs & 0xFFFF) * 100 + (pairs >> 32);
      }
    }
  }
  for (; i < s.size() && IsDigit(static_cast<char16_t>(UnitCode(s[i]))); ++i, ++digits) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(UnitCode(s[i]) - '0');
  }
}

template <typename Unit>
double ReadFloatOf(std::basic_string_view<Unit> s) {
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
  if (size > 0 && (s[0] == Unit('-') || s[0] == Unit('+'))) {
    negative = s[0] == Unit('-');
    i = 1;
  }
  uint64_t mantissa = 0;
  int32_t digits = 0;
  int32_t scale = 0;
  ReadDigits(s, i, mantissa, digits);
  if (i < size && s[i] == Unit('.')) {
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

// Eight bytes from p, the first in the lowest byte.
uint64_t Load8(const char* p) {
  uint64_t eight;
  std::memcpy(&eight, p, sizeof eight);
  return eight;
}

// How many of the bytes of `eight` (the first lowest), less '0' each, are digits
// from the first on: the bytes up to the first that is none (see ReadDigits).
int32_t DigitRun(uint64_t lessZeros) {
  const uint64_t other = ((lessZeros + 0x7676767676767676u) | lessZeros) & 0x8080808080808080u;
  return other == 0 ? 8 : std::countr_zero(other) / 8;
}

// The value of the first `count` (0 .. 8) digits of lessZeros, the first the most
// significant: moved up so that the digits end at the top byte, zeros below.
uint64_t DigitsValue(uint64_t lessZeros, int32_t count) {
  const uint64_t keep = count == 0 ? 0 : ~uint64_t{0};
  uint64_t x = (lessZeros << ((64 - 8 * count) & 63)) & keep;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFu;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFu;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFu;
}

// Bytes read from a number's start by ScanPlainFloat at most.
constexpr ptrdiff_t kPlainFloatReach = 32;

// The usual number of a line of bytes at p - an optional sign, up to seven digits,
// and a point with up to fifteen digits after it, below 2^53 as an integer - read
// eight bytes at a time without a branch per digit or on the sign: its value, and
// where it ends (at the first byte that is no part of it). Null for any other text,
// which ReadFloatOf reads. The caller vouches that kPlainFloatReach bytes from p
// can be read.
const char* ScanPlainFloat(const char* p, double& value) {
  static constexpr std::array<double, 17> kPowers = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  static constexpr std::array<uint64_t, 9> kTens = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
  constexpr uint64_t kExactBelow = uint64_t{1} << 53;
  constexpr uint64_t kZeros = 0x3030303030303030u;
  if constexpr (FLT_EVAL_METHOD != 0 || std::endian::native != std::endian::little) {
    return nullptr;
  }
  const bool negative = *p == '-';
  p += negative || *p == '+' ? 1 : 0;
  const uint64_t whole = Load8(p) - kZeros;
  const int32_t wholeDigits = DigitRun(whole);
  if (wholeDigits == 8) return nullptr;
  p += wholeDigits;
  const bool point = *p == '.';
  p += point ? 1 : 0;
  const uint64_t first = Load8(p) - kZeros;
  const int32_t fraction = point ? DigitRun(first) : 0;
  if (wholeDigits + fraction == 0) return nullptr;
  uint64_t mantissa;
  int32_t more = 0;
  if (wholeDigits + fraction <= 8) {
    // Most numbers: the digits before and after the point side by side in one word,
    // read at once.
    const uint64_t wholeBytes = wholeDigits == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * wholeDigits);
    mantissa =
        DigitsValue((whole & wholeBytes) | first << (8 * wholeDigits), wholeDigits + fraction);
  } else {
    mantissa = DigitsValue(whole, wholeDigits) * kTens[fraction] + DigitsValue(first, fraction);
    if (fraction == 8) {
      const uint64_t second = Load8(p + 8) - kZeros;
      more = DigitRun(second);
      // At most 7 + 8 + 7 digits: more than 19 could wrap the mantissa.
      if (more == 8 || wholeDigits + fraction + more > 19) return nullptr;
      mantissa = mantissa * kTens[more] + DigitsValue(second, more);
    }
  }
  if (mantissa >= kExactBelow) return nullptr;
  const double magnitude = static_cast<double>(mantissa) / kPowers[fraction + more];
  value = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) | static_cast<uint64_t>(negative)
                                                                         << 63);
  return p + fraction + more;
}

}  // namespace

double ReadFloat(std::u16string_view s) {
  return ReadFloatOf(s);
}

double ReadFloat(std::string_view s) {
  return ReadFloatOf(s);
}

namespace {

// Whether exactly `count` bits of x are set (baseline x86-64 has no instruction
// that counts them; a handful are cleared one by one instead).
constexpr bool HasBits(uint32_t x, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    if (x == 0) return false;
    x &= x - 1;
  }
  return x == 0;
}

// The bytes that CutQuotedLine takes in a field: plain ASCII.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> plain{};
  for (unsigned c = 0; c < 0x80; ++c) plain[c] = fields_detail::IsPlain(c);
  return plain;
}();

}  // namespace

const char* CutQuotedLine(const char* p, const char* end, int32_t before, const TUnitRule& rule,
                          std::string_view& place) {
  const char* q = nullptr;  // the blank before the quote mark
#if defined(__SSE2__)
  // Most such lines have their quote mark within 32 bytes: the fields before it are
  // then checked at once from masks of those bytes (bit i for p[i]).
  if (end - p >= 32) {
    uint32_t blank = 0, quote = 0, plain = 0;
    for (int part = 0; part < 2; ++part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
      const __m128i isQuote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
      const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(' ')),
                                              _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
      const __m128i isPlain =
          _mm_andnot_si128(_mm_or_si128(isQuote, _mm_cmpeq_epi8(v, _mm_set1_epi8('='))), printable);
      const auto mask = [&](__m128i m) {
        return static_cast<uint32_t>(_mm_movemask_epi8(m)) << (16 * part);
      };
      blank |= mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
      quote |= mask(isQuote);
      plain |= mask(isPlain);
    }
    if (quote == 0) return nullptr;
    const int32_t at = std::countr_zero(quote);
    const uint32_t ahead = (uint32_t{1} << at) - 1;
    const uint32_t blanks = blank & ahead;
    // Plain bytes and single blanks before the quote mark: the first blank after the
    // keyword's two units, the last right before the quote mark, as many as fields.
    if (at < 3 || ((plain | blank) & ahead) != ahead || (blanks & (blanks << 1)) != 0 ||
        (blanks & 0b111) != 0b100 || (blanks >> (at - 1)) != 1 || !HasBits(blanks, before + 1)) {
      return nullptr;
    }
    q = p + at - 1;
  }
#endif
  if (q == nullptr) {
    if (end - p < 3 || !kPlainAscii[UnitCode(p[0])] || !kPlainAscii[UnitCode(p[1])]) return nullptr;
    q = p + 2;
    for (int32_t k = 0; k < before; ++k) {
      if (q == end || *q != ' ') return nullptr;
      const char* const field = ++q;
      while (q < end && kPlainAscii[UnitCode(*q)]) ++q;
      if (q == field) return nullptr;
    }
    if (end - q < 2 || q[0] != ' ' || q[1] != '"') return nullptr;
  }
  const char* const rest = q + 2;
  const char* const lineEnd = fields_detail::SkipText(rest, end);
  // A control character inside, or the end of the text without a line end: the
  // general cutting decides.
  if (lineEnd == end || !IsLineEnd(UnitCode(*lineEnd)) || rule.Joined(rest, lineEnd)) {
    return nullptr;
  }
  place = std::string_view(q + 1, static_cast<size_t>(lineEnd - (q + 1)));
  return lineEnd;
}

template <typename Unit>
double TLineFieldsOf<Unit>::F(int32_t k) const {
  const View field = (*this)[k];
  if constexpr (sizeof(Unit) == 1) {
    // A field that stands in the text, far enough from its end, is read eight bytes
    // at a time.
    if (!field.empty() && !Joined(k) && textEnd_ - field.data() >= kPlainFloatReach) {
      double value = 0.0;
      if (ScanPlainFloat(field.data(), value) == field.data() + field.size()) return value;
    }
  }
  return ReadFloat(field);
}

template <typename Unit>
const Unit* TLineFieldsOf<Unit>::Cut(const Unit* p, const Unit* end) {
  textEnd_ = end;
  if constexpr (sizeof(Unit) == 1) {
    if (CutPlain(p, end)) return lineEnd_;
  }
  // Room for all that can follow, so that joining needs no test of its own; the
  // buffer keeps its size from line to line.
  const auto room = static_cast<size_t>(end - p);
  if (joined_.size() < room) joined_.resize(room);
  struct Sink {
    View* fields;
    const Unit** begins;
    Unit* joined;
    size_t used = 0;
    int32_t current = 0;
    bool copied = false;  // the current field stands in joined

    void Keep(const Unit* from, const Unit* to) {
      View& field = fields[current];
      if (field.empty() && !copied) {
        field = View(from, static_cast<size_t>(to - from));
      } else if (!copied && field.data() + field.size() == from) {
        field = View(field.data(), field.size() + static_cast<size_t>(to - from));
      } else {
        if (!copied) {
          std::copy(field.begin(), field.end(), joined + used);
          field = View(joined + used, field.size());
          copied = true;
        }
        std::copy(from, to, joined + used + field.size());
        field = View(field.data(), field.size() + static_cast<size_t>(to - from));
      }
    }
    bool Split(const Unit* at) {
      if (current == kMaxFields - 1) return false;
      if (copied) used += fields[current].size();
      fields[++current] = {};
      begins[current] = at + 1;
      copied = false;
      return true;
    }
  } sink{fields_.data(), begins_.data(), joined_.data()};
  fields_[0] = {};
  begins_[0] = p;
  line_ = p;
  lineEnd_ = CutFields(p, end, sink, rule_);
  n_ = sink.current + 1;
  return lineEnd_;
}

template <typename Unit>
bool TLineFieldsOf<Unit>::CutPlain(const Unit* p, const Unit* end) {
  if constexpr (sizeof(Unit) != 1) {
    return false;
  } else {
#if defined(__SSE2__)
    // The usual line: shorter than the window, ASCII and plain up to its first quote
    // mark or equals sign if it has one, no control character but tabs before its
    // line end. Its fields are then the runs of non-blanks, and, from a quote mark or
    // equals sign on, the rest of the line, found from masks of the window's bytes
    // (bit i for p[i]).
    constexpr ptrdiff_t kWindow = 64;
    if (end - p < kWindow) return false;
    uint64_t blank = 0, tab = 0, lineEnd = 0, control = 0, quoteOrEquals = 0, high = 0;
    const auto classify = [&](int part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
      const auto mask = [&](__m128i m) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << (16 * part);
      };
      const __m128i isTab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
      const __m128i isBlank = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), isTab);
      const __m128i isEnd = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                         _mm_cmpeq_epi8(v, _mm_setzero_si128()));
      const __m128i below = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)),
                                          _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
      blank |= mask(isBlank);
      tab |= mask(isTab);
      lineEnd |= mask(isEnd);
      control |= mask(below);
      quoteOrEquals |= mask(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
      high |= mask(v);
    };
    // Most lines end within the first half of the window.
    classify(0);
    classify(1);
    if (lineEnd == 0) {
      classify(2);
      classify(3);
    }
    control &= ~blank & ~lineEnd;
    if (lineEnd == 0) return false;
    const int32_t e = std::countr_zero(lineEnd);
    const uint64_t inLine = (uint64_t{1} << e) - 1;
    const uint64_t quotes = quoteOrEquals & inLine;
    // Fields are split up to q: the first quote mark or equals sign, else the end.
    const int32_t q = quotes != 0 ? std::countr_zero(quotes) : e;
    const uint64_t split = (uint64_t{1} << q) - 1;
    // Once splitting is off a tab is a control character like the others, dropped.
    if ((control & inLine) != 0 || (tab & inLine & ~split) != 0 || (high & split) != 0) {
      return false;
    }
    if (quotes != 0 && rule_.Joined(p + q + 1, p + e)) return false;  // the end is no line end

    const uint64_t words = ~blank & split;
    uint64_t starts = words & ~(words << 1);
    uint64_t ends = (words << 1) & ~words;  // bit i: a field ends before p[i]
    int32_t n = 0;
    const Unit* fieldEnd = nullptr;  // of the last field
    begins_[0] = p;
    for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
      const int32_t from = std::countr_zero(starts);
      const int32_t to = std::countr_zero(ends);
      if (n > 0) begins_[n] = fieldEnd + 1;
      fields_[n++] = View(p + from, static_cast<size_t>(to - from));
      fieldEnd = p + to;
    }
    if (quotes != 0) {
      const Unit* rest = p + q;
      if (fieldEnd == rest) {
        // Inside the last field: an equals sign is kept and the field runs on; a
        // quote mark dropped there leaves the field in two pieces.
        if (*rest == '"') return false;
        View& last = fields_[n - 1];
        last = View(last.data(), static_cast<size_t>(e - (last.data() - p)));
      } else {
        if (n > 0) begins_[n] = fieldEnd + 1;
        if (*rest == '"') ++rest;
        fields_[n++] = View(rest, static_cast<size_t>(p + e - rest));
      }
    } else if (n == 0 || fieldEnd < p + e) {
      // Blanks at the end open one more, empty, field; a line of blanks has one.
      if (n > 0) begins_[n] = fieldEnd + 1;
      fields_[n++] = View();
    }
    line_ = p;
    lineEnd_ = p + e;
    n_ = n;
    return true;
#else
    (void)p;
    (void)end;
    return false;
#endif
  }
}

void FirstFieldInto(std::u16string_view text, std::u16string& out) {
  struct First {
    std::u16string& out;
    void Keep(const char16_t* from, const char16_t* to) { out.append(from, to); }
    bool Split(const char16_t*) { return false; }
  } first{out};
  out.clear();
  CutFields(text.data(), text.data() + text.size(), first);
}

void DecodeFieldInto(const TByteFields& f, int32_t k, TextEncoding encoding, std::u16string& out) {
  if (f.Joined(k)) {
    FirstFieldInto(DecodeBytes(f.Place(k), encoding), out);
  } else {
    DecodeBytes(f[k], encoding, out);
  }
}

template class TLineFieldsOf<char16_t>;
template class TLineFieldsOf<char>;

}  // namespace k482
