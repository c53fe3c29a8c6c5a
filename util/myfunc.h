#pragma once
// Text and number helpers shared by the window and the drawing-exchange library.
// Texts are UTF-16 code units; positions are 0-based and lengths count code units.
// The functions keep no state; their results at the edges are part of the contract
// (the exchange file's numbers are read and written with them).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace k482 {

// Integer value of the whole text (decimal, or hexadecimal after "$", "x", "X",
// "0x", "0X"); 0 for anything else, including overflow.
int32_t TextToInt(std::u16string_view text);
std::u16string IntToText(int32_t n);

// Real value of the whole text; "." is the only decimal point. 0 for anything else.
double TextToFloat(std::u16string_view text);

// The same two for the bytes of a text in an ASCII-compatible encoding (UTF-8, the
// ANSI code pages), read where the text stands without decoding it: only ASCII takes
// part in a number, so a byte from 0x80 on makes the text read as 0, as any unit
// from U+0080 on does in the decoded text.
int32_t TextToInt(std::string_view bytes);
double TextToFloat(std::string_view bytes);
// General format with 15 significant digits and the regional decimal separator.
std::u16string FloatToText(double x);

// Distance computed in extended precision.
double PointDist(double x1, double y1, double x2, double y2);

int32_t TextLen(std::u16string_view text);
// The one code unit at index; the caller keeps 0 <= index < TextLen(text).
// An index outside the text gives the empty text.
std::u16string CharAt(std::u16string_view text, int32_t index);
// Locale-aware upper-casing that keeps the length. Throws std::runtime_error when
// the platform refuses the mapping.
std::u16string UpperText(std::u16string_view text);
// Position of sub in text, code unit by code unit; -1 when absent or either is empty.
int32_t FindText(std::u16string_view sub, std::u16string_view text);
std::u16string TextFrom(std::u16string_view text, int32_t index);
std::u16string TextMid(std::u16string_view text, int32_t index, int32_t count);
// Removes U+3000 and every code unit up to U+0020.
std::u16string StripBlanks(std::u16string_view text);
// " " <= text <= "~" or "｡" <= text <= "ﾟ" in code-unit order.
bool IsHalfWidth(std::u16string_view text);
// 1 high surrogate, 2 low surrogate, 0 otherwise (first code unit; 0 when empty).
int32_t SurrogateKind(std::u16string_view text);
// Comma-text split. Stores the first fields.size() fields, leaves the other
// entries as they were, and returns the number of all fields in the text; -1 when
// memory runs out. A NUL code unit ends the text wherever it stands, even inside
// quotes: a quoted field open at the NUL ends there, as one without its closing
// quote ends at the end of the text.
int32_t SplitFields(std::u16string_view text, std::span<std::u16string> fields);

bool FileThere(std::u16string_view name);
bool DeleteFileQuiet(std::u16string_view name);
bool EscPressed();
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);

}  // namespace k482
