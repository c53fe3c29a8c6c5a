/*
 * Checks the HTML made from table lines by HtmlTable, HtmlDocument and HtmlClipboardData. Most
 * checks go there and back: ReadHtmlTable turns the markup into rows of cells, these are compared
 * with cells built by T, C and N, and TableLinesOf turns them into lines again, which must equal
 * the lines that went in. Exact markup is compared in a few places, for what the round trip leaves
 * open. The document and clipboard checks take HtmlTable's output as their measure, so they rely
 * on the table checks passing.
 */
#include "app/html_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parts_list.h"
#include "tests/app/html_cells.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::HtmlCell;
using test::HtmlRow;
using test::U16;
using test::U8;

// The cell expected for a quoted field. The content is given without the outer quotes and with
// inner quotes single, so the field "say ""hi""" is matched by say "hi".
HtmlCell T(std::string content) {
  return {true, std::move(content)};
}
// The cell expected for an unquoted field, a count. It differs from T in the flag alone, which is
// how a case tells the count 12 from the text "12".
HtmlCell C(std::string content) {
  return {false, std::move(content)};
}

std::vector<std::u16string> Lines16(const std::vector<std::string>& lines) {
  std::vector<std::u16string> out;
  for (const auto& l : lines) out.push_back(U16(l));
  return out;
}

TEST(HtmlTable, EveryLineKindBecomesARowOfCells) {
  struct Case {
    const char* what;
    std::string line;  // a table line, UTF-8
    HtmlRow row;
  };
  const Case cases[] = {
      {"spec header", "\"品名\"\t\"規格\"\t\"数量\"", {T("品名"), T("規格"), T("数量")}},
      {"spec row: every text stays text",
       "\"3/4\"\t\"2-4\"\t\"0012\"\t\"1E5\"\t\"6204\"\t12",
       {T("3/4"), T("2-4"), T("0012"), T("1E5"), T("6204"), C("12")}},
      {"spec variant row",
       "\"\u3000\uFF08BOLT(M6)\"\t\"-\"\t2",
       {T("\u3000\uFF08BOLT(M6)"), T("-"), C("2")}},
      {"file end: an empty row", "\u3000", {}},
      {"rest header", "\"名前\"\t\"数量\"", {T("名前"), T("数量")}},
      {"rest row", "\"PIN\"\t1", {T("PIN"), C("1")}},
      {"a count alone (no columns)", "4", {C("4")}},
      {"the count title alone", "\"数量\"", {T("数量")}},
      {"empty text cells", "\"\"\t\"\"\t0", {T(""), T(""), C("0")}},
      {"doubled quotes are undoubled",
       "\"PIPE 3/4\"\"\"\t\"\"\"\"\t\"say \"\"hi\"\"\"\t1",
       {T("PIPE 3/4\""), T("\""), T("say \"hi\""), C("1")}},
      {"markup characters",
       "\"<b>&amp;</b>\"\t\"a&b<c>d\"\t-1",
       {T("<b>&amp;</b>"), T("a&b<c>d"), C("-1")}},
      {"a tab and a comma inside the quotes",
       "\"n u\tt\"\t\"M6, M8\"\t3",
       {T("n u\tt"), T("M6, M8"), C("3")}},
      {"surrogate pairs", "\"𠮷野家 𝄞\"\t7", {T("𠮷野家 𝄞"), C("7")}},
  };
  for (const auto& c : cases) {
    const std::vector<std::u16string> lines = {U16(c.line)};
    const auto rows = test::ReadHtmlTable(HtmlTable(lines));
    ASSERT_TRUE(rows.has_value()) << c.what << "\n" << HtmlTable(lines);
    EXPECT_EQ(*rows, std::vector<HtmlRow>{c.row}) << c.what;
    // The way back must give the line byte for byte: quotes are put back and doubled again, and
    // the row without cells becomes U+3000.
    EXPECT_EQ(test::TableLinesOf(*rows), std::vector<std::string>{c.line}) << c.what;
  }
}

// The cell expected in a number column. The third member sets it apart from a count: both are
// written as numbers, but TableLinesOf must put quotes around this one again, because the table
// line had them.
HtmlCell N(std::string content) {
  return {false, std::move(content), true};
}

