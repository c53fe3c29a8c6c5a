// The sizing pass counts a file's entity lines on the raw bytes, the reader cuts
// decoded lines into fields: both must take every plain line for the same kind, or
// arrays are sized for records that never come (or regrown for those that do).

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "exchange/kind_counts.h"
#include "exchange/line_grammar.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

// A line of `fields` fields starting with keyword: distinct numbers, and for a
// text or a block its name last, after a quote mark.
std::string Line(std::u16string_view keyword, int32_t fields, bool named) {
  std::string line(keyword.begin(), keyword.end());
  for (int32_t k = 1; k < fields; ++k) {
    line += ' ';
    if (named && k == fields - 1) {
      line += "\"name";
    } else {
      line += std::to_string(k * 3 + k % 2) + ".5";
    }
  }
  return line + "\r\n";
}

TEST(KindCounts, CountEveryPlainLineAsTheReaderReadsIt) {
  test::TempDir dir;
  for (const TEntityRow& row : kEntityRows) {
    const bool named = row.kind == kKindText || row.kind == kKindBlock;
    const int32_t last = row.maxFields == kAnyFields ? row.minFields + 2 : row.maxFields;
    for (int32_t fields = row.minFields - 1; fields <= last + 1; ++fields) {
      const std::string line = Line(row.keyword, fields, named);
      SCOPED_TRACE(line);
      test::WriteBytes(dir.path() / "f.txt", line);
      TDrawData d;
      ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
      std::array<int64_t, kKindSolidG + 1> read{};
      for (int32_t i = 0; i < d.EntN; ++i) ++read[d.EntNo[i].yn];
      // A keyword line of four fields that no row takes is read as a line entity;
      // the count takes only lines that start with a number for lines (the host
      // writes no others).
      read[kKindLine] = 0;
      TKindCounts counts;
      CountKinds(line, TextEncoding::Ansi, counts);
      EXPECT_EQ(counts.ofKind, read);
    }
  }
  // A line of four numbers is a line entity.
  TKindCounts counts;
  CountKinds("1 2 3 4\r\n-1 .5 +3 4\n", TextEncoding::Ansi, counts);
  EXPECT_EQ(counts.ofKind[kKindLine], 2);
}

}  // namespace
}  // namespace k482
