#pragma once
// Cutting a line of the exchange file into fields, and reading numbers from them.
//
// Blanks (and tabs) separate fields until the line's first quote mark or equals
// sign; from there on everything but control characters belongs to the current
// field. The quote mark itself is dropped, the equals sign kept. Other control
// characters are dropped anywhere. Every code unit that is not half-width is kept
// as it is, so a surrogate pair stays together. Runs of blanks count as one
// separator; blanks at the end of a line open one more, empty, field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/myfunc.h"

namespace k482 {

// TextToFloat's value, computed directly for the plain form that the host writes
// (a sign, digits below 2^53 as an integer, at most 22 of them after the point,
// no exponent); every
// other text goes to TextToFloat itself, which stays the reference: the two give
// the same bits for every text, and neither depends on the width of long double.
double ReadFloat(std::u16string_view s);

// One line cut into fields. The fields stand one after another in a buffer that is
// reused from line to line: field k is text[start[k] .. start[k + 1]).
class TLineFields {
 public:
  // Most fields a line is cut into; anything past the last field is dropped.
  static constexpr int32_t kMaxFields = 400;

  // Cuts the text [p, end) as one line.
  void CutLine(const char16_t* p, const char16_t* end);
  // Cuts the line that starts at p and ends at the first CR or LF, or at a NUL
  // character, which ends the whole text; returns where it ended (end when the
  // text ends first).
  const char16_t* CutNextLine(const char16_t* p, const char16_t* end);

  int32_t n() const { return n_; }  // the field count, at least 1
  std::u16string_view operator[](int32_t k) const {
    return std::u16string_view(text_.data() + start_[k], start_[k + 1] - start_[k]);
  }
  double F(int32_t k) const { return ReadFloat((*this)[k]); }
  int32_t I(int32_t k) const { return TextToInt((*this)[k]); }

 private:
  template <bool kStopAtBreak>
  const char16_t* Cut(const char16_t* p, const char16_t* end);
  const char16_t* Finish(int32_t current, size_t length, const char16_t* p);

  std::u16string text_;
  std::array<size_t, kMaxFields + 1> start_{};
  int32_t n_ = 0;
};

}  // namespace k482
