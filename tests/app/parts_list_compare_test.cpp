// The fast tally and table against the plain quadratic algorithms, on generated
// drawings and spec lists full of the cases that trip an index up: variants and
// nested variants, names equal under case and blanks, names that share a prefix
// without "(", names listed twice or in several files, odd header lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/html_table.h"
#include "app/parts_list.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "tests/app/html_cells.h"
#include "tests/app/parts_list_reference.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

// Makes names and spec lists from one seeded engine. Every draw moves that engine on, so adding,
// dropping or moving a call changes everything generated after it for the same seed. The seed
// printed by a failing check is enough to make its input again with the same build.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Gives 0 to n - 1. n must be above zero, since it is the divisor, so callers that pass a size
  // need a container that is not empty.
  int32_t Below(int32_t n) { return static_cast<int32_t>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int32_t percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    // The reference points into items and dies when that vector grows, so a caller that adds to
    // the same vector must build its new string first.
    return items[Below(static_cast<int32_t>(items.size()))];
  }

  // A pool of distinct-looking names; many are equal under case and blanks.
  std::vector<std::u16string> Names(int32_t bases) {
    const std::vector<std::u16string> seeds = {
        u"BOLT",       u"bolt",   u"Bolt", u"BO LT",    u"NUT",      u"nut",
        u"ナット",     u"ボルト", u"ﾎﾞﾙﾄ", u"ＢＯＬＴ", u"ｂｏｌｔ", u"PIN",
        u"PIPE 3/4\"", u"WASHER", u"A",    u"AB",       u"A B",      u"",
        u"(",          u"\u3000", u"X(",   u"名前",     u"数量"};
    std::vector<std::u16string> pool = seeds;
    // Numbers run from 0 to bases * 2 - 1 with repeats, which gives both equal names and names
    // such as P1 and P12 where one begins the other.
    for (int32_t i = 0; i < bases; ++i)
      pool.push_back(std::u16string(u"P") += IntToText(Below(bases * 2)));
    // The tails make variants with "(", and also names that only look related: "!" sorts before
    // "(" and "S" after it, so they land on either side of a name's variants.
    const std::vector<std::u16string> tails = {
        u"(M6)", u"(M8)", u"(m6)",   u"(M6)(x)",    u"(",    u"!",  u"-1",    u" ",
        u"S",    u")",    u"(a)(b)", u"\u3000(M6)", u"!(x)", u"((", u"( M6 )"};
    // The size is taken before the loop adds names, so only the first names get tails here, 0 to 3
    // each; without it the loop would go on over its own additions.
    const size_t count = pool.size();
    for (size_t i = 0; i < count; ++i) {
      for (int32_t k = Below(4); k > 0; --k) pool.push_back(pool[i] + Pick(tails));
    }
    for (int32_t k = static_cast<int32_t>(pool.size()) / 4; k > 0; --k) {
      // Picks from the pool while it grows, so tails can pile up as in "BOLT(M6)(x)". The sum is a
      // finished string before push_back runs, so the picked reference is no longer needed when
      // the pool moves.
      pool.push_back(Pick(pool) + Pick(tails));  // variants of variants
    }
    return pool;
  }

  // Spellings of a name that a spec list might use: other case, blanks inside.
  std::u16string Respell(std::u16string name) {
    if (Chance(30)) {
      for (auto& c : name) {
        // Only A to Z change, for example B (66) to b (98); full-width letters keep their case
        // here.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      }
    }
    // The blank goes before one of the existing units, never after the last. The test for an empty
    // name keeps Below from getting zero.
    if (Chance(20) && !name.empty()) name.insert(Below(static_cast<int32_t>(name.size())), u" ");
    if (Chance(10)) name += u"\u3000";
    return name;
  }

  std::u16string Field(const std::u16string& text) {
    // Quote when the text would not survive as an unquoted field.
    bool plain = !text.empty() && text[0] != u'"';
    // A blank, a control character or a comma forces quotes. A quote further in does not, since
    // only a quote at the start opens a quoted field.
    for (char16_t c : text) plain = plain && c > u' ' && c != u',';
    // One plain text in five is quoted all the same, so both forms of a field occur.
    if (plain && Chance(80)) return text;
    std::u16string out = u"\"";
    for (char16_t c : text) {
      out += c;
      if (c == u'"') out += c;
    }
    return out += u'"';
  }

  std::vector<std::u16string> SpecList(const std::vector<std::u16string>& pool, int32_t lines) {
    std::vector<std::u16string> out;
    // Three headers in ten are odd: empty, only blanks, or a name from the pool that can match as
    // a data line too.
    const int32_t header = Below(10);
    if (header == 0) {
      out.push_back(u"");
    } else if (header == 1) {
      out.push_back(u"  \t");
    } else if (header == 2) {
      out.push_back(Field(Pick(pool)) + u",規格");  // the header may match a name
    } else {
      std::u16string h = u"品名";
      // Counts down, so a draw of 2 gives 品名,列2,列1.
      for (int32_t k = Below(5); k > 0; --k) (h += u",列") += IntToText(k);
      out.push_back(h);
    }
    for (int32_t i = 0; i < lines; ++i) {
      const int32_t kind = Below(20);
      if (kind == 0) {
        out.push_back(u"");
      } else if (kind == 1) {
        out.push_back(u" \t ");
      } else if (kind == 2) {
        out.push_back((std::u16string(u"UNKNOWN") += IntToText(i)) += u",x");
      } else {
        std::u16string line = Field(Respell(Pick(pool)));
        // Up to 6 further fields against at most 4 further titles in the header, so lines both
        // shorter and longer than the header appear.
        for (int32_t k = Below(7); k > 0; --k) {
          line += Chance(20) ? u", " : u",";
          line += Field(Chance(20) ? std::u16string(u"a, b \"c\"")
                                   : std::u16string(u"v") += IntToText(k));
        }
        // A comma at the end adds one more field, an empty one.
        if (Chance(5)) line += u",";
        out.push_back(line);
      }
    }
    return out;
  }

 private:
  std::mt19937 rng_;
};