// The rows of a spec list's block with one price column: written as numbers exactly
// when the value is a plain decimal number (every other cell of the column being
// one too).
TEST(HtmlTable, OnlyPlainDecimalsMakeANumberColumn) {
  struct Case {
    std::string value;
    bool number;
  };
  // The limit counts digits, not characters: 1234567890.12345 has 10 + 5 = 15 and is a number,
  // while one more decimal makes 16 and leaves it text.
  const Case cases[] = {
      {"12", true},
      {"0", true},
      {"-5", true},
      {"0.5", true},
      {"-0.25", true},
      {"1.50", true},
      {"123456789012345", true},       // 15 significant digits
      {"0.000123456789012345", true},  // leading zeros of a fraction do not count
      {"1234567890.12345", true},
      {"1234567890123456", false},  // 16
      {"1234567890.123456", false},
      {"0012", false},
      {"00", false},
      {"-0", false},
      {"-0.0", false},
      {"3/4", false},
      {"2-4", false},
      {"1E5", false},
      {"1e5", false},
      {"1,234", false},
      {" 12", false},
      {"12 ", false},
      {"1 2", false},
      {"+81", false},
      {".5", false},
      {"5.", false},
      {"1.2.3", false},
      {"12%", false},
      {"１２", false},
      {"0x1F", false},
      {"--5", false},
      {"-", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // A whole block: header, one data row and the end line. With a single data row the value alone
    // decides its column, so each case is judged by itself. The values hold no quotes, so they can
    // be put between quotes as they are.
    const std::vector<std::u16string> lines =
        Lines16({"\"品名\"\t\"単価\"\t\"数量\"", "\"A\"\t\"" + c.value + "\"\t3", "\u3000"});
    const auto rows = test::ReadHtmlTable(HtmlTable(lines));
    ASSERT_TRUE(rows.has_value()) << c.value << "\n" << HtmlTable(lines);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1][1], c.number ? N(c.value) : T(c.value)) << "[" << c.value << "]";
    EXPECT_EQ(test::TableLinesOf(*rows),
              (std::vector<std::string>{"\"品名\"\t\"単価\"\t\"数量\"",
                                        "\"A\"\t\"" + c.value + "\"\t3", "\u3000"}));
  }
}

// Which cells count: in a spec list's block, every row the list gave; not the header,
// not the variant rows, and neither "-" nor an empty cell, which stay text. The names
// no list gave stay text, numbers or not.
TEST(HtmlTable, NumberColumnsAreDecidedPerSpecListBlock) {
  // Two spec lists and the list of leftover names. In the first, 単価 holds 12 and 8.5 once the
  // variant rows and the "-" of ワッシャー are left out, so these two become numbers while the dashes
  // beside them stay text.
  const std::vector<std::u16string> lines = Lines16({
      "\"品名\"\t\"規格\"\t\"単価\"\t\"重量\"\t\"数量\"",
      "\"ボルト\"\t\"12\"\t\"12\"\t\"-\"\t7",
      "\"\u3000\uFF08ボルト\"\t\"-\"\t\"-\"\t\"-\"\t1",
      "\"\u3000\uFF08ボルト(M8)\"\t\"-\"\t\"-\"\t\"-\"\t6",
      "\"ナット\"\t\"M8\"\t\"8.5\"\t\"\"\t3",
      "\"ワッシャー\"\t\"-\"\t\"-\"\t\"-\"\t2",
      "\u3000",
      "\"品名\"\t\"型式\"\t\"数量\"",
      "\"6204\"\t\"6204\"\t2",
      "\"モーター\"\t\"SK-2430\"\t1",
      "\u3000",
      "\"名前\"\t\"数量\"",
      "\"6204\"\t1",
      "\"12\"\t1",
  });
  const std::vector<HtmlRow> expected = {
      {T("品名"), T("規格"), T("単価"), T("重量"), T("数量")},
      // 規格 holds M8 as well; 重量 has no data cell at all.
      {T("ボルト"), T("12"), N("12"), T("-"), C("7")},
      {T("\u3000\uFF08ボルト"), T("-"), T("-"), T("-"), C("1")},
      {T("\u3000\uFF08ボルト(M8)"), T("-"), T("-"), T("-"), C("6")},
      {T("ナット"), T("M8"), N("8.5"), T(""), C("3")},
      {T("ワッシャー"), T("-"), T("-"), T("-"), C("2")},
      {},
      {T("品名"), T("型式"), T("数量")},
      // 6204 beside モーター and beside SK-2430 stays text.
      {T("6204"), T("6204"), C("2")},
      {T("モーター"), T("SK-2430"), C("1")},
      {},
      {T("名前"), T("数量")},
      {T("6204"), C("1")},
      {T("12"), C("1")},
  };
  const auto rows = test::ReadHtmlTable(HtmlTable(lines));
  ASSERT_TRUE(rows.has_value()) << HtmlTable(lines);
  EXPECT_EQ(*rows, expected);
  std::vector<std::string> back;
  for (const auto& line : lines) back.push_back(U8(line));
  EXPECT_EQ(test::TableLinesOf(*rows), back) << "the cells hold the table's texts";
  // The compared cells do not spell out the attributes of a number cell, so the markup itself is
  // searched for them.
  EXPECT_NE(HtmlTable(lines).find("<td sdval=\"8.5\" sdnum=\"1041;\">8.5</td>"), std::string::npos);
}

