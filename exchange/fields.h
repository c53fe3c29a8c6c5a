#pragma once
// Cutting a line of the exchange file into fields, and reading numbers from them.
//
// The rules of a line, stated here once: a line ends at a line break (CR or LF) or
// where a NUL unit ends the text (util/textfile.h). Blanks (and tabs) separate
// fields until the line's first quote mark or equals sign; from there on
// everything but control characters belongs to the current field. The quote mark
// itself is dropped, the equals sign kept. Other control characters are dropped
// anywhere. Every code unit that is not half-width is kept as it is, so a
// surrogate pair stays together. Runs of blanks count as one separator, blanks
// before the first field none; blanks at the end of a line open one more, empty,
// field.
//
// Lines are cut alike from UTF-16 units and from the bytes of an ASCII-compatible
// encoding (UTF-8, the ANSI code pages), given the rule of those bytes (TUnitRule):
// every unit that cuts a line is ASCII, and a byte that would cut it counts only
// where it is a character of its own. A field's bytes then decode to the units
// that cutting the decoded line gives, and its numbers read alike from either
// (TextToFloat and TextToInt take only ASCII into a number).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

// TextToFloat's value, computed directly for the plain form that the host writes
// (a sign, digits below 2^53 as an integer, at most 22 of them after the point,
// no exponent); every other text goes to TextToFloat itself, which stays the
// reference: the two give the same bits for every text, and neither depends on the
// width of long double. For UTF-16 units and for the bytes of an ASCII-compatible
// text alike.
double ReadFloat(std::u16string_view s);
double ReadFloat(std::string_view s);

// A blank separates fields.
constexpr bool IsBlank(uint32_t c) {
  return c == ' ' || c == '\t';
}

// Where a line ends: a line break, or the end of the whole text.
constexpr bool IsLineEnd(uint32_t c) {
  return IsLineBreak(c) || c == kTextEnd;
}

// Whether every unit of text is ASCII.
template <typename Unit>
constexpr bool IsAscii(std::basic_string_view<Unit> text) {
  uint32_t any = 0;
  for (const Unit c : text) any |= UnitCode(c);
  return any < 0x80;
}

namespace fields_detail {

// Whether a unit is kept in a field while fields are split: neither blank, quote
// mark, equals sign nor control character.
constexpr bool IsPlain(uint32_t c) {
  return c > ' ' && c != '"' && c != '=';
}

// The first unit at or after p that is not plain (or end). Eight UTF-16 units or
// sixteen bytes at a time where SSE2 is there; unit by unit for the rest.
template <typename Unit>
const Unit* SkipPlain(const Unit* p, const Unit* const end) {
#if defined(__SSE2__)
  constexpr size_t kStep = 16 / sizeof(Unit);
  const __m128i quote = sizeof(Unit) == 2 ? _mm_set1_epi16('"') : _mm_set1_epi8('"');
  const __m128i equals = sizeof(Unit) == 2 ? _mm_set1_epi16('=') : _mm_set1_epi8('=');
  for (; end - p >= static_cast<ptrdiff_t>(kStep); p += kStep) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop;
    if constexpr (sizeof(Unit) == 2) {
      // Unsigned comparison through the sign bit: units up to the blank stop.
      const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
      const __m128i pastBlankFlipped = _mm_set1_epi16(static_cast<short>(0x8021));
      stop = _mm_cmpgt_epi16(pastBlankFlipped, _mm_xor_si128(v, flip));
      stop =
          _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, equals)));
    } else {
      // Bytes 0x00..0x20 stop; from 0x80 on they are negative here, and plain.
      const __m128i low = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8(0x21)));
      stop = _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, equals)));
    }
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(stop));
    if (mask != 0) return p + __builtin_ctz(mask) / sizeof(Unit);
  }
#endif
  while (p < end && IsPlain(UnitCode(*p))) ++p;
  return p;
}

// The first unit at or after p that is a control character (or end); sixteen
// bytes at a time where SSE2 is there.
template <typename Unit>
const Unit* SkipText(const Unit* p, const Unit* const end) {
#if defined(__SSE2__)
  if constexpr (sizeof(Unit) == 1) {
    for (; end - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i control = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
      const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(control));
      if (mask != 0) return p + __builtin_ctz(mask);
    }
  }
