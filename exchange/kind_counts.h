#pragma once
// Sizing the model ahead: room for how many records of each kind the file will
// likely give (the reader counts the kinds of its first block and scales them by the
// file's size), so that every array is reserved once instead of being regrown and
// moved while it fills.
//
// The counts only size capacity: the arrays' lengths still follow the growth rule
// entry by entry, and a count that falls short only costs a regrowth.

#include <array>
#include <cstddef>
#include <cstdint>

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

// Reserves room in every array of d, and in its index, for the counted records
// after those it holds, in the growth rule's blocks. Lengths and counts stay.
void ReserveKinds(TDrawData& d, const TKindCounts& counts);

}  // namespace k482
