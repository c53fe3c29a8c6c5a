#include "util/myfunc.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <type_traits>

#include "platform/platform.h"
#include "util/comma_text.h"
#include "util/digits.h"

namespace k482 {

namespace {

// A unit of either kind as the UTF-16 unit the digit tests take; a byte from 0x80
// on is no ASCII unit, and stays none.
template <typename Char>
constexpr char16_t Unit16(Char c) {
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
size_t SkipSpaces(std::basic_string_view<Char> text, size_t i) {
  while (i < text.size() && text[i] == Char(' ')) ++i;
  return i;
}

// Significant digits that TextToFloat hands on: rounding a decimal to the nearest
// double never needs more than 767 of them, and one more that stands for the rest.
constexpr size_t kKeptDigits = 800;

// The digits of a finite, non-zero |x| rounded half up to at most 15 significant
// digits, trailing zeros dropped: |x| = 0.d1 d2 ... dk * 10^exponent.
struct Digits {
  std::array<char, 15> d{};
  int count = 0;
  int exponent = 0;
};

constexpr int kSignificant = 15;

// Reads "d.ddddde[+-]xx" as written by std::to_chars in scientific form.
void ParseScientific(const char* first, const char* last, std::array<char, 800>& digits,
                     int& digitCount, int& sciExponent) {
  digitCount = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits[digitCount++] = *p;
  }
  sciExponent = 0;
  if (p != last) {
    ++p;  // 'e'
    std::from_chars(p + (*p == '+' ? 1 : 0), last, sciExponent);
  }
}

Digits RoundedDigits(double magnitude) {
  std::array<char, 800> buffer{};
  std::array<char, 800> digits{};
  int digitCount = 0;
  int sciExponent = 0;

  // For a normal double, a shortest round-trip form of at most 15 digits lies within
  // 1.2e-16 relative of the exact value, far below half a unit of the 15th digit: it
  // is the answer. Subnormals carry fewer bits and always take the long way.
  std::to_chars_result res{buffer.data(), std::errc()};
  if (magnitude >= std::numeric_limits<double>::min()) {
    res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                        std::chars_format::scientific);
    ParseScientific(buffer.data(), res.ptr, digits, digitCount, sciExponent);
  }
  if (digitCount == 0 || digitCount > kSignificant) {
    // 40 digits, correctly rounded: digits 1..16 equal the exact expansion's unless
    // a carry ran through digits 17..40, which leaves them all zero. Only then is the
    // full expansion needed (a double has at most 767 significant digits).
    res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                        std::chars_format::scientific, 39);
    ParseScientific(buffer.data(), res.ptr, digits, digitCount, sciExponent);
    bool tailZero = true;
    for (int i = kSignificant + 1; i < digitCount; ++i) tailZero = tailZero && digits[i] == '0';
    if (tailZero) {
      res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                          std::chars_format::scientific, 780);
      ParseScientific(buffer.data(), res.ptr, digits, digitCount, sciExponent);
    }
  }

  Digits out;
  out.exponent = sciExponent + 1;
  const int kept = digitCount < kSignificant ? digitCount : kSignificant;
  for (int i = 0; i < kept; ++i) out.d[i] = digits[i];
  out.count = kept;
  if (digitCount > kSignificant && digits[kSignificant] >= '5') {
    int i = kept - 1;
    while (i >= 0 && out.d[i] == '9') {
      out.d[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++out.d[i];
    } else {
      // 999...9 carried over: the value is 0.1 * 10^(exponent + 1).
      out.d[0] = '1';
      for (int j = 1; j < kept; ++j) out.d[j] = '0';
      ++out.exponent;
    }
  }
  while (out.count > 1 && out.d[out.count - 1] == '0') --out.count;
  return out;
}

void AppendDecimal(std::u16string& out, uint32_t value) {
  char buffer[16];
  auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  for (const char* p = buffer; p != res.ptr; ++p) out.push_back(static_cast<char16_t>(*p));
}

