// Text files: the byte-order mark picks the encoding, lines end at CR LF, CR or
// LF, and saving replaces the file in one step.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"
#include "util/textfile.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::U8;
using test::WriteBytes;
using Lines = std::vector<std::u16string>;

// Building a std::string from a bare literal stops at the first NUL, which would cut the UTF-16
// rows after their first letter or sooner. The size counts bytes, mark included.
std::string Bytes(const char* data, size_t size) {
  return std::string(data, size);
}

TEST(DecodeTextLines, PicksTheEncodingByMarkAndCutsLines) {
  // CR LF is taken as one break before a lone CR or LF: "a\r\r\nb" holds a CR and then a CR LF,
  // hence three lines with an empty one between.
  const struct {
    // Some literals are split after the mark because a hex escape swallows every hex digit that
    // follows: "\xFEa" would be read as a single escape.
    std::string bytes;
    TextEncoding encoding;
    // C0 AF becomes two U+FFFD, not one: C0 can begin no valid sequence, and AF is then a
    // continuation byte with nothing before it.
    Lines lines;
  } cases[] = {
      {"a\r\nb\rc\nd", TextEncoding::Ansi, {u"a", u"b", u"c", u"d"}},
      {"a\r\n", TextEncoding::Ansi, {u"a"}},  // a final break adds no line
      {"a\n\n", TextEncoding::Ansi, {u"a", u""}},
      {"\r\n\r\n", TextEncoding::Ansi, {u"", u""}},
      {"a\r\r\nb", TextEncoding::Ansi, {u"a", u"", u"b"}},
      {"a\n\rb", TextEncoding::Ansi, {u"a", u"", u"b"}},  // LF CR is two breaks
      {"", TextEncoding::Ansi, {}},
      {Bytes("a\0b\nc", 5), TextEncoding::Ansi, {u"a"}},  // a NUL ends the text
      {"\x95\x94\x95\x69\r\n\xB1", TextEncoding::Ansi, {u"部品", u"ｱ"}},
      {"\xEF\xBB\xBFx\r\ny", TextEncoding::Utf8Bom, {u"x", u"y"}},
      {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, {}},
      {"\xEF\xBB\xBF\xE9\x83\xA8\xE5\x93\x81\n", TextEncoding::Utf8Bom, {u"部品"}},
      // Invalid UTF-8 after the mark: each bad sequence is one U+FFFD; reading goes on.
      {"\xEF\xBB\xBFok\xFFgo\r\n\xC0\xAFz",
       TextEncoding::Utf8Bom,
       {u"ok\uFFFDgo", u"\uFFFD\uFFFDz"}},
      {Bytes("\xFF\xFE"
             "a\0\r\0\n\0b\0",
             10),
       TextEncoding::Utf16LE,
       {u"a", u"b"}},
      {Bytes("\xFE\xFF\0a\0\r\0b", 8), TextEncoding::Utf16BE, {u"a", u"b"}},
      {Bytes("\xFF\xFE"
             "a\0\0\0b\0",
             8),
       TextEncoding::Utf16LE,
       {u"a"}},
      {Bytes("\xFF\xFE"
             "a\0b",
             5),
       TextEncoding::Utf16LE,
       {u"a"}},  // odd last byte
      {Bytes("\xFF\xFE\x3D\xD8\x00\xDE\xE8\x90", 8), TextEncoding::Utf16LE, {u"\U0001F600\u90E8"}},
      {"\xFF\xFE", TextEncoding::Utf16LE, {}},
  };
  for (const auto& c : cases) {
    const TextFileContent content = DecodeTextLines(c.bytes);
    // Damaged content is no failure: invalid bytes, an odd last byte and an early NUL all still
    // give Ok.
    EXPECT_TRUE(content.ok());
    EXPECT_EQ(content.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(content.lines, c.lines) << c.bytes;
  }
}

TEST(DecodeText, ReportsTheMarkAndKeepsEveryUnit) {
  TextEncoding found = TextEncoding::Ansi;
  // After the two mark bytes, six bytes make three units. The NUL stays in the result here,
  // whereas DecodeTextLines ends the text at it.
  EXPECT_EQ(DecodeText(Bytes("\xFE\xFF\0a\0\0\0b", 8), &found), std::u16string(u"a\0b", 3));
  EXPECT_EQ(found, TextEncoding::Utf16BE);
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xEF\xBB\xBFx", &found), u"\uFEFFx");  // one mark skipped
  EXPECT_EQ(found, TextEncoding::Utf8Bom);
  EXPECT_EQ(DecodeText("abc"), u"abc");
}

TEST(LoadTextFile, ReadsFixtures) {
  const TextFileContent sjis = LoadTextFile(test::PathText(test::Fixture("util/shift_jis.csv")));
  ASSERT_TRUE(sjis.ok());
  EXPECT_EQ(sjis.encoding, TextEncoding::Ansi);
  EXPECT_EQ(sjis.lines, (Lines{u"部品,数量", u"ボルト M6,10", u"ｱｲｳ"}));

  const TextFileContent broken =
      LoadTextFile(test::PathText(test::Fixture("util/utf8_bom_invalid.txt")));
  // Invalid bytes in the file leave the status at Ok and show up only as U+FFFD in the lines; the
  // line after them is read normally.
  ASSERT_TRUE(broken.ok());
  EXPECT_EQ(broken.encoding, TextEncoding::Utf8Bom);
  EXPECT_EQ(broken.lines, (Lines{u"部品,数量", u"M6\uFFFD\uFFFD\uFFFD", u"ボルト"}));
}

TEST(LoadTextFile, FailsWhenTheFileCannotBeRead) {
  TempDir dir;
  // A missing file, a folder and an empty path all give the same status, so a caller cannot tell
  // them apart by it.
  for (const std::u16string& path :
       {dir.File("none.txt"), test::PathText(dir.path()), std::u16string()}) {
    const TextFileContent content = LoadTextFile(path);
    EXPECT_EQ(content.status, TextFileStatus::CannotRead) << U8(path);
    EXPECT_TRUE(content.lines.empty());
  }
  // An empty file also has no lines, yet it loads with Ok; only the status separates it from a
  // file that could not be read.
  WriteBytes(dir.path() / "empty.txt", "");
  const TextFileContent empty = LoadTextFile(dir.File("empty.txt"));
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.lines.empty());
}

