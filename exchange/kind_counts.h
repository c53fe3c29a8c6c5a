#pragma once
// Sizing the model before reading: how many records of each kind the lines of an
// exchange file can give, found by a quick look at each line's first field, so that
// every array is reserved once instead of being regrown and moved while it fills.
//
// The counts only size capacity: the arrays' lengths still follow the growth rule
// entry by entry, and a count that falls short only costs a regrowth.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "util/textfile.h"

namespace k482 {

struct TKindCounts {
  std::array<int64_t, kKindSolidG + 1> ofKind{};  // by kind code; entry 0 unused
  // A dimension takes a "msg" line and a "cs" line: at most the fewer of both.
  int64_t csLines = 0;
  int64_t msgLines = 0;
};

// Adds the lines of bytes (text of the file after its byte-order mark, in the given
// encoding, cut after a line break) to counts: a line whose first field is a keyword
// of an entity row counts for that row's kind, taking the field count into account
// where the kind depends on it, and a line that starts with a number counts as a
// line entity. Lines whose kind only the reader can tell (a solid reduced to fewer
// points, a four-field line after a header keyword, lines broken by lone CRs) may
// be missed.
void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts);

// Reserves room in every array of d, and in its index, for the counted records
// after those it holds, in the growth rule's blocks. Lengths and counts stay.
void ReserveKinds(TDrawData& d, const TKindCounts& counts);

}  // namespace k482
