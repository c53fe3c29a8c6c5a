#pragma once
// Text files as lists of lines, the way the host and the user's editors write them:
// an optional byte-order mark chooses UTF-8 or UTF-16, otherwise the bytes are in
// the system's ANSI code page.
//
// The whole-file functions (DecodeTextLines, LoadTextFile, SaveTextFile) throw
// nothing: every failure comes back as a status that tells an exhausted memory apart
// from a file that cannot be used, so their callers need no try. The pieces they are
// built from let std::bad_alloc pass, for callers that catch at their own boundary
// (the exchange-file reader).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace k482 {

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// The unit c of any code-unit type (a byte of an ASCII-compatible encoding or a
// UTF-16 unit) as a number.
template <typename Unit>
constexpr uint32_t UnitCode(Unit c) {
  return static_cast<std::make_unsigned_t<Unit>>(c);
}

// The line ends of every text file, the exchange file's included: a line ends at
// CR LF, a lone CR or a lone LF, and a NUL code unit ends the whole text. For any
// unit type: a byte of an ASCII-compatible encoding or a UTF-16 unit, as a number.
constexpr bool IsLineBreak(uint32_t c) {
  return c == '\r' || c == '\n';
}
constexpr uint32_t kTextEnd = 0;

// Whether a unit that ends a line or cuts a field where it stands alone (a line
// break, blank, tab, quote mark, comma, equals sign, control character: all below
// 0x40) stands alone where it is. It always does in UTF-16 and UTF-8 and in the
// single-byte code pages. In a code page of lead bytes it may be the second byte of
// a character instead: a lead byte and the byte after it are one character,
// whatever that byte is unless it is 0x00.
class TUnitRule {
 public:
  // Every unit stands alone.
  constexpr TUnitRule() = default;
  // The bytes for which lead[byte] holds are lead bytes; the table must outlive the
  // rule.
  explicit constexpr TUnitRule(const std::array<bool, 256>& lead) : lead_(&lead) {}

  // Whether the unit at q, in a text whose character boundaries include start
  // (q > start, or q == start), is the second byte of a character that begins
  // right before it. The lead bytes right before q are paired from the first of
  // them on (a byte that is no lead byte ends a character, as a trail byte or
  // alone), so q is taken when they are odd in number. Linear in that run only.
  template <typename Unit>
  constexpr bool Joined(const Unit* start, const Unit* q) const {
    if constexpr (sizeof(Unit) != 1) {
      return false;
    } else {
      if (lead_ == nullptr || q == start || UnitCode(*q) == 0 || !IsLead(q[-1])) return false;
      const Unit* run = q - 1;
      while (run > start && IsLead(run[-1])) --run;
      return ((q - run) & 1) != 0;
    }
  }

 private:
  template <typename Unit>
  constexpr bool IsLead(Unit c) const {
    return (*lead_)[UnitCode(c)];
  }
  const std::array<bool, 256>* lead_ = nullptr;
};

// Where the line that starts at p ends: at the first line break or NUL at or after
// p, or at end. Eight units at a time where SSE2 is there.
const char16_t* LineStop(const char16_t* p, const char16_t* end);

// Hands the lines of text to take(std::u16string_view), by the line rules above: a
// line ends at CR LF, a lone CR or a lone LF; a break at the very end adds no empty
// line; a NUL code unit ends the text. Each line is handed over as soon as its end is
// found, a view into text.
template <typename Take>
void ForEachLine(std::u16string_view text, Take&& take) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t* const stop = LineStop(p, end);
    const bool last = stop == end || *stop == kTextEnd;
    if (stop == p && last) break;  // the text ends where a line would start
    take(std::u16string_view(p, static_cast<size_t>(stop - p)));
    if (last) break;
    p = stop + (*stop == u'\r' && stop + 1 < end && stop[1] == u'\n' ? 2 : 1);
  }
}

// How a whole-file function ended.
enum class TextFileStatus {
  Ok,
  CannotRead,   // LoadTextFile: the file could not be opened or read
  CannotWrite,  // SaveTextFile: the file could not be written
  OutOfMemory,  // memory ran out
};

struct TextFileContent {
  TextFileStatus status = TextFileStatus::CannotRead;
  TextEncoding encoding = TextEncoding::Ansi;
  std::vector<std::u16string> lines;  // empty unless ok()

  bool ok() const { return status == TextFileStatus::Ok; }
};

// --- the pieces ------------------------------------------------------------------
// The rule of the bytes of a text in encoding, for cutting lines and fields on the
// bytes themselves before decoding them (every encoding but UTF-16 is ASCII-
// compatible); none for UTF-16, and for an ANSI code page whose bytes the platform
// cannot vouch for (platform::AnsiByteRule), which are to be decoded first.
std::optional<TUnitRule> ByteRuleOf(TextEncoding encoding) noexcept;
// Sets the encoding that the byte-order mark at the start of bytes names (Ansi when
// there is none) and returns the length of the mark in bytes.
size_t FindEncoding(std::string_view bytes, TextEncoding& encoding) noexcept;
// Decodes bytes that follow the mark. Invalid UTF-8 becomes U+FFFD; an odd last
// byte of UTF-16 is dropped.
std::u16string DecodeBytes(std::string_view bytes, TextEncoding encoding);
// The same into out, which it replaces, reusing its buffer: for a large file decoded
// piece by piece.
void DecodeBytes(std::string_view bytes, TextEncoding encoding, std::u16string& out);
// FindEncoding and DecodeBytes in one; the mark is skipped.
std::u16string DecodeText(std::string_view bytes, TextEncoding* found = nullptr);
// Every line followed by CR LF, as UTF-8 with the mark or in the ANSI code page.
std::string EncodeTextLines(const std::vector<std::u16string>& lines, bool utf8Bom);

// --- whole files: nothing here throws ----------------------------------------------
// Decodes bytes by their mark and cuts them into lines at CR LF, a lone CR or a lone
// LF. A final break adds no empty line; a NUL code unit ends the text. Its status is
// Ok or OutOfMemory.
TextFileContent DecodeTextLines(std::string_view bytes) noexcept;
TextFileContent LoadTextFile(std::u16string_view path) noexcept;

// Writes EncodeTextLines(lines, utf8Bom). The target is replaced atomically (a
// sibling temporary file is renamed over it): readers see the old file or the
// complete new one. On any failure the target is as it was before.
TextFileStatus SaveTextFile(std::u16string_view path, const std::vector<std::u16string>& lines,
                            bool utf8Bom) noexcept;

}  // namespace k482