TEST(SaveTextFile, WritesCrLfAfterEveryLine) {
  TempDir dir;
  const Lines lines = {u"部品", u"", u"x,y"};
  ASSERT_EQ(SaveTextFile(dir.File("u.txt"), lines, true), TextFileStatus::Ok);
  // The last line gets its CR LF too, and the empty line is just a CR LF, which is why two stand
  // in a row.
  EXPECT_EQ(ReadBytes(dir.path() / "u.txt"), "\xEF\xBB\xBF\xE9\x83\xA8\xE5\x93\x81\r\n\r\nx,y\r\n");
  ASSERT_EQ(SaveTextFile(dir.File("a.txt"), lines, false), TextFileStatus::Ok);
  EXPECT_EQ(ReadBytes(dir.path() / "a.txt"), "\x95\x94\x95\x69\r\n\r\nx,y\r\n");

  // Without lines the UTF-8 form still writes its three-byte mark, while the ANSI form leaves a
  // file of zero bytes.
  ASSERT_EQ(SaveTextFile(dir.File("none.txt"), {}, true), TextFileStatus::Ok);
  EXPECT_EQ(ReadBytes(dir.path() / "none.txt"), "\xEF\xBB\xBF");
  ASSERT_EQ(SaveTextFile(dir.File("none.txt"), {}, false), TextFileStatus::Ok);
  EXPECT_EQ(ReadBytes(dir.path() / "none.txt"), "");
}

TEST(SaveTextFile, ReadsBackAsWritten) {
  TempDir dir;
  // Each character here exists in code page 932; one that does not would come back from the ANSI
  // pass as a replacement. The empty line checks that it is not lost between two breaks.
  const Lines lines = {u"50", u"", u"C:\\図面\\諸元リスト.csv", u"ｱｲｳ ~"};
  for (const bool utf8 : {true, false}) {
    ASSERT_EQ(SaveTextFile(dir.File("r.txt"), lines, utf8), TextFileStatus::Ok);
    const TextFileContent back = LoadTextFile(dir.File("r.txt"));
    ASSERT_TRUE(back.ok());
    // Both passes use the same file, so the ANSI pass also shows that nothing of the earlier mark
    // remains.
    EXPECT_EQ(back.encoding, utf8 ? TextEncoding::Utf8Bom : TextEncoding::Ansi);
    EXPECT_EQ(back.lines, lines);
  }
}

TEST(SaveTextFile, FailureLeavesTheOldFile) {
  TempDir dir;
  WriteBytes(dir.path() / "t.txt", "old\r\n");
  // Makes the next save fail by injection; the save into "no" further down fails because its
  // folder is missing.
  test::OverrideWriteFailure(1, 2);
  EXPECT_EQ(SaveTextFile(dir.File("t.txt"), {u"new"}, true), TextFileStatus::CannotWrite);
  EXPECT_EQ(ReadBytes(dir.path() / "t.txt"), "old\r\n");
  EXPECT_EQ(SaveTextFile(dir.File("no/t.txt"), {u"new"}, true), TextFileStatus::CannotWrite);
  // Saving does not create missing folders.
  EXPECT_FALSE(fs::exists(dir.path() / "no"));
  // Counting the entries shows that the failed saves left no temporary file beside t.txt.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace k482
