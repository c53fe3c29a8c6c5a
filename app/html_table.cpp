#include "app/html_table.h"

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

// One table line, in UTF-8, as a row. The line is read back by the rules it was
// written by: cells are separated by tabs; a text cell is enclosed in double quotes
// with each quote inside doubled, so a tab within the quotes belongs to the text; a
// count cell is bare. Quotes, tabs and the escaped characters are ASCII, and no byte
// of a multi-byte UTF-8 sequence is, so the bytes can be read one by one.
void AppendRow(std::string& html, std::string_view line) {
  html += "<tr>";
  if (line != kFileEndLine) {
    size_t i = 0;
    for (;;) {
      if (i < line.size() && line[i] == '"') {
        html += kTextCellOpen;
        for (++i; i < line.size(); ++i) {
          if (line[i] != '"') {
            AppendEscaped(html, line[i]);
          } else if (i + 1 < line.size() && line[i + 1] == '"') {
            AppendEscaped(html, '"');
            ++i;
          } else {
            ++i;  // the closing quote
            break;
          }
        }
      } else {
        html += kCountCellOpen;
        for (; i < line.size() && line[i] != '\t'; ++i) AppendEscaped(html, line[i]);
      }
      html += kCellClose;
      i = line.find('\t', i);
      if (i == line.npos) break;
      ++i;
    }
  }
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
  std::string html = "<table>\r\n";
  for (const auto& line : lines) AppendRow(html, Utf16ToUtf8(line));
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