#endif
  while (p < end && UnitCode(*p) >= ' ') ++p;
  return p;
}

// The same two, passing units that belong to the character before them (rule):
// such a unit is kept, whatever it would be alone.
template <typename Unit>
const Unit* SkipPlain(const Unit* p, const Unit* const end, const Unit* lineStart,
                      const TUnitRule& rule) {
  for (p = SkipPlain(p, end); p < end && rule.Joined(lineStart, p);) p = SkipPlain(p + 1, end);
  return p;
}
template <typename Unit>
const Unit* SkipText(const Unit* p, const Unit* const end, const Unit* lineStart,
                     const TUnitRule& rule) {
  for (p = SkipText(p, end); p < end && rule.Joined(lineStart, p);) p = SkipText(p + 1, end);
  return p;
}

}  // namespace fields_detail

// Cuts the line that starts at p, by the rules above and the rule of its units,
// into sink's fields; returns where it ended: at a line break or NUL unit, or at
// end. The one cutting of a line, for every reading of the file. Sink offers
// Keep(from, to), which adds the units [from, to) to the current field, and
// Split(at), which starts the next field after the blank at `at` and is false when
// no further field is taken (the rest of the line is then dropped).
template <typename Unit, typename Sink>
const Unit* CutFields(const Unit* p, const Unit* const end, Sink& sink,
                      const TUnitRule& rule = TUnitRule()) {
  using namespace fields_detail;
  const Unit* const lineStart = p;
  bool empty = true;  // the current field holds nothing yet
  // Splitting fields: most units are plain and simply kept, in runs.
  while (p < end) {
    const Unit* const run = p;
    p = SkipPlain(p, end, lineStart, rule);
    if (p > run) {
      sink.Keep(run, p);
      empty = false;
      if (p == end) break;
    }
    const uint32_t c = UnitCode(*p);
    if (IsBlank(c)) {
      if (!empty) {  // runs of blanks count as one
        if (!sink.Split(p)) {
          for (p = SkipText(p, end, lineStart, rule); p < end && !IsLineEnd(UnitCode(*p));) {
            p = SkipText(p + 1, end, lineStart, rule);
          }
          return p;
        }
        empty = true;
      }
      ++p;
    } else if (c == '"' || c == '=') {
      if (c == '=') sink.Keep(p, p + 1);
      // The rest of the line is the current field, control characters left out.
      for (++p; p < end; ++p) {
        const Unit* const text = p;
        p = SkipText(p, end, lineStart, rule);
        if (p > text) sink.Keep(text, p);
        if (p == end || IsLineEnd(UnitCode(*p))) break;
      }
      return p;
    } else if (IsLineEnd(c)) {
      break;
    } else {
      ++p;  // another control character, dropped
    }
  }
  return p;
}

// Cuts every line of [p, end) in turn into fields (whose Cut(p, end) cuts one, as
// CutFields does) and hands each line that holds a unit to take; false when a NUL
// unit ended the text before end. The one reading loop of the file's lines.
//
// A reading that knows a quicker way for lines of some shape passes quick(p, end),
// which takes the line at p whole and returns its end, or returns null for a line
// to be cut as usual.
template <typename Unit, typename Fields, typename Take, typename Quick>
bool CutLines(const Unit* p, const Unit* const end, Fields& fields, Take&& take, Quick&& quick) {
  while (p < end) {
    const Unit* lineEnd = quick(p, end);
    if (lineEnd == nullptr) {
      lineEnd = fields.Cut(p, end);
      if (lineEnd > p) take(fields);
    }
    if (lineEnd == end) break;
    if (UnitCode(*lineEnd) == kTextEnd) return false;
    // A CR LF pair reads as two breaks around an empty line, which holds nothing.
    p = lineEnd + 1;
    if (UnitCode(*lineEnd) == '\r' && p < end && UnitCode(*p) == '\n') ++p;
  }
  return true;
}
template <typename Unit, typename Fields, typename Take>
bool CutLines(const Unit* p, const Unit* const end, Fields& fields, Take&& take) {
  return CutLines(p, end, fields, take,
                  [](const Unit*, const Unit*) -> const Unit* { return nullptr; });
}

