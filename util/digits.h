#pragma once
// Digits as the number readers of the helpers and of the exchange-file reader see
// them: ASCII only, so full-width digits and the digits of other scripts are no
// digits. Inline, because the reader tests every code unit of a number with them.

#include <cstdint>

namespace k482 {

constexpr bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The value of a decimal digit; the caller has checked IsDigit.
constexpr int32_t DigitValue(char16_t c) {
  return c - u'0';
}

// The value of a hexadecimal digit of either case, -1 for any other code unit.
constexpr int32_t HexDigitValue(char16_t c) {
  if (IsDigit(c)) return DigitValue(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace k482
