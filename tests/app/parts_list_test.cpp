/*
 * Drives the parts list from names in a model or exchange file, through the counted and ordered
 * tally, to table lines and UTF-8 clipboard text. The order of calls matters: names are added, the
 * tally is sorted, spec lists are put in the order given, and the rest table comes last because it
 * takes whatever is still flagged. The flag on each tally entry is the state that links these
 * steps: it starts true and turns false when the entry is written, so a tally serves for one table
 * and a test that builds twice copies it first. Small cases spell out their expected rows, while
 * large ones compare two routes to the same result.
 */
#include "app/parts_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/unicode.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using namespace std::string_view_literals;
using test::U16;
using test::U8;

// A model holding the given text strings and block names (UTF-8 in the test).
TDrawData Model(std::initializer_list<std::string_view> texts,
                std::initializer_list<std::string_view> blocks) {
  TDrawData drw;
  for (auto t : texts) {
    drw.EntText.emplace_back();
    drw.EntText.back().st = U16(t);
  }
  // The counts are fields apart from the vectors, so they have to be set once the vectors are
  // filled.
  drw.EntTextN = static_cast<int32_t>(drw.EntText.size());
  for (auto b : blocks) {
    drw.EntBlk.emplace_back();
    drw.EntBlk.back().nam = U16(b);
  }
  drw.EntBlkN = static_cast<int32_t>(drw.EntBlk.size());
  return drw;
}

// A tally entry without its flag, so that whole tallies compare in one step, order included.
struct Entry {
  std::string nam;
  int32_t n;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const TNameTally& tally) {
  std::vector<Entry> out;
  // Goes by NListN and not NList.size(): the list grows 500 entries at a time, so after one name
  // it holds 499 spare ones that must not show up here.
  for (int32_t i = 0; i < tally.NListN; ++i)
    out.push_back({U8(tally.NList[i].nam), tally.NList[i].n});
  return out;
}

// An ordered tally with the given names and counts.
TNameTally Tally(std::initializer_list<std::pair<std::string_view, int32_t>> names) {
  TNameTally tally;
  for (const auto& [name, n] : names) {
    // A count is made by adding the name that many times, so {"BOLT(M6)", 2} is two AddName calls,
    // and a count of 0 would leave the name out.
    for (int32_t k = 0; k < n; ++k) tally.AddName(U16(name));
  }
  tally.SortNames();
  return tally;
}

std::vector<std::u16string> Lines16(std::initializer_list<std::string_view> lines) {
  std::vector<std::u16string> out;
  for (auto l : lines) out.push_back(U16(l));
  return out;
}

// The table for spec lists given by their lines, as UTF-8 lines.
std::vector<std::string> Table(TNameTally& tally,
                               std::initializer_list<std::vector<std::u16string>> files) {
  // The table clears flags in the caller's tally as it writes rows. Passing the same tally again
  // would find nothing left to write.
  TPartsTable table(tally);
  for (const auto& lines : files) table.PutSpecLines(lines);
  table.PutRestTable();
  std::vector<std::string> out;
  for (const auto& line : table.Lines()) out.push_back(U8(line));
  return out;
}

// Cells joined by tabs; Q makes a text cell.
std::string Q(std::string_view text) {
  // Quotes inside the text are not doubled here; an expected cell that holds one has to be given
  // with it already doubled.
  std::string cell(1, '"');
  cell += text;
  cell += '"';
  return cell;
}
std::string Row(std::initializer_list<std::string> cells) {
  std::string row;
  // The tab depends on the row having text so far, so the first cell must not be empty. An empty
  // last cell leaves a trailing tab, which the tests use to match the beginning of a longer row.
  for (const auto& cell : cells) row += (row.empty() ? "" : "\t") + cell;
  return row;
}
// The line that closes the rows of a spec list: a single ideographic space.
const std::string kEnd = "\u3000";
// The name cell of a row inside a group: an ideographic space and a full-width bracket stand
// before the tally name, within the quotes.
std::string V(std::string_view name) {
  return Q("\u3000\uFF08" + std::string(name));
}

// --- the tally ---------------------------------------------------------------------

