#pragma once
// The parts table as HTML: the clipboard's second format beside the tab-separated
// text. A spreadsheet that receives plain text converts every cell that looks like a
// number or a date, quotes or not ("3/4" and "2-4" become dates, "0012" loses its
// zeros, "1E5" becomes 100000). In HTML each text cell is marked as text in the two
// ways the common spreadsheets read, so that it pastes as written, and each count
// stays a number. So does a spec-list column that holds nothing but plain decimal
// numbers (a price column): its numbers are written as numbers, so that they add up.
//
// Everything here is made from the table lines of parts_list.h, so the two formats
// cannot drift apart: each HTML cell holds the tab-separated cell with its quotes
// removed and doubled quotes undoubled, HTML-escaped. Texts come out in UTF-8; a lone
// surrogate, which UTF-8 cannot carry, becomes U+FFFD.

#include <span>
#include <string>
#include <string_view>

namespace k482 {

// The name under which the clipboard format of HtmlClipboardData is registered.
inline constexpr std::u16string_view kHtmlClipboardFormatName = u"HTML Format";

// The table element: one <tr> per table line and one <td> per cell; the file-end
// line (the lone ideographic space) is an empty row. Text cells carry
// style='mso-number-format:"\@"' (Excel) and sdnum="1041;0;@" (LibreOffice Calc);
// count cells are plain.
//
// Number columns. In the block of one spec list (its header line, its rows, the
// file-end line), a column whose every data cell is a plain decimal number - an
// optional minus, digits without a leading zero unless the number is below 1, an
// optional fraction, at most 15 significant digits, nothing else - has those cells
// written as numbers, <td sdval="12" sdnum="1041;">12</td>. Data cells are the cells
// of the rows the list gave, other than an empty cell and "-": the header line and
// the variant rows (the tool's name cells and "-" fillers) are not, and the empty and
// "-" cells of a number column stay text. A column with one other cell (3/4, 2-4,
// 0012, 1E5, a model 6204 beside SK-2430) stays text cell by cell; so do the
// names no list gave, after the last file-end line.
std::string HtmlTable(std::span<const std::u16string> lines);

// A whole HTML document in UTF-8 around HtmlTable, the table between the
// <!--StartFragment--> and <!--EndFragment--> comments. What `k482-table --html`
// writes.
std::string HtmlDocument(std::span<const std::u16string> lines);

// The clipboard data of "HTML Format": the version header with the byte offsets
// StartHTML, EndHTML, StartFragment and EndFragment (ten digits each, counted from
// the first byte of the header), then HtmlDocument. EndHTML is the size of the
// result; the clipboard's memory block wants one NUL byte more after it.
std::string HtmlClipboardData(std::span<const std::u16string> lines);

}  // namespace k482
