/*
 * Turns a block of bytes into parsed lines that hold offsets into two shared pools, one of numbers
 * and one of text. ParseLines picks each line's kind from its first field and field count, then
 * appends what that kind keeps. TParsedFields later reads the numbers back by field number. Both
 * sides take the range of kept numbers from NumbersOf, so writing and reading cannot disagree
 * about which field a pooled value belongs to.
 */
#include "exchange/parsed_lines.h"

#include <algorithm>
#include <stdexcept>

#include "exchange/fields.h"

namespace k482 {

namespace {

// The numbers a parsed line keeps: from field `first` on, `count` of them.
struct NumberFields {
  int32_t first;
  int32_t count;
};

NumberFields NumbersOf(const TParsedLine& line) {
  if (line.kind == TParsedLine::kLine4) return {0, kLineEntityLastNumber + 1};
  // The line may be shorter than its row allows: an "sl" line of 7 fields has lastNumber 8 but
  // keeps min(6, 8) = 6 numbers, fields 1 to 6.
  if (line.kind == TParsedLine::kEntity) return {1, std::min(line.n - 1, line.row->lastNumber)};
  return {0, 0};
}

}  // namespace

double TParsedFields::F(int32_t k) const {
  const NumberFields numbers = NumbersOf(line_);
  if (k < numbers.first || k >= numbers.first + numbers.count) return 0.0;
  return block_.values[line_.values + static_cast<uint32_t>(k - numbers.first)];
}

void ParseLines(std::string_view bytes, const TUnitRule& rule, TextEncoding encoding,
                TParsedBlock& block) {
  block.Clear();
  TByteFields fields(rule);
  std::u16string text;
  const auto addText = [&](TParsedLine& line, std::u16string_view units) {
    if (block.texts.size() + units.size() > UINT32_MAX) throw std::length_error("block too large");
    line.text = static_cast<uint32_t>(block.texts.size());
    line.textSize = static_cast<uint32_t>(units.size());
    block.texts.append(units);
  };
  const auto parse = [&](const TByteFields& f) {
    const int32_t n = f.n();
    const std::string_view f0 = f[0];
    if (n == 1 && f0.empty()) return;
    TParsedLine line;
    line.n = n;
    const TLineRow* row = nullptr;
    if (IsAscii(f0)) {
      // The first field's bytes are its units: the row is the one of the decoded line.
      row = LineRowFor(f0, n);
      if (row == nullptr) {
        if (n != kLineEntityFields) return;  // no row takes it, and it is no line entity
        line.kind = TParsedLine::kLine4;
      } else if (row->action == TLineAction::kEntity) {
        line.kind = TParsedLine::kEntity;
        line.row = row;
      } else {
        line.kind = TParsedLine::kDecoded;
        line.row = row;
        row = nullptr;
      }
    } else {
      // A keyword matched by its start or anywhere may share its field with non-ASCII text, so the
      // row is left to be found once the line is decoded.
      line.kind = TParsedLine::kDecoded;
    }
    if (line.kind == TParsedLine::kDecoded) {
      DecodeBytes(f.Line(), encoding, text);
      addText(line, text);
      block.lines.push_back(line);
      return;
    }
    line.values = static_cast<uint32_t>(block.values.size());
    const NumberFields numbers = NumbersOf(line);
    for (int32_t k = numbers.first; k < numbers.first + numbers.count; ++k) {
      block.values.push_back(f.F(k));
    }
    if (row != nullptr && row->intField >= 0) line.integer = f.I(row->intField);
    if (row != nullptr && row->textField >= 0) {
      DecodeFieldInto(f, row->textField, encoding, text);
      addText(line, text);
    }
    block.lines.push_back(line);
  };
  block.ended = !CutLines(bytes.data(), bytes.data() + bytes.size(), fields, parse);
  // The offsets were narrowed to 32 bits unchecked; throwing here keeps a block with wrapped
  // offsets from being used.
  if (block.values.size() > UINT32_MAX) throw std::length_error("block too large");
}

}  // namespace k482
