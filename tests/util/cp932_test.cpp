// The ANSI code page, 932, against one expectation of what Windows gives
// (tests/fixtures/util/cp932.txt): on Linux the library's own tables, under Wine
// Windows' conversion, so that the two builds read and write the same bytes alike.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tests/support/test_support.h"
#include "util/textfile.h"

namespace k482 {
namespace {

// The fixture expanded: what every input of one and two bytes decodes to, and what
// every UTF-16 unit on its own encodes to. Its header states the rules expanded here.
struct Expectation {
  std::array<std::u16string, 256> single;
  std::vector<std::u16string> pair = std::vector<std::u16string>(0x10000);
  std::array<bool, 256> lead{};
  std::vector<std::string> encoded = std::vector<std::string>(0x10000);
};

unsigned Hex(const std::string& text) {
  return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

std::u16string Units(const std::string& entry) {
  std::u16string units;
  std::istringstream parts(entry);
  for (std::string unit; std::getline(parts, unit, '+');) units += static_cast<char16_t>(Hex(unit));
  return units;
}

Expectation LoadExpectation() {
  Expectation e;
  std::array<bool, 256> singleSeen{};
  std::istringstream lines(test::ReadBytes(test::Fixture("util/cp932.txt")));
  std::vector<std::pair<char16_t, std::string>> listed;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "=") {
      for (std::string item; fields >> item;) {
        const size_t colon = item.find(':');
        std::string bytes;
        for (size_t k = colon + 1; k + 1 < item.size(); k += 2) {
          bytes += static_cast<char>(Hex(item.substr(k, 2)));
        }
        listed.emplace_back(static_cast<char16_t>(Hex(item.substr(0, colon))), bytes);
      }
      continue;
    }
    std::string second;
    if (first.back() != ':') fields >> second;
    const unsigned start = Hex(first);
    for (unsigned k = 0; k < 16; ++k) {
      std::string entry;
      fields >> entry;
      if (second.empty()) {
        e.single[start + k] = Units(entry);
        singleSeen[start + k] = true;
      } else {
        e.lead[start] = true;
        e.pair[start << 8 | (Hex(second) + k)] = Units(entry);
      }
    }
  }
  for (unsigned b = 0; b < 256; ++b) EXPECT_TRUE(singleSeen[b]) << "no single byte " << b;
  for (unsigned a = 0; a < 256; ++a) {
    if (e.lead[a]) continue;
    for (unsigned b = 0; b < 256; ++b) e.pair[a << 8 | b] = e.single[a] + e.single[b];
  }
  // A unit that exactly one input decodes to (as its only unit) encodes back to it.
  std::vector<int> sources(0x10000, 0);
  auto source = [&](std::string bytes, const std::u16string& units) {
    if (units.size() != 1) return;
    if (sources[units[0]]++ == 0) e.encoded[units[0]] = bytes;
  };
  for (unsigned b = 0; b < 256; ++b) {
    if (!e.lead[b]) source(std::string(1, static_cast<char>(b)), e.single[b]);
  }
  for (unsigned a = 0; a < 256; ++a) {
    if (!e.lead[a]) continue;
    for (unsigned b = 0; b < 256; ++b) {
      source({static_cast<char>(a), static_cast<char>(b)}, e.pair[a << 8 | b]);
    }
  }
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (sources[u] != 1) e.encoded[u].assign(1, '?');
  }
  for (const auto& [unit, bytes] : listed) e.encoded[unit] = bytes;
  return e;
}

const Expectation& Expected() {
  static const Expectation expectation = LoadExpectation();
  return expectation;
}

// The expectation for a longer input: left to right, a pair where the pair is one
// unit, a single byte otherwise.
std::u16string ExpectedDecoding(std::string_view bytes) {
  const Expectation& e = Expected();
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    if (i + 1 < bytes.size()) {
      const std::u16string& two = e.pair[a << 8 | static_cast<unsigned char>(bytes[i + 1])];
      if (two.size() == 1) {
        out += two;
        i += 2;
        continue;
      }
    }
    out += e.single[a];
    ++i;
  }
  return out;
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
    shown += hex;
  }
  return shown;
}

std::string Shown(std::u16string_view units) {
  std::string shown;
  for (const char16_t c : units) {
    char hex[6];
    std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(c));
    shown += hex;
  }
  return shown;
}

// Inputs built from the bytes that matter: ASCII, CR, LF and NUL, lead bytes of both
// ranges, trail bytes of both halves and below them, the single bytes that are no
// character, half-width katakana.
std::vector<std::string> MixedInputs(int count, size_t longest) {
  static constexpr char kAlphabet[] =
      "a \r\n\x01\x3F\x40\x7E\x7F\x80\x81\x82\x85\x9F\xA0\xA1\xDF\xE0\xEF\xF0\xFC\xFD\xFF";
  const std::string alphabet(kAlphabet, sizeof kAlphabet);  // the final NUL included
  std::mt19937 rng(932);
  std::vector<std::string> inputs;
  for (int i = 0; i < count; ++i) {
    std::string bytes(1 + rng() % longest, ' ');
    for (char& c : bytes) c = alphabet[rng() % alphabet.size()];
    inputs.push_back(bytes);
  }
  return inputs;
}

