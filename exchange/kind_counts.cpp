#include "exchange/kind_counts.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/fields.h"
#include "exchange/growth.h"
#include "exchange/line_grammar.h"
#include "util/digits.h"

namespace k482 {

namespace {

// What the counting needs of a line: its field count and the start of its first
// field, cut by the reader's own rules (CutFields).
template <typename Unit>
class TFirstField {
 public:
  explicit TFirstField(const TUnitRule& rule) : rule_(rule) {}
  const Unit* Cut(const Unit* p, const Unit* end) {
    size_ = 0;
    n_ = 1;
    return CutFields(p, end, *this, rule_);
  }
  void Keep(const Unit* from, const Unit* to) {
    if (n_ > 1) return;
    for (; from < to; ++from, ++size_) {
      if (size_ < kKept) first_[size_] = *from;
    }
  }
  bool Split(const Unit*) {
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

  TUnitRule rule_;
  std::array<Unit, kKept> first_{};
  size_t size_ = 0;
  int32_t n_ = 1;
};

// Counts a line of n fields whose first field is f0 into counts, for the kind of
// the grammar's row that takes it.
template <typename Unit>
void CountLine(std::basic_string_view<Unit> f0, int32_t n, TKindCounts& counts) {
  if (n == 1 && f0.empty()) return;
  // Most lines are four numbers: no keyword starts with a digit, and a first field
  // that holds an equals sign is the line's last.
  static_assert(!MayBeKeyword(std::u16string_view(u"0123456789")));
  const TLineRow* row =
      n == kLineEntityFields && IsDigit(static_cast<char16_t>(f0[0])) ? nullptr : LineRowFor(f0, n);
  if (row == nullptr) {
    if (n == kLineEntityFields) ++counts.ofKind[kKindLine];
  } else if (row->action == TLineAction::kEntity) {
    // A solid may lose a corner or two to coinciding points when it is read, and a
    // "cs" text after "msg" becomes a dimension: the count takes them as written.
    ++counts.ofKind[row->kind];
    if (row->textKind == kDimTextKind) ++counts.csLines;
  } else if (row->action == TLineAction::kDimensionMode) {
    ++counts.msgLines;
  }
}

// Counts the lines of [p, end) into counts, each cut by CutFields; false when a
// NUL unit ended the text.
template <typename Unit>
bool CountLines(const Unit* p, const Unit* end, TKindCounts& counts,
                const TUnitRule& rule = TUnitRule()) {
  TFirstField<Unit> line(rule);
  return CutLines(p, end, line,
                  [&](const TFirstField<Unit>& f) { CountLine(f.First(), f.n(), counts); });
}

// The set bits of a 16-bit mask, without the processor's own count (which the
// baseline x86-64 lacks, and the compiler would call a library function for).
constexpr uint32_t BitCount16(uint32_t x) {
  x = x - ((x >> 1) & 0x5555);
  x = (x & 0x3333) + ((x >> 2) & 0x3333);
  x = (x + (x >> 4)) & 0x0F0F;
  return (x + (x >> 8)) & 0x1F;
}
static_assert(BitCount16(0xFFFF) == 16 && BitCount16(0x8421) == 4 && BitCount16(0) == 0);

// The field count and first field of the line of bytes [p, end), for the usual
// line of plain bytes only: no quote mark, equals sign or control character but
// tab, a CR only at its end, and, where the rule has lead bytes, no byte from 0x80
// on (so that every blank stands alone). On these CutFields' rules come down to
// runs of non-blanks, found here 16 bytes at a time. False for any other line (and
// where the processor has no SSE2), which goes the general way.
bool PlainFields(const char* p, const char* end, const TUnitRule& rule, int32_t& n,
                 std::string_view& f0) {
#if defined(__SSE2__)
  if (end > p && end[-1] == '\r') --end;
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i minusOne = _mm_set1_epi8(-1);
  uint32_t runs = 0;
  uint32_t afterBlank = 1;  // the line starts as after a blank
  for (const char* q = p; q < end; q += 16) {
    __m128i v;
    if (end - q >= 16) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    } else {
      // The line's last bytes, the rest blanks, which start no run.
      std::array<char, 16> last;
      last.fill(' ');
      std::memcpy(last.data(), q, static_cast<size_t>(end - q));
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last.data()));
    }
    const __m128i isTab = _mm_cmpeq_epi8(v, tab);
    const __m128i isBlank = _mm_or_si128(_mm_cmpeq_epi8(v, blank), isTab);
    // Bytes 0x00..0x1F but tab; the bytes from 0x80 on are negative here.
    const __m128i isControl = _mm_andnot_si128(
        isTab, _mm_and_si128(_mm_cmplt_epi8(v, space), _mm_cmpgt_epi8(v, minusOne)));
    const __m128i special =
        _mm_or_si128(isControl, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, equals)));
    if (_mm_movemask_epi8(special) != 0) return false;
    if (rule.HasLeadBytes() && _mm_movemask_epi8(v) != 0) return false;
    const auto blanks = static_cast<uint32_t>(_mm_movemask_epi8(isBlank));
    runs += BitCount16(~blanks & ((blanks << 1) | afterBlank) & 0xFFFF);
    afterBlank = blanks >> 15;
  }
  const char* first = p;
  while (first < end && IsBlank(static_cast<unsigned char>(*first))) ++first;
  const char* firstEnd = first;
  while (firstEnd < end && !IsBlank(static_cast<unsigned char>(*firstEnd))) ++firstEnd;
  f0 = std::string_view(first, static_cast<size_t>(firstEnd - first));
  // Blanks at the end open one more field; past the last field the rest is dropped.
  const bool trailingBlank = runs > 0 && IsBlank(static_cast<unsigned char>(end[-1]));
  n = std::max<int32_t>(1, std::min<int32_t>(static_cast<int32_t>(runs) + (trailingBlank ? 1 : 0),
                                             TLineFields::kMaxFields));
  return true;
#else
  (void)p;
  (void)end;
  (void)rule;
  (void)n;
  (void)f0;
  return false;
#endif
}

// The lines of bytes, line by line: the plain ones counted fast, the others cut.
// A line feed that belongs to the character before it ends no line: the line goes
// on to the next one that does.
void CountByteLines(const char* p, const char* const end, const TUnitRule& rule,
                    TKindCounts& counts) {
  while (p < end) {
    const char* lineEnd = p;
    for (;;) {
      const void* found = std::memchr(lineEnd, '\n', static_cast<size_t>(end - lineEnd));
      lineEnd = found == nullptr ? end : static_cast<const char*>(found);
      if (lineEnd == end || !rule.Joined(p, lineEnd)) break;
      ++lineEnd;
    }
    int32_t n = 0;
    std::string_view f0;
    if (PlainFields(p, lineEnd, rule, n, f0)) {
      CountLine(f0, n, counts);
    } else if (!CountLines(p, lineEnd, counts, rule)) {
      return;  // a NUL character ended the text
    }
    p = lineEnd + 1;
  }
}

template <typename T>
void Reserve(std::vector<T>& array, int32_t count, int64_t more) {
  if (more > 0) ReserveGrown(array, count, more);
}

}  // namespace

void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts) {
  const std::optional<TUnitRule> rule = ByteRuleOf(encoding);
  if (!rule) {
    // Rare enough that decoding first costs nothing worth a reading of its own.
    const std::u16string text = DecodeBytes(bytes, encoding);
    CountLines(text.data(), text.data() + text.size(), counts);
    return;
  }
  CountByteLines(bytes.data(), bytes.data() + bytes.size(), *rule, counts);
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
