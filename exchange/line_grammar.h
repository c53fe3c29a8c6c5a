#pragma once
// The grammar of the exchange file's lines, stated once: which first field, with how
// many fields, does what, and which fields an entity's record is made of. The
// reader's dispatch (exchange/line_dispatch), its quick filter of lines that no
// keyword can take, the parsing of lines ahead (exchange/parsed_lines) and the quick
// reading of names all find a line's row here, in the table's order: the first row
// that takes the line acts. A line that no row takes and has four fields is a line
// entity.
//
// Every keyword is ASCII. A line's first field is matched against a keyword whole
// (kWhole), by its start (kStart), or, for the drawing file's name, anywhere in it
// (kAnywhere).

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "exchange/codes.h"
#include "util/textfile.h"

namespace k482 {

// A line of exactly this many fields that no row takes is a line entity, whatever
// its first field holds (or, in dimension mode, the dimension line).
inline constexpr int32_t kLineEntityFields = 4;

// No upper limit on a row's fields.
inline constexpr int32_t kAnyFields = std::numeric_limits<int32_t>::max();

// What a row does to the model.
enum class TLineAction : uint8_t {
  kEntity,  // an entity of the row's kind
  // The header.
  kDrawingFile,  // "file=": the drawing's file name
  kAxisAngle,    // "hk"
  kGroupScales,  // "hs"
  kPaperSize,    // "hzs"
  kTextTypes,    // "hcw", "hch", "hcd", "hcc": widths, heights, spacings, colours
  kDimensions,   // "bz": dimensions are read
  kArea,         // "hn"
  kPalette,      // "hrgb"
  // Layer groups and layers.
  kGroupName,  // "lgn"
  kLayerName,  // "lyn"
  kGroup,      // "lg"
  kLayer,      // "ly"
  // The working attributes.
  kColour,       // "lc"
  kLineType,     // "lt"
  kWidth,        // "lw"
  kFont,         // "cn$"
  kTextType,     // "cn"
  kSpacing,      // "cc"
  kAttrBit,      // "z1" .. "z5"
  kPointColour,  // "pn"
  // Modes.
  kPolyline,        // "pl"
  kDimensionMode,   // "msg"
  kEndModes,        // "#"
  kIndicatedPoint,  // "hp"
  kPointNumber,     // "hhp"
};

enum class TKeywordMatch : uint8_t { kWhole, kStart, kAnywhere };

// How an entity row makes its record.
enum class TEntityMake : uint8_t {
  kCircle,
  kArc,
  kText,
  kPoint,
  kMark,
  kBlock,
  kSolid,      // "sl": two to four corners
  kArcSolid,   // "sc", "se"
  kRingSolid,  // "so", "sg"
};

struct TLineRow {
  std::u16string_view keyword;
  TKeywordMatch match = TKeywordMatch::kWhole;
  int32_t minFields = 1;           // the row takes a line of minFields..maxFields fields
  int32_t maxFields = kAnyFields;  // (the keyword counts as one)
  TLineAction action{};
  EntKind kind{};         // kEntity: the kind of the record it makes, as written
  TEntityMake make{};     // kEntity: how
  int32_t textKind = -1;  // kEntity of a text: the kind 0..9 of the keyword
  // kEntity: the fields the record is made of. Fields 1 .. lastNumber (those the
  // line has) are read as numbers, intField (if not -1) as an integer and textField
  // (if not -1) as a text; no other field counts.
  int32_t lastNumber = 0;
  int32_t intField = -1;
  int32_t textField = -1;
};

// What a line of four fields that no row takes is made of: four numbers, fields
// 0 .. 3 (a line entity, or the dimension line).
inline constexpr int32_t kLineEntityLastNumber = 3;

// The fields each way of making a record reads: the last of its numbers from field 1
// on, its integer field and its text field.
struct TEntityFields {
  int32_t lastNumber;
  int32_t intField = -1;
  int32_t textField = -1;
};
constexpr TEntityFields FieldsOf(TEntityMake make) {
  switch (make) {
    case TEntityMake::kCircle:
      return {3};
    case TEntityMake::kArc:
      return {7};
    case TEntityMake::kText:
      return {4, -1, 5};  // the corner and direction, then the string
    case TEntityMake::kPoint:
      return {2};
    case TEntityMake::kMark:
      return {4, 5};  // the mark's code
    case TEntityMake::kBlock:
      return {2, -1, 3};  // the insertion point, then the name
    case TEntityMake::kSolid:
      return {8};  // up to four corners, as many as the line has
    case TEntityMake::kArcSolid:
      return {7, 8};  // the solid's flag
    case TEntityMake::kRingSolid:
      return {8};
  }
  return {0};
}

namespace grammar_detail {

using enum TLineAction;
using enum TKeywordMatch;

using enum TEntityMake;

constexpr TLineRow Entity(std::u16string_view keyword, int32_t minFields, int32_t maxFields,
                          EntKind kind, TEntityMake make, int32_t textKind = -1) {
  const TEntityFields fields = FieldsOf(make);
  return {keyword, kWhole,   minFields,         maxFields,       kEntity,         kind,
          make,    textKind, fields.lastNumber, fields.intField, fields.textField};
}
constexpr TLineRow Row(std::u16string_view keyword, TKeywordMatch match, int32_t minFields,
                       TLineAction action) {
  return {keyword, match, minFields, kAnyFields, action};
}

constexpr auto MakeRows() {
  std::array<TLineRow, 13 + kTextKeywords.size() + 31> rows{};
  size_t r = 0;
  // The drawing file's name may follow anything in the first field (the line is
  // one field from its equals sign on).
  rows[r++] = Row(u"file=", kAnywhere, 1, kDrawingFile);
  // Entity lines, nearly all of a file; no later row takes their keywords.
  rows[r++] = Entity(u"ci", 4, 4, kKindCircle, kCircle);
  rows[r++] = Entity(u"ci", 8, kAnyFields, kKindArc, kArc);
  // A "cs" line in dimension mode is the dimension's text: the reader makes a
  // dimension of it instead of a text.
  for (size_t k = 0; k < kTextKeywords.size(); ++k) {
    rows[r++] = Entity(kTextKeywords[k], 6, kAnyFields, kKindText, kText, static_cast<int32_t>(k));
  }
  rows[r++] = Entity(u"pt", 3, 3, kKindPoint, kPoint);
  rows[r++] = Entity(u"pt", 6, kAnyFields, kKindMark, kMark);
  rows[r++] = Entity(u"BL", 4, kAnyFields, kKindBlock, kBlock);
  // Coinciding corners may reduce a solid to fewer points when it is read.
  rows[r++] = Entity(u"sl", 5, 5, kKindSolid2, kSolid);
  rows[r++] = Entity(u"sl", 7, 7, kKindSolid3, kSolid);
  rows[r++] = Entity(u"sl", 9, kAnyFields, kKindSolid4, kSolid);
  rows[r++] = Entity(u"sc", 9, kAnyFields, kKindSolidC, kArcSolid);
  rows[r++] = Entity(u"se", 9, kAnyFields, kKindSolidE, kArcSolid);
  rows[r++] = Entity(u"so", 9, kAnyFields, kKindSolidO, kRingSolid);
  rows[r++] = Entity(u"sg", 9, kAnyFields, kKindSolidG, kRingSolid);
  // The header.
  rows[r++] = Row(u"hk", kWhole, 2, kAxisAngle);
  rows[r++] = Row(u"hs", kWhole, 17, kGroupScales);
  rows[r++] = Row(u"hzs", kWhole, 3, kPaperSize);
  for (const std::u16string_view keyword : {u"hcw", u"hch", u"hcd", u"hcc"}) {
    rows[r++] = Row(keyword, kWhole, 11, kTextTypes);
  }
  rows[r++] = Row(u"bz", kWhole, 1, kDimensions);
  rows[r++] = Row(u"hn", kWhole, 5, kArea);
  rows[r++] = Row(u"hrgb", kWhole, 9, kPalette);
  // Layer groups and layers: the names before the keywords they start with.
  rows[r++] = Row(u"lgn", kStart, 1, kGroupName);
  rows[r++] = Row(u"lyn", kStart, 1, kLayerName);
  rows[r++] = Row(u"lg", kStart, 1, kGroup);
  rows[r++] = Row(u"ly", kStart, 1, kLayer);
  // The working attributes.
  rows[r++] = Row(u"lc", kStart, 1, kColour);
  rows[r++] = Row(u"lt", kStart, 1, kLineType);
  rows[r++] = Row(u"lw", kStart, 1, kWidth);
  rows[r++] = Row(u"cn$", kStart, 1, kFont);
  rows[r++] = Row(u"cn", kStart, 1, kTextType);
  rows[r++] = Row(u"cc", kStart, 1, kSpacing);
  for (const std::u16string_view keyword : {u"z1", u"z2", u"z3", u"z4", u"z5"}) {
    rows[r++] = Row(keyword, kWhole, 1, kAttrBit);
  }
  rows[r++] = Row(u"pn", kStart, 1, kPointColour);
  // Modes.
  rows[r++] = Row(u"pl", kWhole, 1, kPolyline);
  rows[r++] = Row(u"msg", kWhole, 1, kDimensionMode);
  rows[r++] = Row(u"#", kWhole, 1, kEndModes);
  rows[r++] = Row(u"hp", kStart, 3, kIndicatedPoint);
  rows[r++] = Row(u"hhp", kStart, 1, kPointNumber);
  return r == rows.size() ? rows : throw "the table's size is wrong";
}

}  // namespace grammar_detail

// Every row, in the order the rows are tried.
inline constexpr auto kLineRows = grammar_detail::MakeRows();

namespace grammar_detail {

constexpr size_t kUnits = 128;  // keywords are ASCII

constexpr bool KeywordsAreAscii() {
  for (const TLineRow& row : kLineRows) {
    if (row.keyword.empty()) return false;
    for (const char16_t c : row.keyword) {
      if (c <= u' ' || c >= kUnits || c == u'"') return false;
    }
  }
  return true;
}
static_assert(KeywordsAreAscii(), "keywords are printable ASCII without blank or quote mark");

// The rows of one keyword stand together, so that the order of the table is the
// order of trying them, keyword by keyword.
constexpr bool RowsOfAKeywordStandTogether() {
  for (size_t a = 0; a < kLineRows.size(); ++a) {
    for (size_t b = a + 2; b < kLineRows.size(); ++b) {
      if (kLineRows[a].keyword == kLineRows[b].keyword &&
          kLineRows[b - 1].keyword != kLineRows[a].keyword) {
        return false;
      }
    }
  }
  return true;
}
static_assert(RowsOfAKeywordStandTogether());

// A line's rows are found by the first two units of its first field (the second
// 0 for a field of one unit): the rows whose keyword starts with them, or, for a
// keyword of one unit, is it. Matched anywhere, a keyword is looked for in every
// first field that holds its last unit.
constexpr size_t KeyOf(std::u16string_view keyword) {
  return keyword[0] * kUnits + (keyword.size() > 1 ? keyword[1] : 0);
}

// The rows of each key, in the table's order: rows[start[key] .. start[key + 1]).
struct TKeyRows {
  std::array<uint16_t, kUnits * kUnits + 1> start{};
  std::array<uint8_t, kLineRows.size()> rows{};
};

constexpr TKeyRows MakeKeyRows() {
  TKeyRows index{};
  std::array<uint16_t, kUnits * kUnits> count{};
  for (const TLineRow& row : kLineRows) {
    if (row.match != kAnywhere) ++count[KeyOf(row.keyword)];
  }
  for (size_t key = 0; key < count.size(); ++key) {
    index.start[key + 1] = static_cast<uint16_t>(index.start[key] + count[key]);
  }
  std::array<uint16_t, kUnits * kUnits> filled{};
  for (size_t r = 0; r < kLineRows.size(); ++r) {
    if (kLineRows[r].match == kAnywhere) continue;
    const size_t key = KeyOf(kLineRows[r].keyword);
    index.rows[index.start[key] + filled[key]++] = static_cast<uint8_t>(r);
  }
  return index;
}
inline constexpr TKeyRows kKeyRows = MakeKeyRows();

// The units that start a keyword, and the last units of keywords matched anywhere.
struct TUnitSet {
  std::array<bool, kUnits> first{};
  std::array<bool, kUnits> anywhere{};
};
constexpr TUnitSet MakeUnitSet() {
  TUnitSet set{};
  for (const TLineRow& row : kLineRows) {
    (row.match == kAnywhere ? set.anywhere[row.keyword.back()] : set.first[row.keyword[0]]) = true;
  }
  return set;
}
inline constexpr TUnitSet kUnitSet = MakeUnitSet();

// The rows matched anywhere are tried first, before the rows of the first field's
// key; a keyword matched by its start has two units at least, so that its key is
// that of every first field it matches.
constexpr bool RowsMatchInKeyOrder() {
  bool keyed = false;
  for (const TLineRow& row : kLineRows) {
    if (row.match == kAnywhere && keyed) return false;
    if (row.match == kStart && row.keyword.size() < 2) return false;
    keyed = keyed || row.match != kAnywhere;
  }
  return true;
}
static_assert(RowsMatchInKeyOrder());

template <typename Unit>
constexpr bool Matches(const TLineRow& row, std::basic_string_view<Unit> f0) {
  const auto equal = [&](size_t at) {
    for (size_t i = 0; i < row.keyword.size(); ++i) {
      if (UnitCode(f0[at + i]) != row.keyword[i]) return false;
    }
    return true;
  };
  const size_t size = row.keyword.size();
  switch (row.match) {
    case kWhole:
      return f0.size() == size && equal(0);
    case kStart:
      return f0.size() >= size && equal(0);
    case kAnywhere:
      for (size_t at = 0; at + size <= f0.size(); ++at) {
        if (equal(at)) return true;
      }
      return false;
  }
  return false;
}

}  // namespace grammar_detail

// Whether any row may take a line with this first field: it starts with a unit
// that starts a keyword, or holds one that ends a keyword matched anywhere. The
// other lines (most of them are lines of four numbers) can only be line entities.
template <typename Unit>
constexpr bool MayBeKeyword(std::basic_string_view<Unit> f0) {
  using namespace grammar_detail;
  if (f0.empty()) return false;
  const uint32_t first = UnitCode(f0[0]);
  if (first < kUnits && kUnitSet.first[first]) return true;
  for (const Unit c : f0) {
    if (UnitCode(c) < kUnits && kUnitSet.anywhere[UnitCode(c)]) return true;
  }
  return false;
}

// The row that takes a line of `fields` fields whose first field is f0 (in UTF-16
// units, or in the bytes of an ASCII-compatible encoding); nullptr when none does.
template <typename Unit>
constexpr const TLineRow* LineRowFor(std::basic_string_view<Unit> f0, int32_t fields) {
  using namespace grammar_detail;
  if (!MayBeKeyword(f0)) return nullptr;
  for (const TLineRow& row : kLineRows) {
    if (row.match != kAnywhere) break;  // they stand first
    if (fields >= row.minFields && fields <= row.maxFields && Matches(row, f0)) return &row;
  }
  const uint32_t first = UnitCode(f0[0]);
  const uint32_t second = f0.size() > 1 ? UnitCode(f0[1]) : 0;
  if (first >= kUnits || second >= kUnits) return nullptr;
  const size_t key = first * kUnits + second;
  for (size_t i = kKeyRows.start[key]; i < kKeyRows.start[key + 1]; ++i) {
    const TLineRow& row = kLineRows[kKeyRows.rows[i]];
    if (fields >= row.minFields && fields <= row.maxFields && Matches(row, f0)) return &row;
  }
  return nullptr;
}

// The rows of the lines that CutQuotedLine reads: those whose last field is a name
// - a text of a keyword, four numbers and its string, a block of a keyword, two
// numbers and its name - found by the keyword's two units, with the fields between
// keyword and name. Derived from the rows: every keyword of two units whose row
// makes a text or a block and takes the line of exactly its fewest fields.
struct TQuickRow {
  const TLineRow* row = nullptr;
  int32_t before = 0;  // fields between the keyword and the last
};

namespace grammar_detail {

constexpr auto MakeQuickRows() {
  std::array<TQuickRow, kUnits * kUnits> quick{};
  for (const TLineRow& row : kLineRows) {
    const bool named = row.action == kEntity && (row.make == kText || row.make == kBlock);
    if (!named || row.keyword.size() != 2 || row.minFields < 2) continue;
    // The row that the whole grammar picks for such a line: this one, unless one
    // before it takes the line.
    const TLineRow* picked = LineRowFor(row.keyword, row.minFields);
    if (picked != &row) continue;
    quick[KeyOf(row.keyword)] = {&row, row.minFields - 2};
  }
  return quick;
}

}  // namespace grammar_detail

inline constexpr auto kQuickRows = grammar_detail::MakeQuickRows();

static_assert(kQuickRows[grammar_detail::KeyOf(u"ch")].before == 4);
static_assert(kQuickRows[grammar_detail::KeyOf(u"BL")].before == 2);
static_assert(kQuickRows[grammar_detail::KeyOf(u"ci")].row == nullptr);

static_assert(LineRowFor(std::u16string_view(u"ci"), 4)->kind == kKindCircle);
static_assert(LineRowFor(std::u16string_view(u"ci"), 5) == nullptr);
static_assert(LineRowFor(std::u16string_view(u"c2"), 6)->textKind == 9);
static_assert(LineRowFor(std::string_view("lgn"), 1)->action == TLineAction::kGroupName);
static_assert(LineRowFor(std::string_view("x:file=a"), 1)->action == TLineAction::kDrawingFile);
static_assert(LineRowFor(std::u16string_view(u"cn"), 1)->action == TLineAction::kTextType);
static_assert(LineRowFor(std::u16string_view(u"z6"), 1) == nullptr);

}  // namespace k482