TEST(NameTally, CountsTextsThenBlocksAsTicked) {
  const TDrawData drw = Model({"Bolt", "Nut", "Bolt", ""}, {"Pin", "Bolt", ""});
  struct Case {
    bool texts, blocks;
    std::vector<Entry> expected;  // in the order first seen
  };
  // With both kinds ticked, Bolt is 2 texts + 1 block = 3 and the empty name is 1 + 1 = 2. Pin
  // comes last because blocks are counted after the texts.
  const Case cases[] = {
      {true, true, {{"Bolt", 3}, {"Nut", 1}, {"", 2}, {"Pin", 1}}},
      {true, false, {{"Bolt", 2}, {"Nut", 1}, {"", 1}}},
      {false, true, {{"Pin", 1}, {"Bolt", 1}, {"", 1}}},
      {false, false, {}},
  };
  for (const auto& c : cases) {
    TNameTally tally;
    TallyNames(tally, drw, c.texts, c.blocks);
    EXPECT_EQ(Entries(tally), c.expected) << c.texts << c.blocks;
    // A fresh entry must be flagged, since the flag marks it as still to be written to a table.
    for (int32_t i = 0; i < tally.NListN; ++i) EXPECT_TRUE(tally.NList[i].flg);
  }
  TNameTally blocksOnly;
  TallyNames(blocksOnly, Model({"A", "B"}, {}), false, true);
  EXPECT_EQ(blocksOnly.NListN, 0);
}

// The tally folds neither case, blanks nor width. Folding belongs to the matching of spec lines,
// and doing it here would merge entries that need rows of their own.
TEST(NameTally, ComparesNamesExactly) {
  TNameTally tally;
  for (auto name : {"bolt", "BOLT", "bolt ", "ｂｏｌｔ", "bolt", "BOLT"}) tally.AddName(U16(name));
  EXPECT_EQ(Entries(tally),
            (std::vector<Entry>{{"bolt", 2}, {"BOLT", 2}, {"bolt ", 1}, {"ｂｏｌｔ", 1}}));
  tally.SortNames();
  EXPECT_EQ(Entries(tally),
            (std::vector<Entry>{{"BOLT", 2}, {"bolt", 2}, {"bolt ", 1}, {"ｂｏｌｔ", 1}}));
}

TEST(NameTally, GrowsInBlocksOf500) {
  TNameTally tally;
  EXPECT_EQ(tally.NList.size(), 0u);
  // Names n0 to n499 fill the first block exactly, so the next new name is the one that must make
  // the list grow.
  for (int i = 0; i < 500; ++i) tally.AddName(std::u16string(u"n") += IntToText(i));
  EXPECT_EQ(tally.NListN, 500);
  EXPECT_EQ(tally.NList.size(), 500u);
  tally.AddName(u"n7");  // a known name takes no room
  EXPECT_EQ(tally.NList.size(), 500u);
  tally.AddName(u"n500");
  EXPECT_EQ(tally.NListN, 501);
  EXPECT_EQ(tally.NList.size(), 1000u);
  EXPECT_EQ(tally.NList[7].n, 2);
  // Clear has to empty the name index along with the list. An index that still knew n7 would lead
  // the next AddName to place 7 of an empty list.
  tally.Clear();
  EXPECT_EQ(tally.NListN, 0);
  EXPECT_EQ(tally.NList.size(), 0u);
  tally.AddName(u"n7");  // the index forgot the old entries
  EXPECT_EQ(Entries(tally), (std::vector<Entry>{{"n7", 1}}));
}

TEST(NameTally, OrdersByUnsignedCodeUnits) {
  struct Case {
    std::vector<std::string_view> names;
    std::vector<std::string_view> ordered;
  };
  // Code units decide, not dictionary order: "!" (0x21) sorts before "(" (0x28), so BOLT!(x) comes
  // between BOLT and BOLT(M6). A name that is the beginning of another comes first, even when the
  // longer one only adds NUL units.
  const Case cases[] = {
      {{"ボルト", "ボルト(M8)", "ボルト(M6)", "ナット"},
       {"ナット", "ボルト", "ボルト(M6)", "ボルト(M8)"}},
      {{"a", "B", "", "AB", "A"}, {"", "A", "AB", "B", "a"}},
      // half-width katakana after kanji and full-width forms; U+FFxx above U+8xxx
      {{"ｱ", "漢", "ア", "Ｚ"}, {"ア", "漢", "Ｚ", "ｱ"}},
      {{"BOLT(M6)", "BOLT!(x)", "BOLT"}, {"BOLT", "BOLT!(x)", "BOLT(M6)"}},
      // names alike in their first four units, and a NUL unit against a shorter name
      {{"ﾎﾞﾙﾄ2", "ﾎﾞﾙﾄ10", "ﾎﾞﾙﾄ", "b\0"sv, "b", "b\0\0"sv, "ﾎﾞﾙ"},
       {"b", "b\0"sv, "b\0\0"sv, "ﾎﾞﾙ", "ﾎﾞﾙﾄ", "ﾎﾞﾙﾄ10", "ﾎﾞﾙﾄ2"}},
  };
  for (const auto& c : cases) {
    TNameTally tally;
    for (int i = 0; i < static_cast<int>(c.names.size()); ++i) {
      // Name i is added i + 1 times, so its count tells its place in the input. ナット is at index 3
      // in the first case, has count 4, and must still have it after moving to the front.
      for (int k = 0; k <= i; ++k) tally.AddName(U16(c.names[i]));  // counts follow names
    }
    tally.SortNames();
    ASSERT_EQ(tally.NListN, static_cast<int32_t>(c.ordered.size()));
    for (int32_t i = 0; i < tally.NListN; ++i) {
      EXPECT_EQ(U8(tally.NList[i].nam), c.ordered[i]);
      const auto at = std::find(c.names.begin(), c.names.end(), c.ordered[i]) - c.names.begin();
      EXPECT_EQ(tally.NList[i].n, at + 1) << c.ordered[i];
    }
  }
}