// The number readers on UTF-16 units and on the bytes of an ASCII-compatible text
// alike: only ASCII units take part in a number, so a text with any other unit (a
// byte from 0x80 on, too) reads as 0 either way.
template <typename Char>
int32_t IntOf(std::basic_string_view<Char> text) {
  size_t i = SkipSpaces(text, 0);
  if (i == text.size()) return 0;
  bool negative = false;
  if (text[i] == Char('+') || text[i] == Char('-')) {
    negative = text[i] == Char('-');
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == Char('$') || text[i] == Char('x') || text[i] == Char('X'))) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == Char('0') &&
             (text[i + 1] == Char('x') || text[i + 1] == Char('X'))) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return 0;  // no digits

  if (hex) {
    // Up to eight significant digits, read as a 32-bit pattern.
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
      const int32_t digit = HexDigitValue(Unit16(text[i]));
      if (digit < 0) return 0;
      value = value * 16 + static_cast<uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return 0;
    }
    uint32_t pattern = static_cast<uint32_t>(value);
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }

  // Decimal: the magnitude may reach 2^31 only for a negative value.
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(Unit16(text[i]))) return 0;
    value = value * 10 + static_cast<uint64_t>(DigitValue(Unit16(text[i])));
    if (value > limit) return 0;
  }
  const uint32_t magnitude = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