TEST(AnsiCodePage, DecodesEveryInputOfOneAndTwoBytesAsExpected) {
  const Expectation& e = Expected();
  int wrong = 0;
  auto check = [&](const std::string& bytes, const std::u16string& expected) {
    const std::u16string got = platform::DecodeAnsi(bytes);
    if (got != expected && ++wrong <= 5) {
      ADD_FAILURE() << "bytes " << Shown(bytes) << "decode to " << Shown(got);
    }
  };
  for (unsigned a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)), e.single[a]);
    for (unsigned b = 0; b < 256; ++b) {
      check({static_cast<char>(a), static_cast<char>(b)}, e.pair[a << 8 | b]);
    }
  }
  EXPECT_EQ(wrong, 0);

  // What sets code page 932 as Windows reads it apart from other readings of
  // Shift_JIS: the single bytes no character uses, and a lead byte before a byte
  // that cannot follow it, a CR too, or at the end.
  EXPECT_EQ(e.single[0x80], u"\u0080");
  EXPECT_EQ(e.single[0xA0], u"\uF8F0");
  EXPECT_EQ(e.single[0xFD] + e.single[0xFE] + e.single[0xFF], u"\uF8F1\uF8F2\uF8F3");
  EXPECT_EQ(e.pair[0x810D], u"\u30FB");
  EXPECT_EQ(e.pair[0x8100], std::u16string(u"\u30FB\0", 2));
  EXPECT_EQ(e.single[0x81], u"\u30FB");
}

TEST(AnsiCodePage, DecodesLongerInputsPairByPair) {
  std::u16string reused;  // decoding into one buffer, longer and shorter inputs in turn
  int wrong = 0;
  for (const std::string& bytes : MixedInputs(20000, 24)) {
    const std::u16string expected = ExpectedDecoding(bytes);
    platform::DecodeAnsi(bytes, reused);
    if ((platform::DecodeAnsi(bytes) != expected || reused != expected) && ++wrong <= 5) {
      ADD_FAILURE() << "differs for bytes " << Shown(bytes);
    }
  }
  EXPECT_EQ(wrong, 0);
  // ASCII comes eight bytes at a time: a pair across every place of such a group.
  for (size_t at = 0; at < 17; ++at) {
    std::string bytes(at, 'x');
    bytes += "\x95\x94" + std::string(9, 'y') + "\x81";
    EXPECT_EQ(platform::DecodeAnsi(bytes),
              std::u16string(at, u'x') + u"部" + std::u16string(9, u'y') + u"\u30FB");
  }
}

// The exchange-file reader decodes its file in blocks cut right after a CR or LF
// byte. Such a byte is never a lead byte and always ends a character (alone or as the
// second byte of a pair), so the blocks decode to what the whole file decodes to.
TEST(AnsiCodePage, DecodingInBlocksCutAfterLineBreaksEqualsDecodingWhole) {
  std::vector<std::string> inputs = MixedInputs(5000, 64);
  inputs.push_back("\x95\x94\r\n\x81\r\n\x81\n\x81\r\r\n\xE0\n");
  std::u16string block;
  int wrong = 0;
  for (const std::string& bytes : inputs) {
    std::u16string pieces;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\r' && bytes[i] != '\n') continue;
      DecodeBytes(std::string_view(bytes).substr(start, i + 1 - start), TextEncoding::Ansi, block);
      pieces += block;
      start = i + 1;
    }
    DecodeBytes(std::string_view(bytes).substr(start), TextEncoding::Ansi, block);
    pieces += block;
    if (pieces != platform::DecodeAnsi(bytes) && ++wrong <= 5) {
      ADD_FAILURE() << "differs for bytes " << Shown(bytes);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(AnsiCodePage, EncodesEveryUnitAsExpected) {
  const Expectation& e = Expected();
  int wrong = 0;
  for (unsigned u = 0; u < 0x10000; ++u) {
    const std::string got = platform::EncodeAnsi(std::u16string(1, static_cast<char16_t>(u)));
    if (got != e.encoded[u] && ++wrong <= 5) {
      ADD_FAILURE() << "unit " << std::hex << u << " encodes to " << Shown(got);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(e.encoded[0x2225], "\x81\x61");  // a character of the code page
  EXPECT_EQ(e.encoded[0x2170], "\xFA\x40");  // held twice: the IBM row, not NEC's copy
  EXPECT_EQ(e.encoded[0x00E9], "e");         // best fit
  EXPECT_EQ(e.encoded[0xD800], "?");

  // Longer texts are their units one after the other: a surrogate pair is two '?'.
  std::mt19937 rng(932);
  for (int i = 0; i < 2000; ++i) {
    std::u16string text(1 + rng() % 12, u' ');
    std::string expected;
    for (char16_t& c : text) {
      c = static_cast<char16_t>(rng() % 2 == 0 ? 0xD800 + rng() % 0x800 : rng() % 0x10000);
      expected += e.encoded[c];
    }
    EXPECT_EQ(platform::EncodeAnsi(text), expected) << "text " << i;
  }
  EXPECT_EQ(platform::EncodeAnsi(u"a\U0001F600b"), "a??b");
}

#if !defined(_WIN32)
// Decodes a Shift_JIS text with no file descriptor left to open; the exit status
// tells whether that went right.
[[noreturn]] void DecodeWithNoFileDescriptorLeft() {
  const int lowestFree = dup(0);
  close(lowestFree);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(lowestFree);
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
  if (open("/dev/null", O_RDONLY) >= 0 || errno != EMFILE) {
    std::fputs("a file descriptor is still free\n", stderr);
    std::_Exit(3);
  }
  const bool right =
      platform::DecodeAnsi("\x95\x94\x95\x69 \xB1\xB2\x81\r\n") == u"部品 ｱｲ\u30FB\n";
  if (!right) std::fputs("decoded otherwise\n", stderr);
  std::_Exit(right ? 0 : 1);
}

// In a process of its own, started afresh, where nothing has decoded before.
TEST(AnsiCodePageDeathTest, DecodesWithNoFileDescriptorLeft) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DecodeWithNoFileDescriptorLeft(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace k482