// A large tally, with names that agree in their first eight units (the packed heads)
// and differ after them, and a count per name: the order and the counts are those
// of a plain sort of the names.
TEST(NameTally, LargeTallySortsAsAPlainSort) {
  TNameTally tally;
  std::map<std::u16string, int32_t> expected;  // ordered by unsigned code units
  uint32_t state = 12345;
  for (int32_t i = 0; i < 40000; ++i) {
    // Unsigned arithmetic wraps, so the sequence is well defined and the same on each run.
    state = state * 1103515245u + 12345u;
    // Both beginnings have at least eight units, so names with the same one can only be told apart
    // by what follows the head.
    std::u16string name = (state >> 28) % 2 == 0 ? u"PART-000" : u"部品ボルト-ナット";
    name += IntToText(static_cast<int32_t>(state >> 12));
    const int32_t count = 1 + i % 3;
    for (int32_t k = 0; k < count; ++k) tally.AddName(name);
    // The number comes from 20 bits, so a name may be drawn again. Its counts are then summed, and
    // the tally's size is checked against the map and not against 40000.
    expected[name] += count;
  }
  tally.SortNames();
  ASSERT_EQ(tally.NListN, static_cast<int32_t>(expected.size()));
  int32_t i = 0;
  for (const auto& [name, count] : expected) {
    ASSERT_EQ(tally.NList[i].nam, name) << i;
    ASSERT_EQ(tally.NList[i].n, count) << i;
    ++i;
  }
}

TEST(NameTally, SortKeepsFlagsInPlaceAndAddingGoesOn) {
  TNameTally tally;
  for (auto name : {"C", "A", "B"}) tally.AddName(U16(name));
  // Place 0 holds C now and A after the sort; the cleared flag must stay at place 0.
  tally.NList[0].flg = false;  // only the names and counts move
  tally.SortNames();
  EXPECT_FALSE(tally.NList[0].flg);
  EXPECT_TRUE(tally.NList[1].flg);
  EXPECT_TRUE(tally.NList[2].flg);
  // C has moved from place 0 to place 2. If the sort left the index as it was, this call would
  // count for A instead. D is new and goes to the end, so the tally is ordered again only after
  // another sort.
  tally.AddName(u"C");  // found at its new place, not added again
  tally.AddName(u"D");
  EXPECT_EQ(Entries(tally), (std::vector<Entry>{{"A", 1}, {"B", 1}, {"C", 2}, {"D", 1}}));
}

// --- the table ----------------------------------------------------------------------

