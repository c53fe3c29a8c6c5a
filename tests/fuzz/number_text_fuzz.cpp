// TextToInt, TextToFloat and FloatToText. The input is read three ways:
// - as a text (every byte one code unit): TextToInt must give what the integer
//   rules give, written out here the plain way; TextToFloat must give 0 for every
//   text outside the number syntax, and otherwise the very double the C library
//   reads (0 when the value is beyond the range of a double, a zero of the text's
//   sign when it is below the least one);
// - its first eight bytes as a double: FloatToText must give the exact value
//   rounded half up to 15 significant digits in the right one of its three forms,
//   and TextToFloat must read that text back to a double that prints the same,
//   that is equal to the first within 15 significant digits;
// - its first four bytes as an integer: IntToText and TextToInt give it back.
// The decimal separator is "."; a run with "," must differ only in the separator.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/support/platform_overrides.h"
#include "util/myfunc.h"

namespace {

using namespace k482;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Leading spaces, a sign, then decimal digits, or "$", "x", "X", "0x", "0X" and
// hexadecimal digits (at most eight significant), nothing after.
int32_t PlainTextToInt(std::u16string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  const std::u16string_view rest = t.substr(i);
  std::u16string_view hexDigits;
  bool hex = false;
  for (std::u16string_view prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
    if (!hex && rest.starts_with(prefix)) {
      hex = true;
      hexDigits = rest.substr(prefix.size());
    }
  }
  if (hex) {
    if (hexDigits.empty()) return 0;
    uint32_t value = 0;
    size_t significant = 0;
    for (char16_t c : hexDigits) {
      const int d = HexDigit(c);
      if (d < 0) return 0;
      if (significant > 0 || d != 0) ++significant;
      value = value * 16 + static_cast<uint32_t>(d);
    }
    if (significant > 8) return 0;
    return static_cast<int32_t>(negative ? 0u - value : value);
  }
  if (rest.empty()) return 0;
  int64_t value = 0;
  for (char16_t c : rest) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + (c - u'0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return 0;
  return static_cast<int32_t>(value);
}

// The number syntax of TextToFloat; the text in ASCII and the count of mantissa
// digits when it fits.
bool FloatSyntax(std::u16string_view t, std::string& ascii, size_t& mantissaDigits) {
  size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  const size_t start = i;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  mantissaDigits = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) ++mantissaDigits;
  if (i < t.size() && t[i] == u'.') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i) ++mantissaDigits;
  }
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    if (i == t.size() || !IsDigit(t[i])) return false;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  if (i != t.size()) return false;
  ascii.clear();
  for (size_t k = start; k < t.size(); ++k) ascii += static_cast<char>(t[k]);
  return true;
}

void CheckTextToFloat(std::u16string_view text) {
  const double got = TextToFloat(text);
  std::string ascii;
  size_t mantissaDigits = 0;
  if (!FloatSyntax(text, ascii, mantissaDigits)) {
    fuzz::Check(got == 0.0, "TextToFloat read " + fuzz::Show(text) + " outside the number syntax");
    return;
  }
  if (mantissaDigits == 0) {
    fuzz::Check(got == 0.0, "TextToFloat of a number without digits is not 0");
    return;
  }
  const double want = std::strtod(ascii.c_str(), nullptr);
  const std::string shown = "TextToFloat(" + ascii + ") = " + std::to_string(got);
  if (std::isinf(want)) {
    fuzz::Check(got == 0.0 && !std::signbit(got), shown + ", beyond the range");
    return;
  }
  // The nearest double, rounded once: the same bits as the C library's.
  fuzz::Check(std::memcmp(&got, &want, sizeof got) == 0,
              shown + ", the C library reads " + std::to_string(want));
}

