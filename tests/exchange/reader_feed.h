#pragma once
// Feeds exchange-file lines to a drawing model the way OpenTempFile reads them.

#include <string_view>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"

namespace k482::test {

// The lines of `lines` (separated by '\n', or by any line break) read as OpenTempFile
// reads a decoded block of a file.
inline void Feed(TDrawData& d, std::u16string_view lines) {
  TDrawDataTestAccess::ReadTempText(d, lines);
}

}  // namespace k482::test
