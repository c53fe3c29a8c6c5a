// Numbers as text: the exchange file's numbers are read and written with these, so
// their results at the edges are pinned down here.

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using test::U16;
using test::U8;

// Restores the platform's decimal separator when a test ends.
class DecimalSeparatorOverride {
 public:
  explicit DecimalSeparatorOverride(char16_t separator) {
    test::OverrideDecimalSeparator(separator);
  }
  ~DecimalSeparatorOverride() { test::OverrideDecimalSeparator(std::nullopt); }
};

TEST(TextToInt, AcceptsWholeDecimalAndHexadecimalTexts) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {"  -7", -7},
      {"+0", 0},
      {" 42", 42},
      {"0", 0},
      {"00012", 12},  // no octal
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"$1A", 26},
      {"0x1a", 26},
      {"0X1A", 26},
      {"x10", 16},
      {"X10", 16},
      {"-$10", -16},
      {"+x10", 16},
      {"$FFFFFFFF", -1},  // a 32-bit pattern
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"$7fffffff", INT32_MAX},
      {"$000000001", 1},  // leading zeros are not significant digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(U16(c.text)), c.value) << c.text;
  }
}

TEST(TextToInt, GivesZeroForAnythingElse) {
  const char* cases[] = {
      "",
      " ",
      "42 ",
      "1.5",
      "1e3",
      "--5",
      "-",
      "+",
      "+-1",
      "- 5",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$100000000",
      "$",
      "0x",
      "x",
      "$G",
      "0x-1",
      "\t5",
      "5\n",
      "1 2",
      "0x1g",
      "\xEF\xBC\x91",  // full-width digit one
      "$ 1",
  };
  for (const char* text : cases) {
    EXPECT_EQ(TextToInt(U16(text)), 0) << '"' << text << '"';
  }
}

TEST(IntToText, WritesPlainDecimal) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-1, "-1"},
               {100, "100"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(U8(IntToText(c.value)), c.text);
    EXPECT_EQ(TextToInt(IntToText(c.value)), c.value);
  }
}

TEST(TextToFloat, ReadsTheNumberGrammarWithPointOnly) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"-1.5e3", -1500.0},
      {"1.", 1.0},
      {".5", 0.5},
      {".", 0.0},
      {"  2.5", 2.5},
      {"+.5e1", 5.0},
      {"1E+2", 100.0},
      {"1e-2", 0.01},
      {"0.1", 0.1},
      {"-0.125", -0.125},
      {"123.456", 123.456},
      {"1e23", 1e23},
      {"007", 7.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"12345678901234567890", 12345678901234567890.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToFloat(U16(c.text)), c.value) << c.text;
  }
}

TEST(TextToFloat, GivesZeroForAnythingElse) {
  const char* cases[] = {"",      "   ", "1,5",   "1.5 ",  "1e", "1e+", "+",    "INF",
                         "NAN",   "$10", "1.2.3", "1e5.5", "e",  "\t1", "1 e5", "0x10",
                         "1e400",  // beyond the range of a double
                         "-1e400"};
  for (const char* text : cases) {
    EXPECT_EQ(TextToFloat(U16(text)), 0.0) << '"' << text << '"';
  }
}

TEST(TextToFloat, IgnoresTheRegionalSeparator) {
  DecimalSeparatorOverride comma(u',');
  EXPECT_EQ(TextToFloat(u"1.5"), 1.5);
  EXPECT_EQ(TextToFloat(u"1,5"), 0.0);
}

TEST(FloatToText, WritesFifteenDigitsInTheGeneralLayout) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {100.0, "100"},
      {2.5, "2.5"},
      {-0.125, "-0.125"},
      {0.0001, "0.0001"},
      {1e-5, "1E-5"},
      {1e15, "1E15"},
      {1e15 - 1, "999999999999999"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {1e16, "1E16"},
      {0.000123, "0.000123"},
      {0.0000123, "1.23E-5"},
      {-0.0000123, "-1.23E-5"},
      {0.1 + 0.2, "0.3"},
      {123456.789, "123456.789"},
      {1e300, "1E300"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
      // 2^60 = 1152921504606846976: the digits beyond the 15th come from the
      // integer's full expansion.
      {1152921504606846976.0, "1.15292150460685E18"},
      // Rounding carries through every digit and moves the decimal point.
      {0.9999999999999999, "1"},
      {999999999999999.9, "1E15"},
      {0.00009999999999999999, "0.0001"},
      {-99999.99999999999, "-100000"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(FloatToText(c.value)), c.text) << c.text;
  }
}

