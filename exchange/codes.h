#pragma once
// The codes and limits of the exchange file and of the library's interface, each
// stated once: the entity kinds of the index, the text kinds and their keywords, the
// numbering mode of colour and line-type arguments, and the ranges outside which an
// argument is replaced.

#include <array>
#include <cstdint>
#include <string_view>

namespace k482 {

// Kind codes of the entity index (TEntNo::yn): one kind per entity array.
enum EntKind : int32_t {
  kKindLine = 1,     // EntLine
  kKindCircle = 2,   // EntCirc
  kKindArc = 3,      // EntArc
  kKindText = 4,     // EntText
  kKindPoint = 5,    // EntPnt
  kKindMark = 6,     // EntMark
  kKindDim = 7,      // EntDim
  kKindBlock = 8,    // EntBlk: read, never written or added
  kKindSolid2 = 9,   // EntSld2
  kKindSolid3 = 10,  // EntSld3
  kKindSolid4 = 11,  // EntSld4
  kKindSolidC = 12,  // EntSldC, "sc"
  kKindSolidE = 13,  // EntSldE, "se"
  kKindSolidO = 14,  // EntSldO, "so"
  kKindSolidG = 15,  // EntSldG, "sg"
};

// The text kinds 0..9 are the positions of their keywords.
inline constexpr std::array<std::u16string_view, 10> kTextKeywords = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
// Every dimension text has this kind ("cs"): after "msg" it is what makes the
// reader take the line as the dimension's text.
inline constexpr int32_t kDimTextKind = 2;

// A text kind outside 0..9 is written and added as kind 0 ("ch").
constexpr int32_t TextKindOrDefault(int32_t no) {
  return no >= 0 && no < static_cast<int32_t>(kTextKeywords.size()) ? no : 0;
}

// The mode argument of colour and line-type numbers: this value marks a number of
// the external numbering, which ConvCol and ConvLtp map to the host's.
inline constexpr int32_t kExternalNumbering = 1;

// An attribute argument of this value stands for the current or the stored value.
inline constexpr int32_t kKeep = -1;

// Layer groups, and layers within a group, are numbered 0..15.
inline constexpr int32_t kLayerCount = 16;
constexpr bool IsLayerNumber(int32_t v) {
  return v >= 0 && v < kLayerCount;
}

// Text types 1..10 are entries of the drawing's table (Mojisyu); 0 is free size.
inline constexpr int32_t kTextTypeCount = 10;
constexpr bool IsTableTextType(int32_t cn) {
  return cn >= 1 && cn <= kTextTypeCount;
}

// Indicated points are numbered 1..99.
inline constexpr int32_t kMaxIndicatedPoint = 99;

// Attribute bits 1, 2, 4, 8, 16 travel as the lines "z1" .. "z5": bit k - 1 as "zk".
inline constexpr int32_t kAttrLineCount = 5;

inline constexpr int32_t kMaxWidth = 30000;       // line widths 0..30000
inline constexpr int32_t kMaxMbs = 8;             // "cc" values 0..8
inline constexpr int32_t kMaxRgbComponent = 255;  // red, green, blue 0..255 each
inline constexpr int32_t kMaxRgb = 0xFFFFFF;      // a packed RGB value

// Colour 10 is the solid colour: its RGB value travels with the "lc10" line.
inline constexpr int32_t kSolidColour = 10;

// Mark codes -7..11; any other code is replaced by -3.
inline constexpr int32_t kMinMarkCode = -7;
inline constexpr int32_t kMaxMarkCode = 11;
inline constexpr int32_t kDefaultMarkCode = -3;

// v when it lies in lo..hi, otherwise the stated replacement.
constexpr int32_t InRangeOr(int32_t v, int32_t lo, int32_t hi, int32_t replacement) {
  return v >= lo && v <= hi ? v : replacement;
}

// The codes that an arc solid ("sc") and an arc solid of the second kind ("se")
// accept; a solid with any other code is refused.
constexpr bool IsArcSolidCode(int32_t cod) {
  return cod == 100 || cod == 5 || cod == 0 || cod == -1;
}
constexpr bool IsArcSolidECode(int32_t cod) {
  return cod == 100 || cod == 0;
}

}  // namespace k482
