// Lines are cut from the bytes of code page 932 and of UTF-8 as they stand, before
// they are decoded: the fields, their places, their numbers and the quick reading of
// names must be exactly those that cutting the decoded text gives, whatever bytes a
// line holds - lead bytes before a blank, a quote mark or a line break, invalid
// UTF-8, control characters - and wherever the window of the quick cutting falls.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/fields.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {
namespace {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  size_t Below(size_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<size_t>(state_ >> 33) % n;
  }

 private:
  uint64_t state_;
};

// A line as the fields of its decoded text give it.
struct CutLine {
  int32_t n = 0;
  std::vector<std::u16string> fields;  // decoded
  std::vector<uint64_t> numbers;       // the bits of F(k)
  std::u16string last;                 // the last field read from its place
};

std::vector<CutLine> CutDecoded(const std::u16string& text) {
  std::vector<CutLine> lines;
  TLineFields f;
  CutLines(text.data(), text.data() + text.size(), f, [&](const TLineFields& l) {
    CutLine line;
    line.n = l.n();
    for (int32_t k = 0; k < l.n(); ++k) {
      line.fields.emplace_back(l[k]);
      line.numbers.push_back(std::bit_cast<uint64_t>(TextToFloat(l[k])));
    }
    FirstFieldInto(l.Place(l.n() - 1), line.last);
    lines.push_back(line);
  });
  return lines;
}

std::vector<CutLine> CutBytes(const std::string& bytes, TextEncoding encoding) {
  std::vector<CutLine> lines;
  TByteFields f(*ByteRuleOf(encoding));
  CutLines(bytes.data(), bytes.data() + bytes.size(), f, [&](const TByteFields& l) {
    CutLine line;
    line.n = l.n();
    for (int32_t k = 0; k < l.n(); ++k) {
      std::u16string field;
      DecodeFieldInto(l, k, encoding, field);
      line.fields.push_back(field);
      line.numbers.push_back(std::bit_cast<uint64_t>(l.F(k)));
    }
    FirstFieldInto(DecodeBytes(l.Place(l.n() - 1), encoding), line.last);
    lines.push_back(line);
  });
  return lines;
}

void ExpectSameLines(const std::vector<CutLine>& bytes, const std::vector<CutLine>& units) {
  ASSERT_EQ(bytes.size(), units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    ASSERT_EQ(bytes[i].n, units[i].n);
    EXPECT_EQ(bytes[i].fields, units[i].fields);
    EXPECT_EQ(bytes[i].numbers, units[i].numbers);
    EXPECT_EQ(bytes[i].last, units[i].last);
  }
}

// Pieces that random lines are made of: what cuts a line, numbers of every shape,
// keywords, and the characters of each encoding, well formed and not.
const std::vector<std::string> kCommon = {" ",
                                          "  ",
                                          "\t",
                                          "\"",
                                          "=",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          "\x01",
                                          "ch ",
                                          "BL ",
                                          "ci ",
                                          "1",
                                          "-2",
                                          ".5",
                                          "7.",
                                          "+3",
                                          "12345678",
                                          "0.000123456789",
                                          "123.25",
                                          "1e5",
                                          "9007199254740993",
                                          "-0",
                                          "x",
                                          "ab",
                                          "ch 1 2 3 4 \"",
                                          "BL 1 2 \""};
const std::vector<std::string> kCp932 = {
    "\x83\x7B",  // a kana
    "\x95\x94",  // a kanji whose second byte is a lead byte
    "\x81",      // a lead byte: it takes whatever follows, a blank or a line break too
    "\x81\x81", "\xE0", "\xB1",  // half-width katakana
    "\x80",     "\xFD", "\x82\x20", "\x82\"", "\x9F\r", "\x9F\n"};
const std::vector<std::string> kUtf8 = {"\xE3\x81\x82",      // あ
                                        "\xE3\x81",          // cut short
                                        "\x82",              // a continuation byte alone
                                        "\xF0\x9F\x98\x80",  // outside the basic plane
                                        "\xC0\xAF",
                                        "\xED\xA0\x80",
                                        "\xFF",
                                        "\xEF\xBC\xA1"};

std::string RandomText(Random& random, const std::vector<std::string>& own, size_t pieces) {
  std::string text;
  for (size_t k = 0; k < pieces; ++k) {
    const bool mine = random.Below(3) == 0;
    const std::vector<std::string>& from = mine ? own : kCommon;
    text += from[random.Below(from.size())];
  }
  return text;
}

TEST(ByteLines, CutAsTheirDecodedTextInBothEncodings) {
  Random random(11);
  for (const TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8Bom}) {
    const std::vector<std::string>& own = encoding == TextEncoding::Ansi ? kCp932 : kUtf8;
    for (int round = 0; round < 3000; ++round) {
      // Short texts take the general cutting, long ones mostly the window's.
      const std::string bytes = RandomText(random, own, round % 5 == 0 ? 400 : 12);
      SCOPED_TRACE(testing::Message() << "round " << round);
      ExpectSameLines(CutBytes(bytes, encoding), CutDecoded(DecodeBytes(bytes, encoding)));
      if (HasFailure()) return;
    }
  }
}

