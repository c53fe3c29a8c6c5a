#pragma once
// Lines of bytes parsed ahead of the model: the part of reading a line that needs
// nothing of the model's state - cutting it, finding its row, reading the numbers
// of an entity line and decoding its text - which two threads can do for different
// blocks of the file at once, while the model takes the parsed lines in the file's
// order (TLineDispatch::Apply). What a line does to the model is decided there, as
// for a line cut there: a parsed line keeps exactly what its row reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/line_grammar.h"
#include "util/textfile.h"

namespace k482 {

// One line of a block, parsed.
struct TParsedLine {
  enum Kind : uint8_t {
    kEntity,   // a row of the entity grammar took it: its numbers, integer and text
    kLine4,    // four fields that no row took: a line entity's numbers
    kDecoded,  // any other line, decoded whole, to be cut and applied as UTF-16
  };
  const TLineRow* row = nullptr;  // kEntity; kDecoded: the keyword row, if one took it
  int32_t n = 0;                  // the field count
  uint32_t values = 0;            // its numbers from TParsedBlock::values[values] on
  int32_t integer = 0;            // kEntity: its row's integer field
  uint32_t text = 0;              // its row's text field, or the decoded line, as
  uint32_t textSize = 0;          // TParsedBlock::texts[text .. text + textSize)
  Kind kind = kEntity;
};

// The lines of a block, parsed.
struct TParsedBlock {
  std::vector<TParsedLine> lines;
  std::vector<double> values;
  std::u16string texts;
  bool ended = false;  // a NUL unit ended the file's text in this block

  void Clear() {
    lines.clear();
    values.clear();
    texts.clear();
    ended = false;
  }
};

// Parses the lines of bytes - text of a file in encoding, cut by rule, a block that
// ends at a line end - into block, which it replaces (reusing its buffers). Lines
// that hold nothing, and lines that no row takes and that are no line entity, leave
// no parsed line, since they do nothing. Memory running out throws std::bad_alloc.
void ParseLines(std::string_view bytes, const TUnitRule& rule, TextEncoding encoding,
                TParsedBlock& block);

// A parsed line's fields as the dispatch reads them: the numbers, the integer field
// and the text field of its row, or of a line entity; nothing else of the line.
class TParsedFields {
 public:
  TParsedFields(const TParsedBlock& block, const TParsedLine& line) : block_(block), line_(line) {}

  const TParsedLine& line() const { return line_; }
  int32_t n() const { return line_.n; }
  // A number the line's row reads; 0 for any other field.
  double F(int32_t k) const;
  // The row's integer field.
  int32_t I(int32_t) const { return line_.integer; }
  // The row's text field, or the line decoded whole.
  std::u16string_view Text() const {
    return std::u16string_view(block_.texts).substr(line_.text, line_.textSize);
  }

 private:
  const TParsedBlock& block_;
  const TParsedLine& line_;
};

}  // namespace k482
