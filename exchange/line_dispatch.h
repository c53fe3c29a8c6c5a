#pragma once
// What each line of the exchange file does to the model: the row of the grammar
// (exchange/line_grammar.h) that takes the line acts by its action.
//
// The entity lines go to one of two consumers. The model keeps a record of each;
// a names receiver gets the string of each text and the name of each block, and no
// record is kept. Every other row acts on the model alike for both, so that both
// read a file the same way.

#include <cstdint>
#include <exception>
#include <new>
#include <string_view>

#include "exchange/draw_data.h"
#include "exchange/fields.h"
#include "exchange/line_grammar.h"
#include "exchange/parsed_lines.h"

namespace k482 {

// The model: each entity line becomes a record of its kind's array and an entry of
// the index.
struct TStoreEntities {};

// Only the names: each text's string and block's name goes to the receiver as it is
// read. Whatever the receiver throws leaves the dispatch as TReceiverFailed, except
// std::bad_alloc, which passes as it is.
struct TPassNames {
  TNameReceiver& names;
};
// The same with the names' fields as the file holds them, undecoded, gathered into a
// batch that goes to the receiver when it is full (Hand) and at the reading's end
// (Finish).
struct TPassNameFields {
  static constexpr int32_t kBatch = 4096;
  TNameFieldReceiver& names;
  TNameFieldBatch batch;

  void Add(std::string_view field, bool block) {
    if (batch.bytes.size() + field.size() > UINT32_MAX) throw std::bad_alloc();
    batch.bytes.append(field);
    batch.ends.push_back(static_cast<uint32_t>(batch.bytes.size()));
    batch.blocks.push_back(block);
  }
  void Finish();
};
struct TReceiverFailed : std::exception {};

// Applies lines, cut into fields, to a model: lines of UTF-16 units, or of the bytes
// of the file's encoding (encoding), cut under their rule. Holds nothing of its own
// but buffers reused from line to line: the state that carries from line to line
// (working attributes, modes) is the model's.
//
// Of a line of bytes, the entity lines whose first field is ASCII (nearly all of a
// file) are read from the bytes, their numbers where they stand and their texts
// decoded field by field; every other line is decoded whole and read as UTF-16.
class TLineDispatch {
 public:
  explicit TLineDispatch(TDrawData& d, TextEncoding encoding = TextEncoding::Ansi)
      : d_(d), encoding_(encoding) {}

  void Apply(const TLineFields& f, TStoreEntities& entities);
  void Apply(const TLineFields& f, TPassNames& entities);
  void Apply(const TLineFields& f, TPassNameFields& entities);
  void Apply(const TByteFields& f, TStoreEntities& entities);
  void Apply(const TByteFields& f, TPassNames& entities);
  void Apply(const TByteFields& f, TPassNameFields& entities);
  // A line parsed ahead (exchange/parsed_lines), into the model.
  void Apply(const TParsedFields& f, TStoreEntities& entities);

  // How the fields handed to TPassNameFields read as names.
  TNameFieldCode NameCode(bool units) const;

  // For a reading of names only: the line of bytes at p taken whole when it is the
  // usual line of a text or a block (CutQuotedLine), as Apply would take it cut;
  // returns its end, or null for a line to be cut and applied as usual.
  const char* QuickName(const char* p, const char* end, const TUnitRule& rule,
                        TPassNames& entities);
  const char* QuickName(const char* p, const char* end, const TUnitRule& rule,
                        TPassNameFields& entities);

 private:
  template <class Entities>
  void ApplyTo(const TLineFields& f, Entities& entities);
  template <class Entities>
  void ApplyTo(const TByteFields& f, Entities& entities);
  // Field k's text: the units of a line of units, the bytes decoded for a line of
  // bytes (valid until the next call).
  std::u16string_view TextOf(const TLineFields& f, int32_t k) { return f[k]; }
  std::u16string_view TextOf(const TByteFields& f, int32_t k);
  std::u16string_view TextOf(const TParsedFields& f, int32_t) { return f.Text(); }
  // The line that a keyword row took, by the row's action.
  void Header(TLineAction action, const TLineFields& f);
  void Layer(TLineAction action, const TLineFields& f);
  void Attr(TLineAction action, const TLineFields& f);
  void Mode(TLineAction action, const TLineFields& f);
  // The line that a row of the entity grammar took.
  template <class Fields>
  void Entity(const TLineRow& row, const Fields& f, TStoreEntities&);
  template <class Fields>
  void Entity(const TLineRow& row, const Fields& f, TPassNames& entities);
  template <class Fields>
  void Entity(const TLineRow& row, const Fields& f, TPassNameFields& entities);
  // A name row's line: its name's field as the file holds it (units: UTF-16 units).
  void Name(const TLineRow& row, std::string_view field, bool units, TPassNames& entities);
  void Name(const TLineRow& row, std::string_view field, bool units, TPassNameFields& entities);
  template <class Entities>
  const char* Quick(const char* p, const char* end, const TUnitRule& rule, Entities& entities);
  template <class Fields>
  void Text(const Fields& f, int32_t kind);
  template <class Fields>
  void Solid(const Fields& f);
  // A line of four fields that no row took: a line entity, or the dimension line.
  template <class Fields, class Entities>
  void Line4(const Fields& f, Entities& entities);
  template <class Fields>
  void FillText(TEntText& t, int32_t kind, const Fields& f);
  // Ends what belongs to one entity: attribute bits, indicated point, both modes.
  void EndLineBound();

  TDrawData& d_;
  TextEncoding encoding_;
  std::u16string text_;  // TextOf's decoded field
  std::u16string line_;  // a line of bytes decoded whole
  TLineFields units_;    // ... and cut
};

}  // namespace k482