// Straight from the file, the ordered tally is the one of the model: over more
// names than a batch, texts and blocks mixed, either kind or both ticked.
TEST(NameTally, FromTheFileAsFromTheModel) {
  std::string file = "ch 0 0 1 0 \"BOLT\r\n";
  for (int32_t i = 0; i < 1500; ++i) {
    // The same names occur as texts and as blocks: P-0 is a block at i = 0 and a text at 700 and
    // 1400. With both kinds ticked the two must add up to one entry of 3.
    file += (i % 3 == 0 ? "BL 0 0 \"P-" : "ch 1 2 3 0 \"P-") + std::to_string(i % 700) + "\r\n";
  }
  file += "BL 0 0 \"BOLT\r\nmsg\r\ncs 0 0 1 0 \"10\r\n";
  test::TempDir dir;
  test::WriteBytes(dir.path() / "f.txt", file);
  TDrawData drw;
  ASSERT_TRUE(drw.OpenTempFile(dir.File("f.txt")));
  for (const auto& [texts, blocks] : {std::pair{true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::to_string(texts) + std::to_string(blocks));
    TNameTally fromModel;
    TallyNames(fromModel, drw, texts, blocks);
    // The file mixes the kinds while the model gives texts first, so the first-seen orders can
    // differ and the tallies are compared only after sorting.
    fromModel.SortNames();
    TNameTally fromFile;
    ASSERT_EQ(TallyTempFile(fromFile, dir.File("f.txt"), texts, blocks), TReadResult::Read);
    fromFile.SortNames();
    EXPECT_GT(fromFile.NListN, 256);
    EXPECT_EQ(Entries(fromFile), Entries(fromModel));
    // The spare room has to agree too, so adding names in batches must grow the list by the same
    // steps as adding them singly.
    EXPECT_EQ(fromFile.NList.size(), fromModel.NList.size());
  }
  TNameTally none;
  EXPECT_EQ(TallyTempFile(none, dir.File("missing.txt"), true, true), TReadResult::CannotRead);
  EXPECT_EQ(none.NListN, 0);
}

// A tally large enough that the match keys of its upper half are made on a second
// thread: every spec line, in lower case and with a blank, finds its own entry, in
// either half, and the text and the lines agree.
TEST(PartsTable, LargeTallyMatchesEveryLine) {
  constexpr int32_t kNames = 40000;
  TNameTally tally;
  for (int32_t i = 0; i < kNames; ++i) tally.AddName(u"PART-" + IntToText(i) + u"X");
  tally.SortNames();
  std::string spec = "\xEF\xBB\xBF品名,数量\r\n";
  std::vector<std::string> expected = {Row({Q("品名"), Q("数量"), Q("数量")})};
  // Steps of 3 from 39999 down to 0 give 13334 lines, each naming one entry by a key that differs
  // from it in case and by a blank.
  for (int32_t i = kNames - 1; i >= 0; i -= 3) {  // from the end, reaching both halves
    const std::string field = "part- " + std::to_string(i) + "x";
    spec += "\"" + field + "\",7\r\n";
    // The 7 is the list's own field and is written as quoted text; the bare 1 is the tally's
    // count.
    expected.push_back(Row({Q(field), Q("7"), "1"}));
  }
  expected.push_back(kEnd);
  test::TempDir dir;
  test::WriteBytes(dir.path() / "spec.csv", spec);
  const std::vector<std::u16string> files = {dir.File("spec.csv")};

  // Copied before the first build, which clears the flags in tally.
  TNameTally forText = tally;
  const std::vector<std::u16string> lines = BuildPartsTable(tally, files);
  ASSERT_GE(lines.size(), expected.size());
  std::string clip;
  for (size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(U8(lines[k]), expected[k]) << k;
  }
  for (const auto& l : lines) clip += U8(l) + "\r\n";
  // 13334 names were taken, so the rest is one title row and 40000 - 13334 = 26666 single rows.
  EXPECT_EQ(lines.size(), expected.size() + 1 + (kNames - (kNames + 2) / 3));  // the rest
  EXPECT_EQ(BuildClipboardUtf8(forText, LoadSpecLists(files)), clip);
}

// The UTF-8 text is written cell by cell into room of its own, many ASCII units at
// a time: for names and cells of any units (quotes, pairs and lone surrogates, long
// ASCII runs, variants) it holds exactly the UTF-8 of the table's lines. The first
// round's table is large: its rows are written in two halves, over many blocks of
// the text, one name larger than any block.
TEST(PartsTable, Utf8TextHoldsTheLinesOfAnyUnits) {
  const std::u16string_view pieces[] = {
      u"\"",   u"(",      u"(M6)",     u"\U0001F600",       u"\xD800", u"\xDC01",
      u"部品", u"\u3000", u"abcdefgh", u"ABCDEFGHIJ",       u"bo lt",  u"\u00E9",
      u",",    u"x\"\"y", u"\u07FF",   u"0123456789abcdefg"};
  // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
  std::mt19937 random(482);
  for (int round = 0; round < 30; ++round) {
    const auto name = [&] {
      std::u16string text;
      // Up to five pieces are joined, so a name may be empty, and a high and a low surrogate may
      // meet and form a pair.
      for (auto k = random() % 6; k > 0; --k) text += pieces[random() % std::size(pieces)];
      return text;
    };
    TNameTally tally;
    std::vector<std::u16string> spec = {u"品名," + name() + u",\"" + name() + u"\""};
    const int names = round == 0 ? 12000 : 200;
    // U+00E9 takes two bytes in UTF-8, so this one name makes at least 800000 bytes of text.
    if (round == 0) tally.AddName(std::u16string(400000, u'\u00E9') + name());
    for (int i = 0; i < names; ++i) {
      // The number keeps the large table from shrinking to a few repeated names. In the later,
      // small rounds names may repeat or be empty.
      const std::u16string nam = round == 0 ? u"部品" + IntToText(i) + name() : name();
      for (auto k = 1 + random() % 3; k > 0; --k) tally.AddName(nam);
      if (random() % 3 == 0) tally.AddName(nam + u"(" + name());
      // TextCell doubles the quotes, so the first and last fields survive the cutting whatever
      // they hold. The middle one goes in raw, and its commas and quotes may split the line in
      // irregular ways.
      if (random() % 2 == 0)
        spec.push_back(TextCell(nam) + u"," + name() + u"," + TextCell(name()));
    }
    tally.SortNames();
    TNameTally forText = tally;
    const std::vector<TSpecList> lists = {TSpecList::Cut(spec)};
    // The reference takes the other route: the table as UTF-16 lines, joined and converted as a
    // whole.
    const std::string expected = Utf16ToUtf8(ClipboardText(BuildPartsTable(tally, lists)));
    ASSERT_EQ(BuildClipboardUtf8(forText, lists), expected) << round;
  }
}

TEST(PartsTable, WorkedExampleFromFileToClipboard) {
  const TDrawData drw = Model({"BOLT", "NUT", "BOLT(M6)", "Washer", "BOLT", "NUT", "PIN",
                               "BOLT(M8)", "NUT", "BOLT", "Washer", "BOLT(M6)", "NUT"},
                              {"BOLT", "Frame"});
  TNameTally tally;
  // Only texts are ticked, so the block BOLT does not raise the count of 3 and Frame is absent.
  TallyNames(tally, drw, true, false);
  tally.SortNames();
  EXPECT_EQ(
      Entries(tally),
      (std::vector<Entry>{
          {"BOLT", 3}, {"BOLT(M6)", 2}, {"BOLT(M8)", 1}, {"NUT", 4}, {"PIN", 1}, {"Washer", 2}}));

  test::TempDir dir;
  const std::u16string spec = dir.File("諸元.csv");
  test::WriteBytes(dir.path() / test::Utf8Path("諸元.csv"),
                   "\xEF\xBB\xBF品名,規格,材質,単価\r\nbolt,M6-M8,SS400,12\r\nNUT,M6\r\n"
                   "washer,\"M6, M8\"\r\n");
  const std::vector<std::u16string> files = {spec};
  std::vector<std::u16string> unreadable;
  const std::vector<std::u16string> lines = BuildPartsTable(tally, files, &unreadable);
  EXPECT_TRUE(unreadable.empty());

  // The line "bolt" takes the whole group, 3 + 2 + 1 = 6, and the rows below it split that sum,
  // with dashes in the spec columns. NUT and washer have no variants and get one row. PIN is in no
  // spec line and falls to the rest.
  const std::vector<std::string> expected = {
      Row({Q("品名"), Q("規格"), Q("材質"), Q("単価"), Q("数量")}),
      Row({Q("bolt"), Q("M6-M8"), Q("SS400"), Q("12"), "6"}),
      Row({V("BOLT"), Q("-"), Q("-"), Q("-"), "3"}),
      Row({V("BOLT(M6)"), Q("-"), Q("-"), Q("-"), "2"}),
      Row({V("BOLT(M8)"), Q("-"), Q("-"), Q("-"), "1"}),
      Row({Q("NUT"), Q("M6"), Q("-"), Q("-"), "4"}),
      Row({Q("washer"), Q("M6, M8"), Q("-"), Q("-"), "2"}),
      kEnd,
      Row({Q("名前"), Q("数量")}),
      Row({Q("PIN"), "1"}),
  };
  std::vector<std::string> got;
  for (const auto& l : lines) got.push_back(U8(l));
  EXPECT_EQ(got, expected);
  // Rows of spec lists, variants and the rest table alike must clear the flag; one left set would
  // mean a name missing from the table.
  for (int32_t i = 0; i < tally.NListN; ++i) EXPECT_FALSE(tally.NList[i].flg) << i;

  // Each line ends in CR LF, the last one too, while an empty table gives empty text and not a
  // lone line end.
  std::string clip;
  for (const auto& l : expected) clip += l + "\r\n";
  EXPECT_EQ(U8(ClipboardText(lines)), clip);
  EXPECT_EQ(ClipboardText({}), u"");
}

TEST(PartsTable, QuotesInsideTextCellsAreDoubled) {
  TNameTally tally = Tally({{"PIPE 3/4\"", 2}, {"PIPE 3/4\"(SGP)", 1}, {"A\"B", 1}});
  // The doubled quotes of the spec field are undone for matching, so the line finds PIPE 3/4" and
  // its variant, 2 + 1 = 3, and they are doubled again in the cells. The line "x" matches nothing
  // and leaves no row.
  const auto lines =
      Table(tally, {Lines16({"品名,備考", "\"PIPE 3/4\"\"\",\"say \"\"hi\"\"\"", "x"})});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       Row({Q("品名"), Q("備考"), Q("数量")}),
                       Row({Q("PIPE 3/4\"\""), Q("say \"\"hi\"\""), "3"}),
                       Row({V("PIPE 3/4\"\""), Q("-"), "2"}),
                       Row({V("PIPE 3/4\"\"(SGP)"), Q("-"), "1"}),
                       kEnd,
                       Row({Q("名前"), Q("数量")}),
                       Row({Q("A\"\"B"), "1"}),
                   }));
  // Each quote is doubled on its own, so a pair already in the text becomes four.
  EXPECT_EQ(TextCell(u"a\"\"b"), u"\"a\"\"\"\"b\"");
}

