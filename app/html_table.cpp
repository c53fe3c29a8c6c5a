#include "app/html_table.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/unicode.h"

namespace k482 {

namespace {

// The table's file-end line as parts_list.cpp writes it: the ideographic space alone
// (in UTF-8).
constexpr std::string_view kFileEndLine = "\xE3\x80\x80";

// The two marks that keep a cell as text: Excel reads the style, LibreOffice Calc
// the sdnum attribute (language 1041, format "@") and ignores the style.
constexpr std::string_view kTextCellOpen =
    "<td style='mso-number-format:\"\\@\"' sdnum=\"1041;0;@\">";
constexpr std::string_view kCountCellOpen = "<td>";
// A spec-list cell written as a number: <td sdval="12" sdnum="1041;">12</td>.
constexpr std::string_view kNumberCellOpenBefore = "<td sdval=\"";
constexpr std::string_view kNumberCellOpenAfter = "\" sdnum=\"1041;\">";
constexpr std::string_view kCellClose = "</td>";

constexpr std::string_view kDocumentHead =
    "<html>\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "<!--StartFragment-->";
constexpr std::string_view kDocumentTail =
    "<!--EndFragment-->\r\n"
    "</body>\r\n"
    "</html>\r\n";

void AppendEscaped(std::string& html, char c) {
  switch (c) {
    case '&':
      html += "&amp;";
      break;
    case '<':
      html += "&lt;";
      break;
    case '>':
      html += "&gt;";
      break;
    case '"':
      html += "&quot;";
      break;
    default:
      html.push_back(c);
  }
}

// One cell of a table line: a text cell with raw the bytes between its quotes
// (inner quotes still doubled), or a bare count.
struct RawCell {
  bool text = false;
  std::string_view raw;
};

// The cells of one table line, in UTF-8, in order, read back by the rules the line
// was written by: cells are separated by tabs; a text cell is enclosed in double
// quotes with each quote inside doubled, so a tab within the quotes belongs to the
// text; a count cell is bare. The file-end line has none. Quotes and tabs are ASCII,
// and no byte of a multi-byte UTF-8 sequence is, so the bytes can be read one by one.
template <typename Visit>
void ForEachCell(std::string_view line, Visit visit) {
  if (line == kFileEndLine) return;
  size_t i = 0;
  for (;;) {
    size_t end = 0;
    if (i < line.size() && line[i] == '"') {
      size_t j = i + 1;
      for (; j < line.size(); ++j) {
        if (line[j] != '"') continue;
        if (j + 1 < line.size() && line[j + 1] == '"') {
          ++j;
        } else {
          break;
        }
      }
      visit(RawCell{true, line.substr(i + 1, j - i - 1)});
      end = std::min(j + 1, line.size());
    } else {
      end = std::min(line.find('\t', i), line.size());
      visit(RawCell{false, line.substr(i, end - i)});
    }
    i = line.find('\t', end);
    if (i == line.npos) break;
    ++i;
  }
}

// A plain decimal number, which every spreadsheet reads alike and without loss: an
// optional minus, digits without a leading zero unless the number is below 1, an
// optional fraction, at most 15 significant digits (what a spreadsheet's double
// keeps); no blanks, sign "+", exponent, separators or full-width digits. A zero
// with a minus is not taken either, since the number would lose it.
bool IsPlainDecimal(std::string_view text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const bool negative = !text.empty() && text.front() == '-';
  size_t i = negative ? 1 : 0;
  const size_t whole = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  const size_t wholeDigits = i - whole;
  if (wholeDigits == 0 || (wholeDigits > 1 && text[whole] == '0')) return false;
  size_t fractionDigits = 0;
  size_t fractionZeros = 0;  // the fraction's leading zeros
  if (i < text.size() && text[i] == '.') {
    const size_t fraction = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    fractionDigits = i - fraction;
    if (fractionDigits == 0) return false;
    while (fractionZeros < fractionDigits && text[fraction + fractionZeros] == '0') ++fractionZeros;
  }
  if (i != text.size()) return false;
  const bool belowOne = text[whole] == '0';
  const size_t significant =
      belowOne ? fractionDigits - fractionZeros : wholeDigits + fractionDigits;
  if (negative && significant == 0) return false;
  return significant <= 15;
}

// The first cell of a variant row: the ideographic space and the full-width "(".
constexpr std::string_view kVariantMark = "\xE3\x80\x80\xEF\xBC\x88";

bool IsVariantRow(std::string_view line) {
  return line.size() > kVariantMark.size() && line[0] == '"' &&
         line.substr(1, kVariantMark.size()) == kVariantMark;
}

// Which columns of one spec list's rows, lines [first, end) of the table after its
// header line, are written as numbers. A column is when it has a data cell and every
// data cell is a plain decimal number. Data cells are the cells of the rows the list
// gave: not the header's, not the variant rows' (the tool's own name cells and "-"
// fillers), and neither an empty cell nor a "-" (the filler for a field the line
// lacks, and what a list writes for "none"), which stay text in a number column.
std::vector<bool> NumberColumns(std::span<const std::string> lines, size_t columns) {
  std::vector<char> seen(columns, 0);  // 0 no data cell yet, 1 all numbers so far, 2 not
  for (const std::string& line : lines) {
    if (IsVariantRow(line)) continue;
    size_t m = 0;
    ForEachCell(line, [&](const RawCell& cell) {
      if (m < columns && cell.text && cell.raw != "" && cell.raw != "-") {
        seen[m] = seen[m] != 2 && IsPlainDecimal(cell.raw) ? 1 : 2;
      }
      ++m;
    });
  }
  std::vector<bool> numbers(columns);
  for (size_t m = 0; m < columns; ++m) numbers[m] = seen[m] == 1;
  return numbers;
}

void AppendTextContent(std::string& html, std::string_view raw) {
  for (size_t i = 0; i < raw.size(); ++i) {
    AppendEscaped(html, raw[i]);
    if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;  // undoubled
  }
}

// One table line, in UTF-8, as a row; the cells of the columns in numbers that hold
// a plain decimal number are written as numbers.
void AppendRow(std::string& html, std::string_view line, const std::vector<bool>* numbers) {
  html += "<tr>";
  size_t m = 0;
  ForEachCell(line, [&](const RawCell& cell) {
    if (!cell.text) {
      html += kCountCellOpen;
      AppendTextContent(html, cell.raw);
    } else if (numbers != nullptr && m < numbers->size() && (*numbers)[m] &&
               IsPlainDecimal(cell.raw)) {
      // The value once more for LibreOffice Calc, read whatever its locale.
      ((html += kNumberCellOpenBefore) += cell.raw) += kNumberCellOpenAfter;
      html += cell.raw;
    } else {
      html += kTextCellOpen;
      AppendTextContent(html, cell.raw);
    }
    html += kCellClose;
    ++m;
  });
  html += "</tr>\r\n";
}

std::string TenDigits(size_t value) {
  std::string digits(10, '0');
  for (size_t k = digits.size(); k > 0 && value > 0; --k, value /= 10) {
    digits[k - 1] = static_cast<char>('0' + value % 10);
  }
  return digits;
}

std::string ClipboardHeader(size_t startHtml, size_t endHtml, size_t startFragment,
                            size_t endFragment) {
  std::string header = "Version:0.9\r\n";
  (header += "StartHTML:") += TenDigits(startHtml) += "\r\n";
  (header += "EndHTML:") += TenDigits(endHtml) += "\r\n";
  (header += "StartFragment:") += TenDigits(startFragment) += "\r\n";
  (header += "EndFragment:") += TenDigits(endFragment) += "\r\n";
  return header;
}

}  // namespace

std::string HtmlTable(std::span<const std::u16string> lines) {
  std::vector<std::string> utf8;
  utf8.reserve(lines.size());
  for (const auto& line : lines) utf8.push_back(Utf16ToUtf8(line));
  std::string html = "<table>\r\n";
  // A spec list's block: its header line, its rows, the file-end line. The rows
  // after the last file-end line (the names no list gave) stay as they are.
  size_t header = 0;
  for (size_t k = 0; k < utf8.size(); ++k) {
    if (utf8[k] != kFileEndLine) continue;
    size_t cells = 0;
    if (header < k) ForEachCell(utf8[header], [&cells](const RawCell&) { ++cells; });
    const size_t columns = cells > 0 ? cells - 1 : 0;  // the last is the count's title
    const std::span<const std::string> rows(utf8.data() + std::min(header + 1, k), utf8.data() + k);
    const std::vector<bool> numbers = NumberColumns(rows, columns);
    for (size_t row = header; row <= k; ++row) {
      const bool listRow = row > header && row < k && !IsVariantRow(utf8[row]);
      AppendRow(html, utf8[row], listRow ? &numbers : nullptr);
    }
    header = k + 1;
  }
  for (size_t row = header; row < utf8.size(); ++row) AppendRow(html, utf8[row], nullptr);
  html += "</table>";
  return html;
}

std::string HtmlDocument(std::span<const std::u16string> lines) {
  std::string html(kDocumentHead);
  html += HtmlTable(lines);
  html += kDocumentTail;
  return html;
}

std::string HtmlClipboardData(std::span<const std::u16string> lines) {
  const std::string document = HtmlDocument(lines);
  // Every offset has ten digits, so the header's size does not depend on them.
  const size_t startHtml = ClipboardHeader(0, 0, 0, 0).size();
  const size_t endHtml = startHtml + document.size();
  const size_t startFragment = startHtml + kDocumentHead.size();
  const size_t endFragment = endHtml - kDocumentTail.size();
  return ClipboardHeader(startHtml, endHtml, startFragment, endFragment) + document;
}

}  // namespace k482
