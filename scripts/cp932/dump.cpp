// Asks Windows (here: Wine, in the process's own code page 932) how code page 932
// converts, and prints every answer one per line for write_tables.py:
//
//   S bb u ...       the units MultiByteToWideChar(932, 0) makes of the single byte bb
//   P aa bb u ...    the units it makes of the two bytes aa bb (all 65,536 pairs)
//   E uuuu bb ...    the bytes WideCharToMultiByte(932, 0) makes of the one UTF-16
//                    unit uuuu (all 65,536 units, surrogates included)
//
// Before printing it checks on random longer inputs that the answers for one and two
// bytes are all there is to it: decoding runs left to right, taking a pair where the
// pair is one character and a single byte otherwise, and encoding converts every
// unit on its own. It exits 1, printing nothing, if anything disagrees. Built and run
// by generate.sh.

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string Decode(const std::string& bytes, bool* consistent) {
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(932, 0, bytes.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(needed) + 4, L'\0');
  const int written =
      MultiByteToWideChar(932, 0, bytes.data(), size, out.data(), static_cast<int>(out.size()));
  if (written != needed || (size > 0 && written <= 0)) *consistent = false;
  return std::u16string(out.begin(), out.begin() + (written > 0 ? written : 0));
}

std::string Encode(const std::u16string& text, bool* consistent) {
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(932, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed) + 4, '\0');
  const int written = WideCharToMultiByte(932, 0, wide, size, out.data(),
                                          static_cast<int>(out.size()), nullptr, nullptr);
  if (written != needed || (size > 0 && written <= 0)) *consistent = false;
  return out.substr(0, written > 0 ? static_cast<size_t>(written) : 0);
}

}  // namespace

int main() {
  bool consistent = true;
  std::vector<std::u16string> single(256);
  std::vector<std::u16string> pair(65536);
  std::vector<std::string> encoded(65536);
  for (int a = 0; a < 256; ++a) {
    single[a] = Decode(std::string(1, static_cast<char>(a)), &consistent);
    for (int b = 0; b < 256; ++b) {
      pair[a * 256 + b] = Decode({static_cast<char>(a), static_cast<char>(b)}, &consistent);
    }
  }
  for (int u = 0; u < 65536; ++u) {
    encoded[u] = Encode(std::u16string(1, static_cast<char16_t>(u)), &consistent);
  }
  if (!consistent) {
    std::fprintf(stderr, "dump: a conversion failed or its size query disagreed\n");
    return 1;
  }

  // Longer inputs against the answers above, from bytes chosen to meet every case
  // (ASCII, CR, LF, NUL, lead bytes, trail bytes of both halves, bytes no
  // character uses) and from all bytes alike.
  std::mt19937 rng(932);
  const std::string alphabet(
      "a\r\n\0\x3F\x40\x7E\x7F\x80\x81\x9F\xA0\xA1\xDF\xE0\xEF\xF0\xFC\xFD\xFF", 20);
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string bytes(1 + rng() % 16, ' ');
    for (char& c : bytes) {
      c = static_cast<char>(i % 2 == 0 ? alphabet[rng() % alphabet.size()] : rng() % 256);
    }
    std::u16string expected;
    for (size_t k = 0; k < bytes.size();) {
      const auto a = static_cast<unsigned char>(bytes[k]);
      const std::u16string& two =
          k + 1 < bytes.size() ? pair[a * 256 + static_cast<unsigned char>(bytes[k + 1])] : u"";
      if (two.size() == 1) {
        expected += two;
        k += 2;
      } else {
        expected += single[a];
        k += 1;
      }
    }
    if (Decode(bytes, &consistent) != expected) ++wrong;

    std::u16string text(1 + rng() % 8, u' ');
    for (char16_t& c : text) {
      // Surrogates (lone and paired) half the time, any unit otherwise.
      c = static_cast<char16_t>(rng() % 2 == 0 ? 0xD800 + rng() % 0x800 : rng() % 0x10000);
    }
    std::string bytesExpected;
    for (const char16_t c : text) bytesExpected += encoded[c];
    if (Encode(text, &consistent) != bytesExpected) ++wrong;
  }
  if (wrong != 0 || !consistent) {
    std::fprintf(stderr, "dump: %d longer inputs convert otherwise than their pieces\n", wrong);
    return 1;
  }

  std::printf("# ANSI code page %u\n", GetACP());
  for (int a = 0; a < 256; ++a) {
    std::printf("S %02X", a);
    for (const char16_t u : single[a]) std::printf(" %04X", static_cast<unsigned>(u));
    std::printf("\n");
  }
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::printf("P %02X %02X", a, b);
      for (const char16_t u : pair[a * 256 + b]) std::printf(" %04X", static_cast<unsigned>(u));
      std::printf("\n");
    }
  }
  for (int u = 0; u < 65536; ++u) {
    std::printf("E %04X", u);
    for (const char c : encoded[u]) std::printf(" %02X", static_cast<unsigned char>(c));
    std::printf("\n");
  }
  return 0;
}
