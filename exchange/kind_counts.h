#pragma once
// Sizing the model before reading: how many records of each kind the lines of an
// exchange file can give, found by the grammar's rows for each line's first field
// and field count, so that every array is reserved once instead of being regrown
// and moved while it fills.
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
// encoding, cut after a line break) to counts: each line is cut by the reader's
// rules and counted for the kind of the grammar's row that takes it (exchange/
// line_grammar.h), a line of four fields that no row takes as a line entity.
//
// The bytes of UTF-8 and of the ANSI code page are cut as they are, undecoded,
// under the rule of their bytes (ByteRuleOf), as the reader cuts them; only a
// code page whose bytes cannot be cut so, and UTF-16, are decoded first. What the
// counts cannot tell, since only the reader can: a solid reduced to fewer points
// and a four-field line in dimension mode are counted as written.
void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts);

// Reserves room in every array of d, and in its index, for the counted records
// after those it holds, in the growth rule's blocks. Lengths and counts stay.
void ReserveKinds(TDrawData& d, const TKindCounts& counts);

}  // namespace k482
