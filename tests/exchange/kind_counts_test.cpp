// The sizing pass counts a file's entity lines on the raw bytes, the reader cuts
// decoded lines into fields: both must take every plain line for the same kind, or
// arrays are sized for records that never come (or regrown for those that do).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "exchange/kind_counts.h"
#include "exchange/line_grammar.h"
#include "tests/support/test_support.h"
#include "util/textfile.h"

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

// The records of each kind that OpenTempFile stores from bytes.
std::array<int64_t, kKindSolidG + 1> StoredKinds(const std::string& bytes) {
  test::TempDir dir;
  test::WriteBytes(dir.path() / "f.txt", bytes);
  TDrawData d;
  EXPECT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  std::array<int64_t, kKindSolidG + 1> stored{};
  for (int32_t i = 0; i < d.EntN; ++i) ++stored[d.EntNo[i].yn];
  return stored;
}

TEST(KindCounts, CountEveryPlainLineAsTheReaderReadsIt) {
  for (const TLineRow& row : kLineRows) {
    if (row.action != TLineAction::kEntity) continue;
    const bool named = row.kind == kKindText || row.kind == kKindBlock;
    const int32_t last = row.maxFields == kAnyFields ? row.minFields + 2 : row.maxFields;
    for (int32_t fields = row.minFields - 1; fields <= last + 1; ++fields) {
      const std::string line = Line(row.keyword, fields, named);
      SCOPED_TRACE(line);
      TKindCounts counts;
      CountKinds(line, TextEncoding::Ansi, counts);
      EXPECT_EQ(counts.ofKind, StoredKinds(line));
    }
  }
  // A line of four numbers is a line entity.
  TKindCounts counts;
  CountKinds("1 2 3 4\r\n-1 .5 +3 4\n", TextEncoding::Ansi, counts);
  EXPECT_EQ(counts.ofKind[kKindLine], 2);
}

// Lines that the blank rules, the line ends and code page 932's bytes could make
// the counting read otherwise than the reader: both see the same kinds, in code
// page 932 and in UTF-16 alike.
TEST(KindCounts, CountWhatTheReaderStoresWhateverTheBlanksAndBytes) {
  using namespace std::string_literals;
  const std::vector<std::string> lines = {
      "ci 1 2 3 ",            // a trailing blank opens a fifth field: no circle
      "  ci 1 2 3",           // leading blanks open none
      "ci\t1 \t 2\x01 3",     // tabs and runs of blanks separate, control characters go
      "\x83\x63 1 2 3",       // "ツ", its trail byte a keyword letter: a line entity
      "\x83\x68i 1 2 3",      // "ドi" is no "ci"
      "ch 1 2 3",             // a keyword line of four fields no row takes: a line entity
      "lg1 2 3 4",            // a layer group line takes four fields too: no line
      "BL 0 0 \"\x83\x63 x",  // a block whose name holds a trail byte "c"
      "1 2 3 4\0ci 1 2 3"s,   // a NUL character ends the text
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string bytes = "ci 0 0 1\r\n" + line + "\r\npt 1 2\r\n";
    const auto read = StoredKinds(bytes);
    TKindCounts counts;
    CountKinds(bytes, TextEncoding::Ansi, counts);
    EXPECT_EQ(counts.ofKind, read);
    std::string utf16;
    for (const char16_t c : DecodeBytes(bytes, TextEncoding::Ansi)) {
      utf16 += static_cast<char>(c & 0xFF);
      utf16 += static_cast<char>(c >> 8);
    }
    TKindCounts wide;
    CountKinds(utf16, TextEncoding::Utf16LE, wide);
    EXPECT_EQ(wide.ofKind, read);
  }
}

// Plain lines are counted 16 bytes at a time, the others cut unit by unit: both
// ways count random ASCII lines alike (the UTF-16 text is always cut).
TEST(KindCounts, BytesAndUnitsCountRandomLinesAlike) {
  const std::string alphabet = "  \t\t\r\x01\"=cihBLpstlg1234567890.-+#";
  uint64_t state = 99;
  const auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<size_t>(state >> 33);
  };
  for (int file = 0; file < 200; ++file) {
    std::string bytes;
    for (int line = 0; line < 100; ++line) {
      const size_t length = next() % (line % 50 == 0 ? 1000 : 40);
      for (size_t k = 0; k < length; ++k) {
        bytes += next() % 3 == 0 ? ' ' : alphabet[next() % alphabet.size()];
      }
      bytes += line % 7 == 0 ? "\n" : "\r\n";
    }
    TKindCounts byBytes;
    CountKinds(bytes, TextEncoding::Ansi, byBytes);
    std::string utf16;
    for (const char c : bytes) utf16.append({c, '\0'});
    TKindCounts byUnits;
    CountKinds(utf16, TextEncoding::Utf16LE, byUnits);
    ASSERT_EQ(byBytes.ofKind, byUnits.ofKind) << bytes;
    ASSERT_EQ(byBytes.msgLines, byUnits.msgLines);
    ASSERT_EQ(byBytes.csLines, byUnits.csLines);
  }
}

}  // namespace
}  // namespace k482