TEST(PartsTable, ColumnsFollowTheHeaderLine) {
  struct Case {
    const char* what;
    std::vector<std::u16string> file;
    std::vector<std::string> expected;
  };
  // The title row waits for the first match, so a list that matches nothing adds neither titles
  // nor an end line. With no columns a matched line is just its count, yet variant rows still
  // carry their names. Repeated lines such as "pin" and "P I N" fold to the key of PIN, which is
  // already written, and add no row.
  const Case cases[] = {
      {"fewer fields get dashes, more are cut",
       Lines16({"品名,規格,材質", "NUT", "PIN,a,b,c,d"}),
       {Row({Q("品名"), Q("規格"), Q("材質"), Q("数量")}), Row({Q("NUT"), Q("-"), Q("-"), "4"}),
        Row({Q("PIN"), Q("a"), Q("b"), "1"}), kEnd}},
      {"an empty first line gives no columns",
       Lines16({"", "NUT,M6", "BOLT"}),
       {Row({Q("数量")}), "4", "3", Row({V("BOLT"), "1"}), Row({V("BOLT(M6)"), "2"}), kEnd}},
      {"a first line of blanks gives no columns",
       Lines16({" \t ", "nut"}),
       {Row({Q("数量")}), "4", kEnd}},
      {"the first line is also a data line",
       Lines16({"nut,規格", "PIN"}),
       {Row({Q("nut"), Q("規格"), Q("数量")}), Row({Q("nut"), Q("規格"), "4"}),
        Row({Q("PIN"), Q("-"), "1"}), kEnd}},
      {"a name listed twice writes one row",
       Lines16({"品名", "PIN", "pin", "P I N"}),
       {Row({Q("品名"), Q("数量")}), Row({Q("PIN"), "1"}), kEnd}},
      {"blanks and case are folded",
       Lines16({"品名", "\"n u\tt\""}),
       {Row({Q("品名"), Q("数量")}), Row({Q("n u\tt"), "4"}), kEnd}},
      {"a file that matches nothing adds nothing", Lines16({"品名", "WASHER", "", "  "}), {}},
      {"an empty file adds nothing", {}, {}},
  };
  for (const auto& c : cases) {
    // Made anew for each case, because writing rows uses up the flags.
    TNameTally tally = Tally({{"BOLT", 1}, {"BOLT(M6)", 2}, {"NUT", 4}, {"PIN", 1}});
    TPartsTable table(tally);
    // The rest table is not put, so names without a spec line do not appear in the expected rows.
    table.PutSpecLines(c.file);
    std::vector<std::string> got;
    for (const auto& l : table.Lines()) got.push_back(U8(l));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(PartsTable, LinesAndFieldsHaveLimits) {
  // Lines are cut to 4096 code units; a line holds at most 200 columns.
  const std::string longName(4096, 'L');
  TNameTally tally = Tally({{longName, 1}, {"F199", 1}});
  // The comma after each of the 250 titles makes an empty 251st field, so the 200-column limit
  // cuts the header.
  std::string header, wide;
  for (int k = 0; k < 250; ++k) {
    (header += 'H') += std::to_string(k) += ',';
    (wide += 'F') += std::to_string(k) += ',';
  }
  TPartsTable table(tally);
  // The cut at 4096 units drops "TAIL,x" and leaves exactly the name in the tally; without the cut
  // the line would match nothing.
  table.PutSpecLines(Lines16({header, longName + "TAIL,x"}));
  table.PutSpecLines(Lines16({header, wide.substr(wide.find("F199"))}));
  std::vector<std::string> lines;
  for (const auto& l : table.Lines()) lines.push_back(U8(l));
  // Each of the two files gives a title row, one matched row and the end line.
  ASSERT_EQ(lines.size(), 6u);
  auto tabs = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t'); };
  // the header row: the first 200 titles and the count title
  EXPECT_EQ(tabs(lines[0]), 200);
  EXPECT_TRUE(lines[0].starts_with(Row({Q("H0"), Q("H1"), ""})));
  EXPECT_TRUE(lines[0].ends_with(Row({Q("H199"), Q("数量")})));
  EXPECT_EQ(lines[3], lines[0]);
  // the cut line matched the 4096-unit name; its second field fell off
  EXPECT_TRUE(lines[1].starts_with(Row({Q(longName), Q("-"), ""})));
  EXPECT_TRUE(lines[1].ends_with(Row({Q("-"), "1"})));
  EXPECT_EQ(tabs(lines[1]), 200);
  EXPECT_EQ(lines[2], kEnd);
  // a line of 52 fields (the last one empty) in a file of 251: its own, then dashes
  EXPECT_TRUE(lines[4].starts_with(Row({Q("F199"), Q("F200"), ""})));
  // The field after the last comma is present but empty and is written as an empty text cell.
  // Dashes stand only for fields the line does not have.
  EXPECT_NE(lines[4].find(Row({Q("F249"), Q(""), Q("-"), ""})), std::string::npos);
  EXPECT_EQ(tabs(lines[4]), 200);
  EXPECT_TRUE(lines[4].ends_with(Row({Q("-"), "1"})));
  EXPECT_EQ(lines[5], kEnd);
}

TEST(PartsTable, MatchKeysFoldBlanksAndCaseButNotWidth) {
  struct Case {
    const char* line;
    const char* expectedName;  // the tally entry the line takes, "" for none
  };
  // Full-width letters fold in case but do not become ASCII, and half-width katakana do not match
  // full-width. A quoted empty or blank field has an empty key, the same as the name that is a
  // lone tab, while a line of nothing but blanks is skipped before any matching.
  const Case cases[] = {
      {"\"bo lt\"", "BOLT"},
      {"ｂｏｌｔ", "ＢＯＬＴ"},
      {"ＢＯＬＴ", "ＢＯＬＴ"},
      {"\u3000Bolt\u3000", "BOLT"},
      {"ﾎﾞﾙﾄ", ""},
      {"ボルト", "ボルト"},
      {"\"\"", "\t"},
      {"\"\u3000\"", "\t"},
      {"  ", ""},
  };
  for (const auto& c : cases) {
    TNameTally tally = Tally({{"BOLT", 1}, {"ＢＯＬＴ", 1}, {"ボルト", 1}, {"\t", 1}});
    TPartsTable table(tally);
    // The empty first line gives no columns and matches nothing itself, so what is taken is due to
    // the second line alone.
    table.PutSpecLines(Lines16({"", c.line}));
    std::string taken;
    for (int32_t i = 0; i < tally.NListN; ++i) {
      // A cleared flag shows the entry was taken. Names are appended, so a line that took two
      // entries would fail the comparison.
      if (!tally.NList[i].flg) taken += U8(tally.NList[i].nam);
    }
    EXPECT_EQ(taken, c.expectedName) << c.line;
    // A match gives three lines: the title row, the count and the end line.
    EXPECT_EQ(table.Lines().size(), taken.empty() ? 0u : 3u) << c.line;
  }
}

TEST(PartsTable, RunsAndVariants) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, int32_t>> names;
    std::vector<std::vector<std::u16string>> files;
    std::vector<std::string> expected;
  };
  const std::string rest = Row({Q("名前"), Q("数量")});
  // Counts within a case are different powers of two, so a sum tells which entries it holds: BOLT
  // at 5 is 1 + 4, leaving out BOLT(M6), whose 2 was already written. In the nested case A(1)
  // takes 2 + 4 = 6 and A is left alone with 1.
  const Case cases[] = {
      {"the run ends at a name that sorts before \"(\"",
       {{"BOLT", 1}, {"BOLT!(x)", 2}, {"BOLT(M6)", 4}},
       {},
       {rest, Row({Q("BOLT"), "1"}), Row({Q("BOLT!(x)"), "2"}), Row({Q("BOLT(M6)"), "4"})}},
      {"variants alone are not grouped",
       {{"BOLT(M6)", 1}, {"BOLT(M8)", 2}},
       {},
       {rest, Row({Q("BOLT(M6)"), "1"}), Row({Q("BOLT(M8)"), "2"})}},
      {"a variant written first is passed over without ending the run",
       {{"BOLT", 1}, {"BOLT(M6)", 2}, {"BOLT(M8)", 4}, {"BOLTS", 8}},
       {Lines16({"品名", "BOLT(M6)", "BOLT"})},
       {Row({Q("品名"), Q("数量")}), Row({Q("BOLT(M6)"), "2"}), Row({Q("BOLT"), "5"}),
        Row({V("BOLT"), "1"}), Row({V("BOLT(M8)"), "4"}), kEnd, rest, Row({Q("BOLTS"), "8"})}},
      {"a group whose variants were all written shows its own count",
       {{"BOLT", 1}, {"BOLT(M6)", 2}},
       {Lines16({"品名", "BOLT(M6)"}), Lines16({"品名,規格", "BOLT"})},
       {Row({Q("品名"), Q("数量")}), Row({Q("BOLT(M6)"), "2"}), kEnd,
        Row({Q("品名"), Q("規格"), Q("数量")}), Row({Q("BOLT"), Q("-"), "1"}), kEnd}},
      {"nested variants belong to the outer group",
       {{"A", 1}, {"A(1)", 2}, {"A(1)(2)", 4}, {"B", 8}},
       {Lines16({"", "A(1)"})},
       {Row({Q("数量")}), "6", Row({V("A(1)"), "2"}), Row({V("A(1)(2)"), "4"}), kEnd, rest,
        Row({Q("A"), "1"}), Row({Q("B"), "8"})}},
      {"two files: the first one that lists a name gets it",
       {{"NUT", 4}, {"PIN", 1}},
       {Lines16({"品名", "WASHER"}), Lines16({"部品", "nut"}), Lines16({"品名", "NUT", "PIN"})},
       {Row({Q("部品"), Q("数量")}), Row({Q("nut"), "4"}), kEnd, Row({Q("品名"), Q("数量")}),
        Row({Q("PIN"), "1"}), kEnd}},
      {"the empty name groups the names that begin with \"(\"",
       {{"", 1}, {"(a)", 2}, {"x", 4}},
       {},
       {rest, Row({Q(""), "3"}), Row({V(""), "1"}), Row({V("(a)"), "2"}), Row({Q("x"), "4"})}},
      {"an empty tally gives an empty table", {}, {Lines16({"品名", "NUT"})}, {}},
  };
  for (const auto& c : cases) {
    TNameTally tally;
    for (const auto& [name, n] : c.names) {
      for (int32_t k = 0; k < n; ++k) tally.AddName(U16(name));
    }
    tally.SortNames();
    TPartsTable table(tally);
    for (const auto& f : c.files) table.PutSpecLines(f);
    // The rest title appears only if something is left: in the case of the two files the spec
    // lists take both names and the table stops at the end line.
    table.PutRestTable();
    std::vector<std::string> got;
    for (const auto& l : table.Lines()) got.push_back(U8(l));
    EXPECT_EQ(got, c.expected) << c.what;
    for (int32_t i = 0; i < tally.NListN; ++i) EXPECT_FALSE(tally.NList[i].flg) << c.what;
  }
}

