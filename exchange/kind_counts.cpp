#include "exchange/kind_counts.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "exchange/growth.h"
#include "exchange/line_grammar.h"
#include "util/digits.h"

namespace k482 {

namespace {

// The code units of the text, read straight from the bytes: single bytes in the
// ANSI code pages and UTF-8 (where a line break, a blank and every keyword letter
// are single bytes that no other character contains), byte pairs in UTF-16.
struct TByteUnits {
  std::string_view bytes;

  size_t size() const { return bytes.size(); }
  char16_t operator[](size_t i) const { return static_cast<unsigned char>(bytes[i]); }
  // Position of the next LF at or after from, size() when there is none.
  size_t NextBreak(size_t from) const {
    const void* found = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
    return found == nullptr ? bytes.size() : static_cast<const char*>(found) - bytes.data();
  }
};

template <bool kBigEndian>
struct TWideUnits {
  std::string_view bytes;

  size_t size() const { return bytes.size() / 2; }
  char16_t operator[](size_t i) const {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(kBigEndian ? (first << 8) | second : (second << 8) | first);
  }
  size_t NextBreak(size_t from) const {
    const size_t end = size();
    while (from < end && (*this)[from] != u'\n') ++from;
    return from;
  }
};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// The fields of line[begin, end) as the reader cuts them, closely enough for
// counting: runs of non-blanks, up to a quote mark or an equals sign, after which
// the rest of the line is one field.
template <typename Units>
int32_t FieldCount(const Units& units, size_t begin, size_t end) {
  int32_t n = 0;
  bool inField = false;
  for (size_t i = begin; i < end; ++i) {
    const char16_t c = units[i];
    if (IsBlank(c)) {
      inField = false;
    } else if (c >= 0x20) {
      if (!inField) ++n;
      inField = true;
      if (c == u'"' || c == u'=') break;
    }
  }
  return n;
}

// Counts lines one by one into counts, by the reader's own grammar of entity lines.
class TLineCounter {
 public:
  explicit TLineCounter(TKindCounts& counts) : counts_(counts) {}

  template <typename Units>
  void Count(const Units& units, size_t begin, size_t end) {
    while (begin < end && (IsBlank(units[begin]) || units[begin] == u'\r')) ++begin;
    if (begin == end) return;
    const char16_t first = units[begin];
    // Each count asks the fields the reader asks, so that no run of short lines the
    // reader refuses makes room for records it will never make.
    if (IsDigit(first) || first == u'-' || first == u'+' || first == u'.') {
      if (FieldCount(units, begin, end) == kLineEntityFields) Add(kKindLine);
      return;
    }
    // An entity keyword is two units followed by a blank.
    size_t length = 0;
    while (begin + length < end && length < 4 && units[begin + length] > u' ') ++length;
    if (length == 3 && first == u'm' && units[begin + 1] == u's' && units[begin + 2] == u'g') {
      ++counts_.msgLines;
      return;
    }
    if (length != 2) return;
    const auto rows = EntityRowsOf(first, units[begin + 1]);
    if (rows.empty()) return;
    const TEntityRow* row = EntityRowFor(rows, FieldCount(units, begin, end));
    if (row == nullptr) return;
    // A solid may lose a corner or two to coinciding points when it is read, and a
    // "cs" text after "msg" becomes a dimension: the count takes them as written.
    Add(row->kind);
    if (row->textKind == kDimTextKind) ++counts_.csLines;
  }

 private:
  void Add(EntKind kind) { ++counts_.ofKind[kind]; }

  TKindCounts& counts_;
};

template <typename Units>
void CountUnits(const Units& units, TKindCounts& counts) {
  TLineCounter counter(counts);
  const size_t size = units.size();
  for (size_t begin = 0; begin < size;) {
    const size_t end = units.NextBreak(begin);
    counter.Count(units, begin, end);
    begin = end + 1;
  }
}

template <typename T>
void Reserve(std::vector<T>& array, int32_t count, int64_t more) {
  if (more > 0) ReserveGrown(array, count, more);
}

}  // namespace

void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts) {
  switch (encoding) {
    case TextEncoding::Utf16LE:
      return CountUnits(TWideUnits<false>{bytes}, counts);
    case TextEncoding::Utf16BE:
      return CountUnits(TWideUnits<true>{bytes}, counts);
    case TextEncoding::Ansi:
    case TextEncoding::Utf8Bom:
      break;
  }
  CountUnits(TByteUnits{bytes}, counts);
}

void ReserveKinds(TDrawData& d, const TKindCounts& counts) {
  TKindCounts c = counts;
  c.ofKind[kKindDim] = std::min(counts.csLines, counts.msgLines);
  const auto& k = c.ofKind;
  Reserve(d.EntNo, d.EntN, std::accumulate(k.begin(), k.end(), int64_t{0}));
  Reserve(d.EntLine, d.EntLineN, k[kKindLine]);
  Reserve(d.EntCirc, d.EntCircN, k[kKindCircle]);
  Reserve(d.EntArc, d.EntArcN, k[kKindArc]);
  Reserve(d.EntText, d.EntTextN, k[kKindText]);
  Reserve(d.EntPnt, d.EntPntN, k[kKindPoint]);
  Reserve(d.EntMark, d.EntMarkN, k[kKindMark]);
  Reserve(d.EntDim, d.EntDimN, k[kKindDim]);
  Reserve(d.EntBlk, d.EntBlkN, k[kKindBlock]);
  Reserve(d.EntSld2, d.EntSld2N, k[kKindSolid2]);
  Reserve(d.EntSld3, d.EntSld3N, k[kKindSolid3]);
  Reserve(d.EntSld4, d.EntSld4N, k[kKindSolid4]);
  Reserve(d.EntSldC, d.EntSldCN, k[kKindSolidC]);
  Reserve(d.EntSldE, d.EntSldEN, k[kKindSolidE]);
  Reserve(d.EntSldO, d.EntSldON, k[kKindSolidO]);
  Reserve(d.EntSldG, d.EntSldGN, k[kKindSolidG]);
}

}  // namespace k482
