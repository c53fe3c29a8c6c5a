// Spec-list files that are not what a user means to pick: a folder, an empty file,
// a mark alone, binary files, a line of a megabyte, lines of hundreds of fields, a
// missing file. Each adds what its readable lines say and nothing else, and the
// table stays right for the files around it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/parts_list.h"
#include "tests/app/parts_list_reference.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteBytes;

std::string Utf16LE(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::u16string Cell(std::u16string_view text) {
  std::u16string cell(1, u'"');
  cell.append(text);
  cell.push_back(u'"');
  return cell;
}

// The letter followed by the decimal number, as the generated columns are named.
std::u16string Numbered(char16_t letter, int32_t number) {
  std::u16string name(1, letter);
  name += IntToText(number);
  return name;
}

// Every tally entry once, BOLT with its variant.
void FillTally(TNameTally& tally) {
  for (const std::u16string_view name : {u"BOLT", u"BOLT", u"BOLT(M6)", u"NUT", u"NUT", u"PIN",
                                         u"WASHER", u"SCREW", u"KEY", u"CLIP"}) {
    tally.AddName(name);
  }
  tally.SortNames();
}

TEST(SpecListFaults, BadFilesAddOnlyWhatTheirReadableLinesSay) {
  TempDir dir;
  std::vector<std::u16string> files;
  auto add = [&](const std::string& name, std::string_view bytes) {
    WriteBytes(dir.path() / name, bytes);
    files.push_back(dir.File(name));
  };

  add("good.csv", "\xEF\xBB\xBF品名,規格\r\nbolt,M6\r\n");
  fs::create_directory(dir.path() / "folder.csv");
  files.push_back(dir.File("folder.csv"));
  add("empty.csv", "");
  add("mark-only.csv", "\xEF\xBB\xBF");
  // A picture: its header holds a NUL, which ends the text.
  static constexpr char kPicture[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR NUT\r\nNUT\r\n";
  add("picture.png", std::string_view(kPicture, sizeof kPicture - 1));
  // Bytes that are no text in the code page, and no name of the tally.
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>(0x80 + (i * 37) % 128);
  add("noise.bin", noise);

  // UTF-16: the PIN line is a megabyte long; its cut at 4096 code units falls
  // between the two halves of a surrogate pair. SCREW stands after 5000 blanks and
  // is cut off. KEY follows on a line of its own.
  const std::u16string pinHead = u"PIN," + std::u16string(4091, u'x');
  std::u16string longText = u"名前,寸法\r\n" + pinHead + u"\U00020BB7" +
                            std::u16string(1 << 20, u'y') + u"\r\n" + std::u16string(5000, u' ') +
                            u"SCREW,1\r\nKEY,k\r\n";
  add("long.csv", Utf16LE(longText));

  // 250 header fields and a data line of 300: the table has room for 200 columns.
  std::string wide = "c0";
  for (int i = 1; i < 250; ++i) wide += ",c" + std::to_string(i);
  wide += "\r\nNUT";
  for (int i = 1; i < 300; ++i) wide += ",v" + std::to_string(i);
  wide += "\r\nwasher,w1,w2\r\n";
  add("wide.csv", wide);

  files.push_back(dir.File("missing.csv"));
  add("later.csv", "\xEF\xBB\xBF品名,数\r\nNUT,9\r\nscrew,2\r\n");

  TNameTally tally;
  FillTally(tally);
  std::vector<std::u16string> unreadable;
  const std::vector<std::u16string> table = BuildPartsTable(tally, files, &unreadable);
  EXPECT_EQ(unreadable,
            (std::vector<std::u16string>{dir.File("folder.csv"), dir.File("missing.csv")}));

  std::vector<std::u16string> expected = {
      Cell(u"品名") + u"\t" + Cell(u"規格") + u"\t" + Cell(u"数量"),
      Cell(u"bolt") + u"\t" + Cell(u"M6") + u"\t3",
      Cell(u"\u3000\uFF08BOLT") + u"\t" + Cell(u"-") + u"\t2",
      Cell(u"\u3000\uFF08BOLT(M6)") + u"\t" + Cell(u"-") + u"\t1",
      u"\u3000",
      Cell(u"名前") + u"\t" + Cell(u"寸法") + u"\t" + Cell(u"数量"),
      Cell(u"PIN") + u"\t" + Cell(pinHead.substr(4) + std::u16string(1, char16_t{0xD842})) + u"\t1",
      Cell(u"KEY") + u"\t" + Cell(u"k") + u"\t1",
      u"\u3000",
  };
  std::u16string header;
  std::u16string nutRow = Cell(u"NUT");
  std::u16string washerRow = Cell(u"washer") + u"\t" + Cell(u"w1") + u"\t" + Cell(u"w2");
  for (int i = 0; i < 200; ++i) {
    header += Cell(Numbered(u'c', i));
    header += u'\t';
    if (i > 0) {
      nutRow += u'\t';
      nutRow += Cell(Numbered(u'v', i));
    }
    if (i > 2) {
      washerRow += u'\t';
      washerRow += Cell(u"-");
    }
  }
  expected.push_back(header + Cell(u"数量"));
  expected.push_back(nutRow + u"\t2");
  expected.push_back(washerRow + u"\t1");
  expected.push_back(u"\u3000");
  expected.push_back(Cell(u"品名") + u"\t" + Cell(u"数") + u"\t" + Cell(u"数量"));
  expected.push_back(Cell(u"screw") + u"\t" + Cell(u"2") + u"\t1");
  expected.push_back(u"\u3000");
  expected.push_back(Cell(u"名前") + u"\t" + Cell(u"数量"));
  expected.push_back(Cell(u"CLIP") + u"\t1");

  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(table[i] == expected[i])
        << "line " << i << ": " << test::U8(table[i].substr(0, 200));
  }

  // The plain algorithms agree on the same files.
  reference::Tally plain;
  for (const std::u16string_view name : {u"BOLT", u"BOLT", u"BOLT(M6)", u"NUT", u"NUT", u"PIN",
                                         u"WASHER", u"SCREW", u"KEY", u"CLIP"}) {
    reference::AddName(plain, name);
  }
  reference::SortNames(plain);
  EXPECT_TRUE(reference::BuildPartsTable(plain, files) == table);
}

// Line ends and NULs where the lines are found many units at a time: CR LF, lone CR
// and LF, breaks at the very end and right before a NUL, a NUL at the start of a line
// and inside one, runs of eight units and more around them. Read from a file, and
// from lines already loaded (which may hold a NUL), the table is the plain job's.
TEST(SpecListFaults, LinesEndAsTheTextFileSays) {
  const std::string_view texts[] = {
      "品名\r\nNUT\r\nbolt\r\n",
      "品名\nNUT\rbolt\r\r\nPIN",
      "品名\r\n\r\n\n\rNUT\r",
      std::string_view("品名\r\nNUT\r\0bolt\r\n", 16),
      std::string_view("品名\r\n\0NUT\r\n", 12),
      std::string_view("品名,c\r\nNUT,abcdefghijklmnop\0bolt\r\nPIN\r\n", 37),
      "a234567\r\nb2345678\r\nNUT,c23456789012345\n\nbolt      ,         x\r\nKEY",
      std::string_view("0123456789abcde\r\n0123456\0", 25),
      "\r\nNUT",
      "\n",
      "",
  };
  TempDir dir;
  int32_t number = 0;
  for (const std::string_view text : texts) {
    const std::string name = "lines" + std::to_string(number++) + ".csv";
    WriteBytes(dir.path() / name, "\xEF\xBB\xBF" + std::string(text));
    const std::vector<std::u16string> files = {dir.File(name)};

    reference::Tally plain;
    for (const std::u16string_view nam : {u"BOLT", u"BOLT", u"BOLT(M6)", u"NUT", u"NUT", u"PIN",
                                          u"WASHER", u"SCREW", u"KEY", u"CLIP"}) {
      reference::AddName(plain, nam);
    }
    reference::SortNames(plain);
    reference::Tally plainLines = plain;
    const std::vector<std::u16string> expected = reference::BuildPartsTable(plain, files);

    TNameTally tally;
    FillTally(tally);
    TNameTally forText = tally;
    EXPECT_TRUE(BuildPartsTable(tally, files) == expected) << name;
    EXPECT_EQ(BuildClipboardUtf8(forText, LoadSpecLists(files)), test::U8(ClipboardText(expected)))
        << name;

    // The file's lines cut at its breaks only, NULs kept: each line's NUL ends it.
    std::vector<std::u16string> lines = {u""};
    for (const char16_t c : test::U16(text)) {
      if (c == u'\n') {
        lines.emplace_back();
      } else {
        lines.back() += c;
      }
    }
    reference::Table plainTable(plainLines);
    plainTable.PutSpecLines(lines);
    plainTable.PutRestTable();
    TNameTally fromLines;
    FillTally(fromLines);
    TPartsTable table(fromLines);
    table.PutSpecLines(lines);
    table.PutRestTable();
    EXPECT_TRUE(table.Lines() == plainTable.lines) << name;
  }
}

}  // namespace
}  // namespace k482