TEST(PartsTable, SpecFilesInEveryEncodingAndUnreadableOnesSkipped) {
  test::TempDir dir;
  const std::string sjisBolt = "\x83\x7B\x83\x8B\x83\x67";  // ボルト in Shift_JIS
  test::WriteBytes(dir.path() / "ansi.txt", "\x95\x69\x96\xBC\r\n" + sjisBolt + ",M8\r\n");
  // The lengths are given because the bytes contain NULs, at which a plain literal would end: two
  // for the byte order mark and ten for the five units of NUT, CR and LF.
  test::WriteBytes(dir.path() / "utf16.txt",
                   std::string("\xFF\xFE", 2) + std::string("N\0U\0T\0\r\0\n\0", 10));
  // The last path is the directory itself, which exists but cannot be read as a file.
  const std::vector<std::u16string> files = {dir.File("missing.csv"), dir.File("ansi.txt"),
                                             dir.File("utf16.txt"), dir.path().u16string()};
  TNameTally tally = Tally({{"ボルト", 2}, {"NUT", 1}, {"PIN", 3}});
  std::vector<std::u16string> unreadable;
  const auto lines = BuildPartsTable(tally, files, &unreadable);
  std::vector<std::string> got;
  for (const auto& l : lines) got.push_back(U8(l));
  EXPECT_EQ(got,
            (std::vector<std::string>{Row({Q("品名"), Q("数量")}), Row({Q("ボルト"), "2"}), kEnd,
                                      // the UTF-16 file's only line is its header and a data line
                                      Row({Q("NUT"), Q("数量")}), Row({Q("NUT"), "1"}), kEnd,
                                      Row({Q("名前"), Q("数量")}), Row({Q("PIN"), "3"})}));
  // Unreadable paths are reported in the order given, and the lists between them still get their
  // rows.
  EXPECT_EQ(unreadable, (std::vector<std::u16string>{files[0], files[3]}));
}

}  // namespace
}  // namespace k482
