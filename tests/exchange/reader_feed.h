#pragma once
// Feeds exchange-file lines to a drawing model one by one, the way OpenTempFile
// hands them over.

#include <string_view>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"

namespace k482::test {

// Every line of `lines` (separated by '\n') goes to ReadTempLine.
inline void Feed(TDrawData& d, std::u16string_view lines) {
  while (!lines.empty()) {
    const size_t end = lines.find(u'\n');
    TDrawDataTestAccess::ReadTempLine(d, lines.substr(0, end));
    if (end == std::u16string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
}

}  // namespace k482::test