// Encoding 0 is UTF-8 with a byte order mark, 1 the ANSI code page and anything else UTF-16 with
// the low byte first. Characters the code page lacks may change in the file, which does no harm to
// the comparison, as both jobs read the same bytes.
std::string EncodeFile(const std::vector<std::u16string>& lines, int32_t encoding) {
  std::u16string text;
  for (const auto& l : lines) text += l + u"\r\n";
  if (encoding == 0) return std::string("\xEF\xBB\xBF") += Utf16ToUtf8(text);
  if (encoding == 1) return platform::EncodeAnsi(text);
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(PartsListCompare, MatchesThePlainAlgorithmsOnGeneratedInput) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Generator gen(seed);
    const std::vector<std::u16string> pool = gen.Names(20 + gen.Below(200));

    TDrawData drw;
    const int32_t texts = gen.Below(1500);
    const int32_t blocks = gen.Below(1500);
    drw.EntText.resize(texts);
    drw.EntBlk.resize(blocks);
    for (auto& t : drw.EntText) t.st = gen.Pick(pool);
    for (auto& b : drw.EntBlk) b.nam = gen.Pick(pool);
    drw.EntTextN = texts;
    drw.EntBlkN = blocks;
    const bool tallyTexts = gen.Below(3) != 0;
    // When texts are not ticked, blocks are, so at least one kind is tallied each time.
    const bool tallyBlocks = !tallyTexts || gen.Chance(50);

    test::TempDir dir;
    std::vector<std::u16string> files;
    for (int32_t f = gen.Below(5); f > 0; --f) {
      const std::string name = "spec" + std::to_string(f) + ".txt";
      test::WriteBytes(dir.path() / name,
                       EncodeFile(gen.SpecList(pool, gen.Below(300)), gen.Below(3)));
      files.push_back(dir.File(name));
    }
    // A path without a file must be passed over by both jobs alike.
    if (gen.Chance(20)) files.push_back(dir.File("missing.txt"));

    TNameTally fast;
    TallyNames(fast, drw, tallyTexts, tallyBlocks);
    reference::Tally plain;
    reference::TallyNames(plain, drw, tallyTexts, tallyBlocks);
    ASSERT_EQ(fast.NListN, plain.NListN) << seed;
    // The size counts the spare entries too, so the fast tally must also grow in the same steps.
    ASSERT_EQ(fast.NList.size(), plain.NList.size()) << seed;
    fast.SortNames();
    reference::SortNames(plain);
    for (int32_t i = 0; i < plain.NListN; ++i) {
      ASSERT_EQ(fast.NList[i].nam, plain.NList[i].nam) << seed << " at " << i;
      ASSERT_EQ(fast.NList[i].n, plain.NList[i].n) << seed << " at " << i;
    }

    TNameTally forText = fast;  // the same ordered tally for the UTF-8 text
    const auto fastLines = BuildPartsTable(fast, files);
    const auto plainLines = reference::BuildPartsTable(plain, files);
    ASSERT_EQ(fastLines.size(), plainLines.size()) << seed;
    for (size_t i = 0; i < plainLines.size(); ++i) {
      ASSERT_EQ(test::U8(fastLines[i]), test::U8(plainLines[i])) << seed << " line " << i;
    }
    // The clipboard text written straight in UTF-8 (k482-table's) holds the same lines.
    ASSERT_EQ(BuildClipboardUtf8(forText, LoadSpecLists(files)),
              test::U8(ClipboardText(plainLines)))
        << seed;
    // The HTML clipboard format holds the same cells.
    const auto htmlRows = test::ReadHtmlTable(HtmlTable(fastLines));
    ASSERT_TRUE(htmlRows.has_value()) << seed;
    const std::vector<std::string> htmlLines = test::TableLinesOf(*htmlRows);
    ASSERT_EQ(htmlLines.size(), plainLines.size()) << seed;
    for (size_t i = 0; i < plainLines.size(); ++i) {
      ASSERT_EQ(htmlLines[i], test::U8(plainLines[i])) << seed << " line " << i;
    }
    for (int32_t i = 0; i < plain.NListN; ++i) {
      ASSERT_EQ(fast.NList[i].flg, plain.NList[i].flg) << seed << " at " << i;
      // Both jobs end with the leftover names, so no entry may keep its flag.
      ASSERT_FALSE(fast.NList[i].flg) << seed << " at " << i;
    }
  }
}

}  // namespace
}  // namespace k482
