// The numbers of the exchange file read to the same bits on every compiler: this
// program is built twice, once as the library is and once with a 64-bit long
// double (as other compilers have it), from the reading's own sources. Both builds
// must give, for every text of a fixed set, the nearest double to its decimal:
// TextToFloat, the reader's ReadFloat and std::from_chars on the same text agree
// bit for bit, and so do the readers of bytes - TextToFloat and ReadFloat of the
// text's bytes, and a field of a line of bytes read where it stands (eight digits at
// a time). Exits 1 and names the texts when they do not.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/fields.h"
#include "util/myfunc.h"

namespace {

std::u16string Wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

struct Random {
  uint64_t state = 0x9E3779B97F4A7C15u;
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  uint64_t Below(uint64_t n) { return Next() % n; }
};

// The exact decimal of the midpoint between the double (m * 2^e) and the next one
// up, m < 2^53, e < 0: (2m + 1) * 5^(1 - e) digits, to be read times 10^(e - 1).
std::string Midpoint(uint64_t m, int e) {
  std::vector<int> digits;  // least significant first
  for (uint64_t v = 2 * m + 1; v != 0; v /= 10) digits.push_back(static_cast<int>(v % 10));
  for (int k = 0; k < 1 - e; ++k) {
    int carry = 0;
    for (int& d : digits) {
      const int v = d * 5 + carry;
      d = v % 10;
      carry = v / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
  }
  std::string text;
  for (auto d = digits.rbegin(); d != digits.rend(); ++d) text += static_cast<char>('0' + *d);
  return text.append("e").append(std::to_string(e - 1));
}

// Texts of every form the reading meets.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0.000",
                                    "-.0",
                                    "+.5",
                                    "5.",
                                    "1e23",
                                    "-1e-400",
                                    "1e400",
                                    "4.9406564584124654e-324",
                                    "2.4703282292062327e-324",
                                    "2.4703282292062328e-324",
                                    "1.7976931348623157e308",
                                    "9007199254740993",
                                    "9007199254740992.5",
                                    "0.1234567890123456789"};
  Random random;
  // Plain decimals as the host writes them, of 1 to 20 digits.
  for (int i = 0; i < 200000; ++i) {
    const int count = 1 + static_cast<int>(random.Below(20));
    std::string digits;
    for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + random.Below(10));
    const size_t point = random.Below(count + 1);
    std::string text = random.Below(3) == 0 ? "-" : "";
    text += digits.substr(0, point);
    if (point < digits.size() || random.Below(2) == 0) text.append(".").append(digits, point);
    texts.push_back(text);
  }
  // Exponents, and long mantissas.
  for (int i = 0; i < 20000; ++i) {
    const int count = 1 + static_cast<int>(random.Below(i % 10 == 0 ? 900 : 40));
    std::string text;
    for (int k = 0; k < count; ++k) text += static_cast<char>('0' + random.Below(10));
    text.append("e").append(std::to_string(static_cast<int>(random.Below(700)) - 350 - count));
    texts.push_back(text);
  }
  // Halfway between two doubles, exactly and just above: rounding to even, and a
  // digit far past the ones that decide alone.
  for (int i = 0; i < 300; ++i) {
    const uint64_t m = (uint64_t{1} << 52) + random.Below(uint64_t{1} << 52);
    const int e = -static_cast<int>(random.Below(1074 - 52)) - 1;
    const std::string half = Midpoint(i % 2 == 0 ? m : m >> random.Below(52), e);
    texts.push_back(half);
    const size_t mark = half.find('e');
    const int shift = 900 - static_cast<int>(mark);
    texts.push_back(half.substr(0, mark) + std::string(shift, '0') + "1e" +
                    std::to_string(std::stoi(half.substr(mark + 1)) - shift - 1));
  }
  return texts;
}

}  // namespace

int main() {
  int wrong = 0;
  for (const std::string& text : Texts()) {
    const std::u16string wide = Wide(text);
    const double byReference = k482::TextToFloat(wide);
    const double byReader = k482::ReadFloat(wide);
    const double byBytes = k482::TextToFloat(std::string_view(text));
    const double byByteReader = k482::ReadFloat(std::string_view(text));
    // The text as the first field of a line of bytes, with room after it to read ahead.
    const std::string line = text + std::string(40, ' ');
    k482::TByteFields fields;
    fields.Cut(line.data(), line.data() + line.size());
    const double byField = fields.F(0);
    // std::from_chars takes no plus sign; beyond the range the reading gives 0.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double nearest = 0.0;
    const auto read = std::from_chars(first, text.data() + text.size(), nearest);
    if (read.ec == std::errc::result_out_of_range) nearest = byReference;
    if (read.ptr != text.data() + text.size() && read.ec == std::errc()) {
      nearest = byReference;  // a form from_chars reads otherwise ("." alone)
    }
    if (text[0] == '-' && nearest == 0.0) nearest = -0.0;
    if (Bits(byReference) != Bits(nearest) || Bits(byReader) != Bits(nearest) ||
        Bits(byBytes) != Bits(nearest) || Bits(byByteReader) != Bits(nearest) ||
        Bits(byField) != Bits(nearest)) {
      if (++wrong <= 20) {
        std::printf("%s: TextToFloat %a, ReadFloat %a, of bytes %a %a, field %a, nearest %a\n",
                    text.c_str(), byReference, byReader, byBytes, byByteReader, byField, nearest);
      }
    }
  }
  std::printf("%d texts read otherwise (long double of %zu bytes)\n", wrong, sizeof(long double));
  return wrong == 0 ? 0 : 1;
}
