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
// The bytes of code page 932 and of UTF-8 are read as they are, undecoded. That
// gives the reader's lines and fields because a line starts at a character
// boundary: the file does, and so does the byte after a CR or LF, which is never a
// lead byte nor part of a UTF-8 sequence. From a boundary on, an ASCII byte is a
// character of its own (ASCII is never a lead byte, and UTF-8 sequences hold no
// ASCII), so the keyword letters of a first field, and the blanks, tabs, quote
// marks and equals signs that cut the line, are what the reader sees. Keyword
// letters may well be trail bytes elsewhere (ツ is 83 63, ド is 83 68): only the
// start of a line is taken at a boundary, and a line's first field is matched from
// there. What the bytes miss: a lead byte and the byte after it are one character
// whatever that byte is (as Windows decodes them), so a CR, LF, blank, tab, quote
// mark or equals sign right after a lead byte, which only damaged text holds, cuts
// the line here and not in the reader; and kinds that only the reader can tell (a
// solid reduced to fewer points, a four-field line in dimension mode) are counted
// as written. The counts only size the arrays.
void CountKinds(std::string_view bytes, TextEncoding encoding, TKindCounts& counts);

// Reserves room in every array of d, and in its index, for the counted records
// after those it holds, in the growth rule's blocks. Lengths and counts stay.
void ReserveKinds(TDrawData& d, const TKindCounts& counts);

}  // namespace k482
