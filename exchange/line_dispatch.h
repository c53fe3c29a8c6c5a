#pragma once
// What each line of the exchange file does to the model: the row of the grammar
// (exchange/line_grammar.h) that takes the line acts by its action.
//
// The entity lines go to one of two consumers. The model keeps a record of each;
// a names receiver gets the string of each text and the name of each block, and no
// record is kept. Every other row acts on the model alike for both, so that both
// read a file the same way.

#include <exception>

#include "exchange/draw_data.h"
#include "exchange/fields.h"
#include "exchange/line_grammar.h"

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
struct TReceiverFailed : std::exception {};

// Applies lines, cut into fields, to a model. Holds nothing of its own: the state
// that carries from line to line (working attributes, modes) is the model's.
class TLineDispatch {
 public:
  explicit TLineDispatch(TDrawData& d) : d_(d) {}

  void Apply(const TLineFields& f, TStoreEntities& entities);
  void Apply(const TLineFields& f, TPassNames& entities);

 private:
  template <class Entities>
  void ApplyTo(const TLineFields& f, Entities& entities);
  // The line that a keyword row took, by the row's action.
  void Header(TLineAction action, const TLineFields& f);
  void Layer(TLineAction action, const TLineFields& f);
  void Attr(TLineAction action, const TLineFields& f);
  void Mode(TLineAction action, const TLineFields& f);
  // The line that a row of the entity grammar took.
  void Entity(const TLineRow& row, const TLineFields& f, TStoreEntities&);
  void Entity(const TLineRow& row, const TLineFields& f, TPassNames& entities);
  void Text(const TLineFields& f, int32_t kind);
  void Solid(const TLineFields& f);
  // A line of four fields that no row took: a line entity, or the dimension line.
  template <class Entities>
  void Line4(const TLineFields& f, Entities& entities);
  void FillText(TEntText& t, int32_t kind, const TLineFields& f) const;
  // Ends what belongs to one entity: attribute bits, indicated point, both modes.
  void EndLineBound();

  TDrawData& d_;
};

}  // namespace k482
