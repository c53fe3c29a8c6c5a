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
// field. The rules hold alike for UTF-16 units and for the bytes of code page 932
// and UTF-8 read from the start of a line: a blank, tab, quote mark, equals sign,
// CR, LF or NUL byte is a character of its own there, except right after a lead
// byte of code page 932, which the decoding joins with any byte but NUL into one
// character (see exchange/kind_counts.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

// TextToFloat's value, computed directly for the plain form that the host writes
// (a sign, digits below 2^53 as an integer, at most 22 of them after the point,
// no exponent); every
// other text goes to TextToFloat itself, which stays the reference: the two give
// the same bits for every text, and neither depends on the width of long double.
double ReadFloat(std::u16string_view s);

// The unit c of any code-unit type (a byte of an ASCII-compatible encoding or a
// UTF-16 unit) as a number.
template <typename Unit>
constexpr uint32_t UnitCode(Unit c) {
  return static_cast<std::make_unsigned_t<Unit>>(c);
}

// A blank separates fields.
constexpr bool IsBlank(uint32_t c) {
  return c == ' ' || c == '\t';
}

// Where a line ends: a line break, or the end of the whole text.
constexpr bool IsLineEnd(uint32_t c) {
  return IsLineBreak(c) || c == kTextEnd;
}

// Cuts the line that starts at p, by the rules above, into sink's fields; returns
// where it ended: at a line break or NUL unit, or at end. The one cutting of a line,
// for every reading of the file. Sink offers Keep(unit), which adds a unit to the
// current field, and Split(), which starts the next field and is false when no
// further field is taken (the rest of the line is then dropped).
template <typename Unit, typename Sink>
const Unit* CutFields(const Unit* p, const Unit* const end, Sink& sink) {
  bool empty = true;  // the current field holds nothing yet
  // Splitting fields: most units are neither blank, quote mark, equals sign nor
  // control character and are simply kept.
  for (; p < end; ++p) {
    const uint32_t c = UnitCode(*p);
    if (c > ' ' && c != '"' && c != '=') {
      sink.Keep(*p);
      empty = false;
    } else if (IsBlank(c)) {
      if (empty) continue;  // runs of blanks count as one
      if (!sink.Split()) {
        while (p < end && !IsLineEnd(UnitCode(*p))) ++p;
        return p;
      }
      empty = true;
    } else if (c == '"' || c == '=') {
      if (c == '=') sink.Keep(*p);
      // The rest of the line is the current field, control characters left out.
      for (++p; p < end; ++p) {
        const uint32_t rest = UnitCode(*p);
        if (rest >= ' ') {
          sink.Keep(*p);
        } else if (IsLineEnd(rest)) {
          break;
        }
      }
      return p;
    } else if (IsLineEnd(c)) {
      break;
    }
  }
  return p;
}

// Cuts every line of [p, end) in turn into fields (whose Cut(p, end) cuts one, as
// CutFields does) and hands each line that holds a unit to take; false when a NUL
// unit ended the text before end. The one reading loop of the file's lines.
template <typename Unit, typename Fields, typename Take>
bool CutLines(const Unit* p, const Unit* const end, Fields& fields, Take&& take) {
  while (p < end) {
    const Unit* const lineEnd = fields.Cut(p, end);
    if (lineEnd > p) take(fields);
    if (lineEnd == end) break;
    if (UnitCode(*lineEnd) == kTextEnd) return false;
    p = lineEnd + 1;  // a CR LF pair reads as two breaks around an empty line
  }
  return true;
}

// One line cut into fields. The fields stand one after another in a buffer that is
// reused from line to line: field k is text[start[k] .. start[k + 1]).
class TLineFields {
 public:
  // Most fields a line is cut into; anything past the last field is dropped.
  static constexpr int32_t kMaxFields = 400;

  // Cuts the line that starts at p (as CutFields does) and returns where it ended.
  const char16_t* Cut(const char16_t* p, const char16_t* end);

  int32_t n() const { return n_; }  // the field count, at least 1
  // Field k; empty past the last field.
  std::u16string_view operator[](int32_t k) const {
    if (k >= n_) return {};
    return std::u16string_view(text_.data() + start_[k], start_[k + 1] - start_[k]);
  }
  double F(int32_t k) const { return ReadFloat((*this)[k]); }
  int32_t I(int32_t k) const { return TextToInt((*this)[k]); }

 private:
  std::u16string text_;
  std::array<size_t, kMaxFields + 1> start_{};
  int32_t n_ = 0;
};

}  // namespace k482