// The usual line of a text or a block, for a reading that wants no more of it than
// its last field: a first field of two units, `before` fields more, each after one
// blank, all of plain ASCII (no blank, quote mark, equals sign or control character),
// then one blank, a quote mark and the rest of the line, which holds no control
// character. The line's fields are exactly these; the last is the rest of the line,
// and place is where it stands (TLineFields::Place: from the quote mark on). Returns
// the line's end, or null for a line of any other shape, one that may run past end,
// and one that ends in a line break the rule joins to the character before it.
const char* CutQuotedLine(const char* p, const char* end, int32_t before, const TUnitRule& rule,
                          std::string_view& place);

// One line cut into fields, from UTF-16 units (TLineFields) or from the bytes of an
// ASCII-compatible encoding (TByteFields), by the rule of its units. A field is a
// view of the text it was cut from, valid as long as that text; a field that a
// dropped unit (a control character, the quote mark) splits into pieces is joined
// in a buffer reused from line to line.
template <typename Unit>
class TLineFieldsOf {
 public:
  using View = std::basic_string_view<Unit>;
  // Most fields a line is cut into; anything past the last field is dropped.
  static constexpr int32_t kMaxFields = 400;

  TLineFieldsOf() = default;
  explicit TLineFieldsOf(const TUnitRule& rule) : rule_(rule) {}
  const TUnitRule& rule() const { return rule_; }

  // Cuts the line that starts at p (as CutFields does) and returns where it ended.
  const Unit* Cut(const Unit* p, const Unit* end);

  int32_t n() const { return n_; }  // the field count, at least 1
  // Field k; empty past the last field (and for a k below 0).
  View operator[](int32_t k) const {
    return static_cast<uint32_t>(k) < static_cast<uint32_t>(n_) ? fields_[k] : View();
  }
  double F(int32_t k) const;
  int32_t I(int32_t k) const { return TextToInt((*this)[k]); }

  // The line as it stands, from its first unit to its end.
  View Line() const { return View(line_, static_cast<size_t>(lineEnd_ - line_)); }
  // Where field k stands in the line: from the unit after the blank that began it
  // (the line's start for field 0) to the blank that ended it or the line's end,
  // blanks before it and dropped units included. Cut alone, it gives the field as
  // its first field, whatever stands around it. Empty past the last field.
  View Place(int32_t k) const {
    if (static_cast<uint32_t>(k) >= static_cast<uint32_t>(n_)) return View();
    const Unit* const to = k + 1 < n_ ? begins_[k + 1] - 1 : lineEnd_;
    return View(begins_[k], static_cast<size_t>(to - begins_[k]));
  }
  // Whether field k was joined from pieces (a dropped unit stood inside it).
  bool Joined(int32_t k) const {
    const Unit* const at = (*this)[k].data();
    return at >= joined_.data() && at < joined_.data() + joined_.size();
  }

 private:
  // A line of bytes of the usual shape cut at once; false for any other line.
  bool CutPlain(const Unit* p, const Unit* end);

  TUnitRule rule_;
  std::basic_string<Unit> joined_;
  std::array<View, kMaxFields> fields_{};
  std::array<const Unit*, kMaxFields> begins_{};
  const Unit* line_ = nullptr;
  const Unit* lineEnd_ = nullptr;
  const Unit* textEnd_ = nullptr;  // the end of the text the line was cut from
  int32_t n_ = 0;
};

using TLineFields = TLineFieldsOf<char16_t>;
using TByteFields = TLineFieldsOf<char>;

// The first field of text, cut by the line rules, into out: what a field reads as
// from its place in the line (TLineFields::Place).
void FirstFieldInto(std::u16string_view text, std::u16string& out);

// Field k of a line of bytes in the given encoding, decoded into out: the units that
// cutting the decoded line gives. A field joined from pieces is read from its place,
// its pieces decoded as they stand between the dropped units (joined bytes could make
// a character of UTF-8 that the line's own decoding does not).
void DecodeFieldInto(const TByteFields& f, int32_t k, TextEncoding encoding, std::u16string& out);

extern template class TLineFieldsOf<char16_t>;
extern template class TLineFieldsOf<char>;

}  // namespace k482