// |x| rounded half up to 15 significant digits from its exact decimal expansion
// (the C library prints every digit): digits without trailing zeros, and E with
// |x| = 0.d1 d2 ... * 10^E.
void RoundedDigits(double magnitude, std::string& digits, int& exponent) {
  std::vector<char> buffer(1200);
  std::snprintf(buffer.data(), buffer.size(), "%.800e", magnitude);
  const char* e = std::strchr(buffer.data(), 'e');
  exponent = std::atoi(e + 1) + 1;
  std::string all;
  for (const char* p = buffer.data(); p != e; ++p) {
    if (*p != '.') all += *p;
  }
  digits = all.substr(0, 15);
  if (all[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits = "1" + std::string(14, '0');
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::u16string ExpectedFloatText(double x) {
  std::string digits;
  int e = 0;
  RoundedDigits(std::fabs(x), digits, e);
  const int k = static_cast<int>(digits.size());
  std::string out = x < 0 ? "-" : "";
  if (e > 15 || e < -3) {
    out += digits[0];
    if (k > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(e - 1);
  } else if (e <= 0) {
    out += "0." + std::string(static_cast<size_t>(-e), '0') + digits;
  } else {
    out += k <= e ? digits + std::string(static_cast<size_t>(e - k), '0')
                  : digits.substr(0, static_cast<size_t>(e)) + "." +
                        digits.substr(static_cast<size_t>(e));
  }
  return fuzz::Latin1(out);
}

void CheckFloatToText(double x) {
  const std::u16string text = FloatToText(x);
  if (std::isnan(x)) {
    fuzz::Check(text == u"NAN", "FloatToText(NaN) = " + fuzz::Show(text));
    return;
  }
  if (std::isinf(x)) {
    fuzz::Check(text == (x < 0 ? u"-INF" : u"INF"), "FloatToText(inf) = " + fuzz::Show(text));
    return;
  }
  if (x == 0.0) {
    fuzz::Check(text == u"0", "FloatToText(0) = " + fuzz::Show(text));
    return;
  }
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.17g", x);
  const std::u16string expected = ExpectedFloatText(x);
  fuzz::Check(text == expected, std::string("FloatToText(") + shown + ") = " + fuzz::Show(text) +
                                    ", expected " + fuzz::Show(expected));

  // The 15 digits of the largest doubles round up beyond the range; those texts
  // do not read back.
  const double back = TextToFloat(text);
  if (std::fabs(x) > 1.79769313486231e308) return;
  fuzz::Check(FloatToText(back) == text, std::string("TextToFloat(FloatToText(") + shown +
                                             ")) prints as " + fuzz::Show(FloatToText(back)));
  // 15 digits are within half a unit of the 15th digit: 5e-15 relative at most,
  // and reading them back adds a rounding to the nearest double or so.
  const double ulp = std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x);
  fuzz::Check(std::fabs(back - x) <= std::fabs(x) * 5e-15 + 2 * ulp,
              std::string("TextToFloat(FloatToText(") + shown + ")) is too far off");

  test::OverrideDecimalSeparator(u',');
  std::u16string comma = FloatToText(x);
  test::OverrideDecimalSeparator(u'.');
  for (auto& c : comma) {
    if (c == u',') c = u'.';
  }
  fuzz::Check(comma == text, "the separator \",\" changes more than the separator");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  test::OverrideDecimalSeparator(u'.');
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      fuzz::Latin1(std::string_view(reinterpret_cast<const char*>(data), size));
  const int32_t n = TextToInt(text);
  fuzz::Check(n == PlainTextToInt(text), "TextToInt(" + fuzz::Show(text) +
                                             ") = " + std::to_string(n) + ", the rules give " +
                                             std::to_string(PlainTextToInt(text)));
  CheckTextToFloat(text);

  if (size >= 8) {
    double x;
    std::memcpy(&x, data, sizeof x);
    CheckFloatToText(x);
  }
  if (size >= 4) {
    int32_t i;
    std::memcpy(&i, data, sizeof i);
    const std::u16string written = IntToText(i);
    fuzz::Check(written == fuzz::Latin1(std::to_string(i)), "IntToText(" + std::to_string(i) + ")");
    fuzz::Check(TextToInt(written) == i, "TextToInt(IntToText(" + std::to_string(i) + "))");
  }
  return 0;
}
