#pragma once
// Reads the HTML table of app/html_table.h back into cells, strictly: anything but
// the rows and the two kinds of cell it writes is an error; and writes the cells back
// as table lines. Shared by the HTML tests and the comparison on generated tables.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/parts_list.h"
#include "tests/support/test_support.h"

namespace k482::test {

struct HtmlCell {
  bool text = false;    // marked as text; otherwise a plain (count) cell
  std::string content;  // unescaped, UTF-8
  bool number = false;  // a spec-list cell written as a number (text is false)
  bool operator==(const HtmlCell&) const = default;
};
using HtmlRow = std::vector<HtmlCell>;

// Failure messages show a cell as T(text), N(number) or C(count).
inline void PrintTo(const HtmlCell& cell, std::ostream* out) {
  *out << (cell.text ? "T(" : cell.number ? "N(" : "C(") << cell.content << ")";
}

inline constexpr std::string_view kHtmlTextCell =
    "<td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">";
inline constexpr std::string_view kHtmlCountCell = "<td>";
inline constexpr std::string_view kHtmlNumberCellBefore = "<td sdval=\"";
inline constexpr std::string_view kHtmlNumberCellAfter = "\" sdnum=\"1041;\">";

// The rows of a table element, or nothing when it is not made of exactly the rows
// and cells the builder writes.
inline std::optional<std::vector<HtmlRow>> ReadHtmlTable(std::string_view html) {
  auto take = [&html](std::string_view prefix) {
    if (!html.starts_with(prefix)) return false;
    html.remove_prefix(prefix.size());
    return true;
  };
  if (!take("<table>\r\n")) return std::nullopt;
  std::vector<HtmlRow> rows;
  while (take("<tr>")) {
    HtmlRow row;
    while (!take("</tr>\r\n")) {
      HtmlCell cell;
      std::optional<std::string_view> value;  // a number cell's sdval
      if (take(kHtmlTextCell)) {
        cell.text = true;
      } else if (take(kHtmlNumberCellBefore)) {
        const size_t end = html.find(kHtmlNumberCellAfter);
        if (end == html.npos) return std::nullopt;
        value = html.substr(0, end);
        html.remove_prefix(end + kHtmlNumberCellAfter.size());
        cell.number = true;
      } else if (!take(kHtmlCountCell)) {
        return std::nullopt;
      }
      const size_t end = html.find("</td>");
      if (end == html.npos) return std::nullopt;
      const std::string_view escaped = html.substr(0, end);
      html.remove_prefix(end + 5);
      for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '<' || escaped[i] == '>' || escaped[i] == '"') return std::nullopt;
        if (escaped[i] != '&') {
          cell.content.push_back(escaped[i]);
          continue;
        }
        const std::string_view rest = escaped.substr(i);
        bool known = false;
        for (auto [entity, c] : {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'},
                                 std::pair{"&gt;", '>'}, std::pair{"&quot;", '"'}}) {
          if (rest.starts_with(entity)) {
            cell.content.push_back(c);
            i += std::string_view(entity).size() - 1;
            known = true;
            break;
          }
        }
        if (!known) return std::nullopt;
      }
      if (value && *value != cell.content) return std::nullopt;
      row.push_back(std::move(cell));
    }
    rows.push_back(std::move(row));
  }
  if (!take("</table>") || !html.empty()) return std::nullopt;
  return rows;
}

// The table lines the rows stand for, in UTF-8, written back with the table's own
// TextCell: a text cell quoted (a number cell too: it is a spec-list cell), a count
// bare, an empty row the file-end line.
inline std::vector<std::string> TableLinesOf(const std::vector<HtmlRow>& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line = row.empty() ? "\u3000" : "";
    for (const auto& cell : row) {
      if (&cell != &row.front()) line += '\t';
      line += cell.text || cell.number ? U8(TextCell(U16(cell.content))) : cell.content;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace k482::test
