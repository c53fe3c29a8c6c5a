// The ANSI code page of the POSIX seam: code page 932 from tables built into the
// library (platform/cp932_table.inc, written by scripts/cp932/generate.sh from what
// Windows' own conversion gives), so that both builds read and write the host's
// Shift_JIS files alike, byte for byte, and nothing is loaded or built at run time.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/overrides.h"
#include "platform/platform.h"

namespace k482::platform {

namespace {

// A UTF-16 unit and its bytes: one byte below 0x100, else lead byte * 0x100 + trail byte.
struct EncodedUnit {
  char16_t unit;
  uint16_t bytes;
};

#include "platform/cp932_table.inc"

// Decodes bytes into out[0 ..], which has room for one unit per byte; returns the
// units written. As Windows does: a lead byte and the byte after it are one
// character, whatever that byte is (a CR or LF too), unless it is 0x00 or missing;
// the lead byte then stands alone. Every byte gives one unit at most.
size_t Decode(std::string_view bytes, char16_t* out) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  size_t used = 0;
  size_t i = 0;
  while (i < size) {
    // ASCII, which the code page maps to itself, eight bytes at a time: most of the
    // host's files.
    while (i + 8 <= size) {
      uint64_t eight;
      std::memcpy(&eight, p + i, 8);
      if ((eight & 0x8080808080808080u) != 0) break;
      for (int k = 0; k < 8; ++k) out[used + k] = p[i + k];
      used += 8;
      i += 8;
    }
    if (i == size) break;
    const unsigned char byte = p[i];
    const unsigned row = kLeadRow[byte];
    if (row == 0 || i + 1 == size || p[i + 1] == 0) {
      out[used++] = kSingle[byte];
      ++i;
      continue;
    }
    const unsigned char trail = p[i + 1];
    out[used++] = trail >= kFirstTrail ? kPairs[row - 1][trail - kFirstTrail] : kNoCharacter;
    i += 2;
  }
  return used;
}

// The bytes of every UTF-16 unit from U+0080 on, as in EncodedUnit, 0 for the units
// that become '?': the inverse of the decoding tables, where a unit that several
// entries hold takes the first in byte order but none of the rows 0xED and 0xEE
// (copies of characters in the rows 0xFA to 0xFC, which Windows reads and never
// writes), and the best-fit units. Built by the compiler in some 40,000 steps of
// constant evaluation, well below clang's limit of about a million: the tables are
// plain arrays, whose indexing costs no function call.
struct EncodeTable {
  uint16_t bytes[0x10000];
};

constexpr EncodeTable MakeEncodeTable() {
  EncodeTable table{};
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    uint16_t& bytes = table.bytes[kSingle[byte]];
    if (kLeadRow[byte] == 0 && bytes == 0) bytes = static_cast<uint16_t>(byte);
  }
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    if (kLeadRow[lead] == 0 || lead == 0xED || lead == 0xEE) continue;
    const char16_t* row = kPairs[kLeadRow[lead] - 1];
    for (unsigned trail = kFirstTrail; trail <= 0xFF; ++trail) {
      uint16_t& bytes = table.bytes[row[trail - kFirstTrail]];
      if (bytes == 0) bytes = static_cast<uint16_t>(lead << 8 | trail);
    }
  }
  for (const EncodedUnit& fit : kBestFit) table.bytes[fit.unit] = fit.bytes;
  return table;
}
constexpr EncodeTable kEncoded = MakeEncodeTable();

// Code page 932 makes a character of a lead byte and the byte after it unless that
// is 0x00 (Decode above); ASCII maps to itself and every other character, a pair
// with a byte below kFirstTrail included, to a unit from U+0080 on (checked by the
// tests against these tables).
constexpr AnsiBytes MakeAnsiBytes() {
  AnsiBytes rule;
  rule.rule = AnsiBytes::Rule::kLeadPairs;
  for (unsigned byte = 0; byte < 256; ++byte) rule.lead[byte] = kLeadRow[byte] != 0;
  return rule;
}
constexpr AnsiBytes kAnsiBytes = MakeAnsiBytes();

}  // namespace

const AnsiBytes& AnsiByteRule() noexcept {
  return AnsiByteRuleOr(kAnsiBytes);
}

std::u16string DecodeAnsi(std::string_view bytes) {
  std::u16string out;
  DecodeAnsi(bytes, out);
  return out;
}

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  // Every byte yields at most one unit, so the result is sized for the bytes and
  // trimmed. The buffer is kept between pieces: only its growth is filled before use.
  if (out.size() < bytes.size()) out.resize(bytes.size());
  out.resize(Decode(bytes, out.data()));
}

std::string EncodeAnsi(std::u16string_view text) {
  // As Windows does, every unit on its own: a lone surrogate becomes '?', and so does
  // each half of a pair.
  std::string out(text.size() * 2, '\0');
  char* o = out.data();
  for (const char16_t unit : text) {
    unsigned bytes = unit;
    if (unit >= 0x80) {
      bytes = kEncoded.bytes[unit];
      if (bytes == 0) bytes = '?';
    }
    if (bytes > 0xFF) *o++ = static_cast<char>(bytes >> 8);
    *o++ = static_cast<char>(bytes & 0xFF);
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

}  // namespace k482::platform
