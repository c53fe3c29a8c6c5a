#include "exchange/kind_counts.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "exchange/fields.h"
#include "exchange/growth.h"
#include "exchange/line_grammar.h"

namespace k482 {

namespace {

// What the counting needs of a line: its field count and the start of its first
// field, cut by the reader's own rules (CutFields).
template <typename Unit>
class TFirstField {
 public:
  const Unit* Cut(const Unit* p, const Unit* end) {
    size_ = 0;
    n_ = 1;
    return CutFields(p, end, *this);
  }
  void Keep(Unit c) {
    if (n_ > 1) return;
    if (size_ < kKept) first_[size_] = c;
    ++size_;
  }
  bool Split() {
    if (n_ == TLineFields::kMaxFields) return false;
    ++n_;
    return true;
  }

  int32_t n() const { return n_; }
  // The first field, or as much of it as decides which row takes the line: no
  // keyword is that long, and a longer field is matched by its start at most.
  std::basic_string_view<Unit> First() const { return {first_.data(), std::min(size_, kKept)}; }

 private:
  static constexpr size_t kKept = 16;
  static_assert(std::ranges::all_of(kLineRows, [](const TLineRow& row) {
    return row.keyword.size() < kKept;
  }));

  std::array<Unit, kKept> first_{};
  size_t size_ = 0;
  int32_t n_ = 1;
};

// Counts the lines of [p, end) into counts, by the grammar's rows as the reader
// finds them.
template <typename Unit>
void CountLines(const Unit* p, const Unit* end, TKindCounts& counts) {
  TFirstField<Unit> line;
  CutLines(p, end, line, [&](const TFirstField<Unit>& f) {
    if (f.n() == 1 && f.First().empty()) return;
    const TLineRow* row = LineRowFor(f.First(), f.n());
    if (row == nullptr) {
      if (f.n() == kLineEntityFields) ++counts.ofKind[kKindLine];
    } else if (row->action == TLineAction::kEntity) {
      // A solid may lose a corner or two to coinciding points when it is read, and
      // a "cs" text after "msg" becomes a dimension: the count takes them as written.
      ++counts.ofKind[row->kind];
      if (row->textKind == kDimTextKind) ++counts.csLines;
    } else if (row->action == TLineAction::kDimensionMode) {
      ++counts.msgLines;
    }
  });
}

template <typename T>
void Reserve(std::vector<T>& array, int32_t count, int64_t more) {
  if (more > 0) ReserveGrown(array, count, more);
}

}  // namespace

void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    // Rare enough that decoding first costs nothing worth a reading of its own.
    const std::u16string text = DecodeBytes(bytes, encoding);
    return CountLines(text.data(), text.data() + text.size(), counts);
  }
  CountLines(bytes.data(), bytes.data() + bytes.size(), counts);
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
