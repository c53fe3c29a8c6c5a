#pragma once
// The grammar of the exchange file's entity lines: which keyword, with how many
// fields, makes which kind of entity. The reader's dispatch and the sizing pass
// (kind_counts) both ask this one table, so that neither can change alone.
//
// Every entity keyword is two code units long. The keyword rows of the header,
// layer, attribute and mode lines never take a first field that is an entity
// keyword, so a line whose first field is one may try these rows first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "exchange/codes.h"

namespace k482 {

// A line of exactly this many fields that no keyword row takes is a line entity,
// whatever its first field holds (or, in dimension mode, the dimension line).
inline constexpr int32_t kLineEntityFields = 4;

// No upper limit on a row's fields.
inline constexpr int32_t kAnyFields = std::numeric_limits<int32_t>::max();

struct TEntityRow {
  std::u16string_view keyword;  // the first field, exactly
  int32_t minFields = 0;        // the line takes this row with minFields..maxFields
  int32_t maxFields = 0;        // fields (the keyword counts as one)
  EntKind kind{};
  int32_t textKind = -1;  // for texts the kind 0..9 of the keyword; -1 otherwise
};

namespace grammar_detail {

constexpr auto MakeEntityRows() {
  std::array<TEntityRow, 12 + kTextKeywords.size()> rows{};
  size_t r = 0;
  rows[r++] = {u"ci", 4, 4, kKindCircle};
  rows[r++] = {u"ci", 8, kAnyFields, kKindArc};
  // A "cs" line in dimension mode is the dimension's text: the reader makes a
  // dimension of it instead of a text.
  for (size_t k = 0; k < kTextKeywords.size(); ++k) {
    rows[r++] = {kTextKeywords[k], 6, kAnyFields, kKindText, static_cast<int32_t>(k)};
  }
  rows[r++] = {u"pt", 3, 3, kKindPoint};
  rows[r++] = {u"pt", 6, kAnyFields, kKindMark};
  rows[r++] = {u"BL", 4, kAnyFields, kKindBlock};
  // Coinciding corners may reduce a solid to fewer points when it is read.
  rows[r++] = {u"sl", 5, 5, kKindSolid2};
  rows[r++] = {u"sl", 7, 7, kKindSolid3};
  rows[r++] = {u"sl", 9, kAnyFields, kKindSolid4};
  rows[r++] = {u"sc", 9, kAnyFields, kKindSolidC};
  rows[r++] = {u"se", 9, kAnyFields, kKindSolidE};
  rows[r++] = {u"so", 9, kAnyFields, kKindSolidO};
  rows[r++] = {u"sg", 9, kAnyFields, kKindSolidG};
  return rows;
}

// Keyword units are ASCII: a keyword's rows are found by its two units.
constexpr size_t kUnits = 128;
constexpr uint8_t kNoRow = 0xFF;

}  // namespace grammar_detail

// The entity rows, in the order the dispatch tries them; the rows of one keyword
// stand together.
inline constexpr auto kEntityRows = grammar_detail::MakeEntityRows();

namespace grammar_detail {

// The first row of each keyword, by its two units.
constexpr auto MakeFirstRows() {
  std::array<uint8_t, kUnits * kUnits> first{};
  first.fill(kNoRow);
  for (size_t r = kEntityRows.size(); r-- > 0;) {
    const std::u16string_view k = kEntityRows[r].keyword;
    first[k[0] * kUnits + k[1]] = static_cast<uint8_t>(r);
  }
  return first;
}
inline constexpr auto kFirstRows = MakeFirstRows();

}  // namespace grammar_detail

// The rows of the keyword made of the units k0 k1; empty when it makes no entity.
constexpr std::span<const TEntityRow> EntityRowsOf(char16_t k0, char16_t k1) {
  using namespace grammar_detail;
  if (k0 >= kUnits || k1 >= kUnits) return {};
  const uint8_t first = kFirstRows[k0 * kUnits + k1];
  if (first == kNoRow) return {};
  size_t end = first + 1;
  while (end < kEntityRows.size() && kEntityRows[end].keyword == kEntityRows[first].keyword) ++end;
  return std::span(kEntityRows).subspan(first, end - first);
}

// The row of rows that takes a line of `fields` fields; nullptr when none does.
constexpr const TEntityRow* EntityRowFor(std::span<const TEntityRow> rows, int32_t fields) {
  for (const TEntityRow& row : rows) {
    if (fields >= row.minFields && fields <= row.maxFields) return &row;
  }
  return nullptr;
}

static_assert(EntityRowFor(EntityRowsOf(u'c', u'i'), 4)->kind == kKindCircle);
static_assert(EntityRowFor(EntityRowsOf(u'c', u'i'), 5) == nullptr);
static_assert(EntityRowFor(EntityRowsOf(u'c', u'2'), 6)->textKind == 9);
static_assert(EntityRowsOf(u'c', u'n').empty());

}  // namespace k482