TEST(HtmlTable, WritesTheMarkupSpreadsheetsRead) {
  const std::vector<std::u16string> lines =
      Lines16({"\"0012\"\t\"a<&>\"\"b\"\t3", "\u3000", "\"名前\"\t\"数量\""});
  // Settles line ends, styles and escapes. The doubled quote in the second field is first made
  // single and then escaped, giving one &quot;, and the U+3000 line becomes a row without cells.
  EXPECT_EQ(HtmlTable(lines),
            "<table>\r\n"
            "<tr><td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">0012</td>"
            "<td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">a&lt;&amp;&gt;&quot;b</td>"
            "<td>3</td></tr>\r\n"
            "<tr></tr>\r\n"
            "<tr><td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">名前</td>"
            "<td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">数量</td></tr>\r\n"
            "</table>");
  EXPECT_EQ(HtmlTable({}), "<table>\r\n</table>");
  // UTF-8 cannot carry a lone surrogate.
  const std::vector<std::u16string> lone = {
      u"\"a\xD800"
      u"b\"\t1"};
  // The lone unit turns into U+FFFD and its neighbours stay. The literal above is split after
  // \xD800 because a following b would be read as one more hex digit.
  EXPECT_EQ(test::ReadHtmlTable(HtmlTable(lone)), (std::vector<HtmlRow>{{T("a\uFFFDb"), C("1")}}));
}

TEST(HtmlTable, DocumentHoldsTheTableBetweenTheFragmentMarks) {
  const std::vector<std::u16string> lines = Lines16({"\"ボルト\"\t2", "\u3000"});
  const std::string document = HtmlDocument(lines);
  const std::string head = "<!--StartFragment-->";
  const std::string tail = "<!--EndFragment-->";
  const size_t start = document.find(head);
  const size_t end = document.find(tail);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Nothing may stand between the marks and the table, not even a line break.
  EXPECT_EQ(document.substr(start + head.size(), end - start - head.size()), HtmlTable(lines));
  EXPECT_TRUE(document.starts_with("<html>")) << document;
  EXPECT_NE(document.find("charset=utf-8"), std::string::npos);
  EXPECT_TRUE(document.ends_with("</html>\r\n")) << document;
}

// The header's fields, in order, as name and value.
std::vector<std::pair<std::string, std::string>> HeaderFields(const std::string& data) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  while (at < data.size() && data[at] != '<') {
    const size_t eol = data.find("\r\n", at);
    const size_t colon = data.find(':', at);
    // A missing colon gives npos, which is greater than any line end found, so the second test
    // covers both no colon at all and a colon that belongs to a later line.
    if (eol == std::string::npos || colon > eol) break;
    // For "Version:0.9" at the start, colon is 7 and eol is 11: the name is 7 characters from 0,
    // the value 3 characters from 8, and the next field starts at 13.
    fields.emplace_back(data.substr(at, colon - at), data.substr(colon + 1, eol - colon - 1));
    at = eol + 2;
  }
  return fields;
}

TEST(HtmlTable, ClipboardOffsetsPointAtTheBytes) {
  std::vector<std::u16string> big;
  // Each row has a character of four UTF-8 bytes but two UTF-16 units, and signs that grow when
  // escaped. Offsets counted in units, or before escaping, would miss the marks by more with every
  // row.
  for (int i = 0; i < 3000; ++i) big.push_back(U16("\"部品 𝄞 & <" + std::to_string(i) + ">\"\t1"));
  const std::vector<std::vector<std::u16string>> tables = {
      {}, Lines16({"\"品名\"\t\"数量\"", "\"ボルト\"\t6", "\u3000"}), big};
  for (const auto& lines : tables) {
    const std::string data = HtmlClipboardData(lines);
    const auto fields = HeaderFields(data);
    ASSERT_EQ(fields.size(), 5u) << data.substr(0, 200);
    const char* names[] = {"Version", "StartHTML", "EndHTML", "StartFragment", "EndFragment"};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(fields[k].first, names[k]);
    EXPECT_EQ(fields[0].second, "0.9");
    size_t offset[5] = {};
    for (size_t k = 1; k < 5; ++k) {
      ASSERT_EQ(fields[k].second.size(), 10u) << fields[k].second;
      // std::stoul would accept leading blanks or a sign and throw without digits, so the text is
      // checked first.
      ASSERT_EQ(fields[k].second.find_first_not_of("0123456789"), std::string::npos);
      offset[k] = std::stoul(fields[k].second);
    }
    const size_t startHtml = offset[1], endHtml = offset[2];
    const size_t startFragment = offset[3], endFragment = offset[4];
    EXPECT_EQ(data.find('<'), startHtml);
    EXPECT_EQ(endHtml, data.size());
    // The order is asserted before the substr calls below: their length is an unsigned difference,
    // which would wrap if the end came first.
    ASSERT_LE(startFragment, endFragment);
    ASSERT_LE(endFragment, endHtml);
    // Compared whole: a failure's diff of the large table would take minutes.
    EXPECT_TRUE(data.substr(startHtml) == HtmlDocument(lines)) << lines.size();
    EXPECT_TRUE(data.substr(startFragment, endFragment - startFragment) == HtmlTable(lines))
        << lines.size();
    EXPECT_TRUE(data.substr(0, startFragment).ends_with("<!--StartFragment-->"));
    EXPECT_TRUE(data.substr(endFragment).starts_with("<!--EndFragment-->"));
  }
}

}  // namespace
}  // namespace k482