// The usual shapes of entity lines, with the bytes that could go wrong in them, at
// every position of a text that is long enough for the window.
TEST(ByteLines, UsualLinesCutAsTheirDecodedText) {
  const std::vector<std::string> lines = {
      "ch 648 327 3 0 \"\x83\x56\x83\x83\x83\x74\x83\x67"
      "295845\r\n",
      "BL 228 302 \"PART-323166\r\n",
      "-5000.123456789 12.5 +3 .25\r\n",
      "12345678.5 1 2 3\n",
      "ch 1 2 3 4 \"\x95\x94\r\n",            // the name ends in a byte that can lead
      "ch 1 2 3 4 \"\x81\r\nBL 0 0 \"X\r\n",  // a lead byte takes the CR: one line
      "ch 1 2 3 4 \"a\tb\r\n",                // a tab inside: dropped
      "ch 1  2 3 4 \"a\r\n",                  // two blanks
      "sl 0 0 1 0 1 1 0 1\r\n",
      "ci 1 2 3 \r\n"};
  std::string text;
  for (int repeat = 0; repeat < 12; ++repeat) {
    for (const std::string& line : lines) text += line;
    text += std::string(static_cast<size_t>(repeat), ' ') + "\r\n";  // shift the window
  }
  ExpectSameLines(CutBytes(text, TextEncoding::Ansi),
                  CutDecoded(DecodeBytes(text, TextEncoding::Ansi)));
}

// Numbers of every shape the host writes and some it does not, read where they stand
// in a line of bytes and read from the decoded text: the same bits.
TEST(ByteLines, NumbersReadAsTextToFloat) {
  Random random(5);
  std::string text;
  std::vector<std::string> numbers;
  for (int k = 0; k < 20000; ++k) {
    std::string number;
    const size_t sign = random.Below(4);
    if (sign == 1) number += '-';
    if (sign == 2) number += '+';
    const size_t whole = random.Below(12);
    for (size_t d = 0; d < whole; ++d) number += static_cast<char>('0' + random.Below(10));
    if (random.Below(3) != 0) {
      number += '.';
      const size_t fraction = random.Below(20);
      for (size_t d = 0; d < fraction; ++d) number += static_cast<char>('0' + random.Below(10));
    }
    if (random.Below(20) == 0) number += "e-3";
    if (random.Below(30) == 0) number += "x";
    if (number.empty()) number += '0';  // a field of its own
    numbers.push_back(number);
    text += number + (k % 4 == 3 ? "\r\n" : " ");
  }
  TByteFields f(*ByteRuleOf(TextEncoding::Ansi));
  size_t next = 0;
  CutLines(text.data(), text.data() + text.size(), f, [&](const TByteFields& l) {
    for (int32_t k = 0; k < l.n(); ++k, ++next) {
      ASSERT_LT(next, numbers.size());
      const std::u16string units(numbers[next].begin(), numbers[next].end());
      ASSERT_EQ(std::bit_cast<uint64_t>(l.F(k)), std::bit_cast<uint64_t>(TextToFloat(units)))
          << numbers[next];
    }
  });
  EXPECT_EQ(next, numbers.size());
}

// The quick reading of a text's or a block's line takes the lines of its shape only,
// and finds the last field where the general cutting does.
TEST(ByteLines, QuotedLinesAreFoundAsTheyAreCut) {
  Random random(3);
  const TUnitRule rule = *ByteRuleOf(TextEncoding::Ansi);
  const std::vector<std::string> shapes = {"ch 1 2 3 4 \"",   "BL 5 6 \"",      "ch 1 2 3 \"",
                                           "ch 1 2 3 4 5 \"", "ch  1 2 3 4 \"", "c\x81 1 2 3 4 \""};
  int taken = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string& shape = shapes[random.Below(shapes.size())];
    const int32_t before = shape[0] == 'B' ? 2 : 4;
    std::string text = shape + RandomText(random, kCp932, 3) + "\r\n";
    if (round % 2 == 0) text += std::string(64, 'x');  // room for the window
    std::string_view place;
    const char* end = CutQuotedLine(text.data(), text.data() + text.size(), before, rule, place);
    TByteFields f(rule);
    const char* cutEnd = f.Cut(text.data(), text.data() + text.size());
    if (end == nullptr) continue;
    ++taken;
    SCOPED_TRACE(text);
    ASSERT_EQ(end, cutEnd);
    ASSERT_EQ(f.n(), before + 2);
    EXPECT_EQ(place, f.Place(f.n() - 1));
  }
  EXPECT_GT(taken, 500);
}

// What the reader takes for granted of the ANSI code page, told by the platform's
// own decoding: under its rule, a lead byte makes one character of itself and any
// byte but 0x00 after it, and no character but an ASCII byte alone decodes below
// U+0080.
TEST(ByteLines, TheAnsiByteRuleHoldsForTheCodePage) {
  const platform::AnsiBytes& ansi = platform::AnsiByteRule();
  ASSERT_NE(ansi.rule, platform::AnsiBytes::Rule::kDecodeFirst);
  for (unsigned byte = 1; byte < 256; ++byte) {
    const std::string alone(1, static_cast<char>(byte));
    if (ansi.lead[byte]) {
      for (unsigned trail = 1; trail < 256; ++trail) {
        const std::u16string pair = platform::DecodeAnsi(alone + static_cast<char>(trail));
        ASSERT_EQ(pair.size(), 1u) << byte << " " << trail;
        ASSERT_GE(pair[0], 0x80) << byte << " " << trail;
      }
      const std::u16string withNul = platform::DecodeAnsi(alone + '\0');
      ASSERT_EQ(withNul.size(), 2u) << byte;
      EXPECT_EQ(withNul[1], u'\0');
      continue;
    }
    const std::u16string unit = platform::DecodeAnsi(alone);
    ASSERT_EQ(unit.size(), 1u) << byte;
    if (byte < 0x80) {
      EXPECT_EQ(unit[0], byte);
    } else {
      EXPECT_GE(unit[0], 0x80) << byte;
    }
  }
}

}  // namespace
}  // namespace k482