TEST(FloatToText, RoundsHalfUpFromTheExactValue) {
  // Integers below 2^53 are held exactly, so their sixteenth digit is a true tie.
  // Half-up gives ...4|5 -> ...5 where rounding to even would give ...4.
  EXPECT_EQ(U8(FloatToText(1234567890123445.0)), "1.23456789012345E15");
  EXPECT_EQ(U8(FloatToText(1234567890123455.0)), "1.23456789012346E15");
  EXPECT_EQ(U8(FloatToText(-1000000000000005.0)), "-1.00000000000001E15");
  EXPECT_EQ(U8(FloatToText(999999999999999.5)), "1E15");
  EXPECT_EQ(U8(FloatToText(0.5)), "0.5");
  // Just below a tie in the exact expansion: 0.1234567890123445 is held as
  // 0.12345678901234449...: rounds down although its shortest form ends in 5.
  EXPECT_EQ(U8(FloatToText(0.1234567890123445)), "0.123456789012344");
}

// Fifteen digits rounded from the exact expansion name the same double as any
// correct 15-digit rounding, except on exact ties; checks the digits over the
// whole range of doubles.
TEST(FloatToText, AgreesWithCorrectRoundingAwayFromTies) {
  std::mt19937_64 random(482);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    double x;
    if (i % 2 == 0) {
      uint64_t bits = random();
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x) || x == 0.0) continue;
    } else {
      // Short decimals, where near-ties are common.
      x = static_cast<double>(static_cast<int64_t>(random() % 2000000001) - 1000000000) /
          std::pow(10.0, static_cast<int>(random() % 12));
      if (x == 0.0) continue;
    }
    char exact[64];
    auto res = std::to_chars(exact, exact + sizeof exact, x, std::chars_format::scientific, 40);
    const std::string expansion(exact, res.ptr);
    const size_t digitsStart = expansion[0] == '-' ? 1 : 0;
    std::string digits;
    for (size_t j = digitsStart; j < expansion.size() && expansion[j] != 'e'; ++j) {
      if (expansion[j] != '.') digits.push_back(expansion[j]);
    }
    if (digits.size() > 16 && digits.at(15) == '5' &&
        digits.find_first_not_of('0', 16) == std::string::npos)
      continue;

    char reference[64];
    res = std::to_chars(reference, reference + sizeof reference, x, std::chars_format::scientific,
                        14);
    double expected = 0;
    std::from_chars(reference, res.ptr, expected);
    const std::string text = U8(FloatToText(x));
    double got = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), got);
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(got, expected) << text << " for " << expansion;
    ++checked;
  }
  EXPECT_GT(checked, 15000);
}

TEST(FloatToText, UsesTheRegionalDecimalSeparator) {
  DecimalSeparatorOverride comma(u',');
  EXPECT_EQ(U8(FloatToText(2.5)), "2,5");
  EXPECT_EQ(U8(FloatToText(-0.0001)), "-0,0001");
  EXPECT_EQ(U8(FloatToText(1.23e-5)), "1,23E-5");
  EXPECT_EQ(U8(FloatToText(1234567.0)), "1234567");  // no thousands separator
}

TEST(FloatToText, ReadsBackThroughTextToFloat) {
  const double values[] = {0.5, -1500.0, 1e-5, 1.23e-5, 123456.789, 1e15, 0.000123, -7.25e100};
  for (const double value : values) {
    EXPECT_EQ(TextToFloat(FloatToText(value)), value) << value;
  }
}

TEST(PointDist, WorksInExtendedPrecision) {
  EXPECT_EQ(PointDist(0, 0, 3, 4), 5.0);
  EXPECT_EQ(PointDist(1, 1, 1, 1), 0.0);
  EXPECT_EQ(PointDist(-1, -2, 2, 2), 5.0);
  // The squares overflow a double but not the extended format.
  EXPECT_DOUBLE_EQ(PointDist(0, 0, 3e200, 4e200), 5e200);
  // ... and underflow it.
  EXPECT_DOUBLE_EQ(PointDist(0, 0, 3e-200, 4e-200), 5e-200);
}

TEST(MakeRGB, PacksWithoutMasking) {
  EXPECT_EQ(MakeRGB(0, 0, 0), 0);
  EXPECT_EQ(MakeRGB(255, 0, 0), 255);
  EXPECT_EQ(MakeRGB(0, 255, 0), 0xFF00);
  EXPECT_EQ(MakeRGB(0, 0, 255), 0xFF0000);
  EXPECT_EQ(MakeRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);
  EXPECT_EQ(MakeRGB(0, 0, 256), 0x1000000);
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
}

}  // namespace
}  // namespace k482