template <typename Char>
double FloatOf(std::basic_string_view<Char> text) {
  size_t i = SkipSpaces(text, 0);
  if (i == text.size()) return 0.0;
  bool negative = false;
  if (text[i] == Char('+') || text[i] == Char('-')) {
    negative = text[i] == Char('-');
    ++i;
  }
  // The value is digits * 10^scale. Leading zeros are dropped; of the digits past
  // the kept ones only whether one is not 0 counts (a 1 after the kept digits
  // stands for them), which is all the rounding to a double needs.
  std::array<char, kKeptDigits + 1 + 24> buffer;
  size_t count = 0;
  bool dropped = false;
  int64_t scale = 0;
  const auto take = [&](Char c) {
    if (count == 0 && c == Char('0')) return;
    if (count < kKeptDigits) {
      buffer[count++] = static_cast<char>(c);
    } else {
      ++scale;
      dropped = dropped || c != Char('0');
    }
  };
  for (; i < text.size() && IsDigit(Unit16(text[i])); ++i) take(text[i]);
  if (i < text.size() && text[i] == Char('.')) {
    for (++i; i < text.size() && IsDigit(Unit16(text[i])); ++i, --scale) take(text[i]);
  }
  if (i < text.size() && (text[i] == Char('e') || text[i] == Char('E'))) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
      negativeExponent = text[i] == Char('-');
      ++i;
    }
    if (i == text.size() || !IsDigit(Unit16(text[i]))) return 0.0;
    int64_t exponent = 0;
    for (; i < text.size() && IsDigit(Unit16(text[i])); ++i) {
      // Beyond any representable scale; kept bounded so the sum cannot overflow.
      if (exponent < 100000) exponent = exponent * 10 + DigitValue(Unit16(text[i]));
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (i != text.size()) return 0.0;
  if (count == 0) return negative ? -0.0 : 0.0;  // no digit, or zeros only
  if (dropped) {
    buffer[count++] = '1';
    --scale;
  }

  // std::from_chars rounds the decimal to the nearest double directly, with no
  // wider type in between: the same bits on every compiler.
  buffer[count] = 'e';
  char* const last =
      std::to_chars(buffer.data() + count + 1, buffer.data() + buffer.size(), scale).ptr;
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(buffer.data(), last, value);
  if (read.ec == std::errc::result_out_of_range) {
    // Too large is no usable number; too small is a zero of the text's sign.
    return static_cast<int64_t>(count) + scale > 0 || !negative ? 0.0 : -0.0;
  }
  if (read.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

}  // namespace

int32_t TextToInt(std::u16string_view text) {
  return IntOf(text);
}

int32_t TextToInt(std::string_view bytes) {
  return IntOf(bytes);
}

double TextToFloat(std::u16string_view text) {
  return FloatOf(text);
}

double TextToFloat(std::string_view bytes) {
  return FloatOf(bytes);
}

std::u16string IntToText(int32_t n) {
  std::u16string out;
  uint32_t magnitude = static_cast<uint32_t>(n);
  if (n < 0) {
    out.push_back(u'-');
    magnitude = 0u - magnitude;
  }
  AppendDecimal(out, magnitude);
  return out;
}

std::u16string FloatToText(double x) {
  if (x == 0.0) return u"0";
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x < 0 ? u"-INF" : u"INF";

  const Digits digits = RoundedDigits(std::fabs(x));
  const char16_t separator = platform::DecimalSeparator();
  const int k = digits.count;
  const int e = digits.exponent;
  std::u16string out;
  out.reserve(24);
  if (x < 0) out.push_back(u'-');
  if (e > 15 || e < -3) {
    out.push_back(static_cast<char16_t>(digits.d[0]));
    if (k > 1) {
      out.push_back(separator);
      for (int i = 1; i < k; ++i) out.push_back(static_cast<char16_t>(digits.d[i]));
    }
    out.push_back(u'E');
    const int shown = e - 1;
    if (shown < 0) out.push_back(u'-');
    AppendDecimal(out, static_cast<uint32_t>(shown < 0 ? -shown : shown));
  } else if (e <= 0) {
    out.push_back(u'0');
    out.push_back(separator);
    out.append(static_cast<size_t>(-e), u'0');
    for (int i = 0; i < k; ++i) out.push_back(static_cast<char16_t>(digits.d[i]));
  } else {
    for (int i = 0; i < e; ++i) out.push_back(i < k ? static_cast<char16_t>(digits.d[i]) : u'0');
    if (k > e) {
      out.push_back(separator);
      for (int i = e; i < k; ++i) out.push_back(static_cast<char16_t>(digits.d[i]));
    }
  }
  return out;
}

double PointDist(double x1, double y1, double x2, double y2) {
  const long double dx = static_cast<long double>(x2) - static_cast<long double>(x1);
  const long double dy = static_cast<long double>(y2) - static_cast<long double>(y1);
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

int32_t TextLen(std::u16string_view text) {
  return static_cast<int32_t>(text.size());
}

std::u16string CharAt(std::u16string_view text, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= text.size()) return {};
  return std::u16string(1, text[static_cast<size_t>(index)]);
}

std::u16string UpperText(std::u16string_view text) {
  if (text.empty()) return {};
  return platform::UpperLocale(text);
}

int32_t FindText(std::u16string_view sub, std::u16string_view text) {
  if (sub.empty() || text.empty()) return -1;
  const size_t at = text.find(sub);
  return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

std::u16string TextFrom(std::u16string_view text, int32_t index) {
  const size_t start = index < 0 ? 0 : static_cast<size_t>(index);
  if (start >= text.size()) return {};
  return std::u16string(text.substr(start));
}

std::u16string TextMid(std::u16string_view text, int32_t index, int32_t count) {
  const size_t start = index < 0 ? 0 : static_cast<size_t>(index);
  if (count < 0 || start >= text.size()) return {};
  return std::u16string(text.substr(start, static_cast<size_t>(count)));
}

std::u16string StripBlanks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c > 0x20 && c != 0x3000) out.push_back(c);
  }
  return out;
}

bool IsHalfWidth(std::u16string_view text) {
  return (text >= u" " && text <= u"~") || (text >= u"\uFF61" && text <= u"\uFF9F");
}

int32_t SurrogateKind(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t c = text[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

int32_t SplitFields(std::u16string_view text, std::span<std::u16string> fields) {
  try {
    TCommaSplitter splitter;
    size_t stored = 0;
    return splitter.Split(text, [&](std::u16string_view field) {
      if (stored < fields.size()) fields[stored].assign(field);
      ++stored;
    });
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  return platform::IsRegularFile(name);
}

bool DeleteFileQuiet(std::u16string_view name) {
  if (name.empty()) return false;
  switch (platform::DeleteFileAt(name)) {
    case platform::DeleteResult::NotUsable:
    case platform::DeleteResult::Refused:
      return false;
    case platform::DeleteResult::Deleted:
    case platform::DeleteResult::OtherFailure:
      break;
  }
  return true;
}

bool EscPressed() {
  return platform::EscKeyDown();
}

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
  const uint32_t value = static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u +
                         static_cast<uint32_t>(b) * 65536u;
  return static_cast<int32_t>(value);
}

}  // namespace k482
