// Reading the exchange file: one reading of its lines, whose entities go either to
// the model (OpenTempFile) or, as names, to a receiver (ReadTempNames).
//
// The file is read in blocks that a worker decodes ahead (exchange/block_reader);
// lines are cut straight from the decoded block into fields (exchange/fields) and
// applied (exchange/line_dispatch). Reading is linear in the file's size and
// allocates nothing per line beyond what the model keeps.

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "exchange/block_reader.h"
#include "exchange/draw_data.h"
#include "exchange/fields.h"
#include "exchange/kind_counts.h"
#include "exchange/line_dispatch.h"
#include "platform/platform.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

// Room in every array of the model for what the file holds, from a first pass
// that counts its entity lines: reading a file twice from the system's cache costs
// far less than regrowing arrays of a million records. False when the file cannot
// be read or rewound.
bool SizeModel(TDrawData& d, platform::InputFile& file) {
  TKindCounts counts;
  TBlockReader blocks(file);
  std::string bytes;
  while (blocks.Next(bytes)) CountKinds(bytes, blocks.encoding(), counts);
  if (blocks.failed() || !file.Rewind()) return false;
  ReserveKinds(d, counts);
  return true;
}

// Every line of text through the dispatch, its entities to `entities`; false when a
// NUL character ended the text.
template <class Entities>
bool ApplyLines(std::u16string_view text, TLineFields& fields, TLineDispatch& dispatch,
                Entities& entities) {
  return CutLines(text.data(), text.data() + text.size(), fields,
                  [&](const TLineFields& line) { dispatch.Apply(line, entities); });
}

// Every line of the file fn through the dispatch, its entities to `entities`.
template <class Entities>
TReadResult ReadLines(TDrawData& d, std::u16string_view fn, Entities& entities) try {
  d.MojiCode = false;
  if (!FileThere(fn)) return TReadResult::CannotRead;
  platform::InputFile file(fn);
  if (!file.ok()) return TReadResult::CannotRead;
  if constexpr (std::is_same_v<Entities, TStoreEntities>) {
    if (!SizeModel(d, file)) return TReadResult::CannotRead;
  }

  TDecodedBlocks blocks(file);
  TLineDispatch dispatch(d);
  TLineFields fields;
  const std::u16string* text = blocks.Next();
  // The mark names the encoding, also of a file that holds nothing after it.
  d.MojiCode = blocks.encoding() == TextEncoding::Utf8Bom;
  for (; text != nullptr; text = blocks.Next()) {
    if (!ApplyLines(*text, fields, dispatch, entities)) return TReadResult::Read;
  }
  return blocks.failed() ? TReadResult::CannotRead : TReadResult::Read;
} catch (const TReceiverFailed&) {
  return TReadResult::ReceiverFailed;
} catch (const std::bad_alloc&) {
  // The library's boundary: a failure part way is reported by the result and keeps
  // what was read so far.
  return TReadResult::OutOfMemory;
} catch (const std::length_error&) {
  return TReadResult::OutOfMemory;  // more records than an array can hold
} catch (...) {
  return TReadResult::CannotRead;  // any other failure of the system on the way
}

}  // namespace

bool TDrawData::OpenTempFile(std::u16string_view fn) {
  return OpenTempFileResult(fn) == TReadResult::Read;
}

bool TDrawData::ReadTempNames(std::u16string_view fn, TNameReceiver& names) {
  return ReadTempNamesResult(fn, names) == TReadResult::Read;
}

TReadResult TDrawData::OpenTempFileResult(std::u16string_view fn) {
  TStoreEntities model;
  return ReadLines(*this, fn, model);
}

TReadResult TDrawData::ReadTempNamesResult(std::u16string_view fn, TNameReceiver& names) {
  TPassNames receiver{names};
  return ReadLines(*this, fn, receiver);
}

void TDrawData::ReadTempText(std::u16string_view text) {
  TLineFields fields;
  TLineDispatch dispatch(*this);
  TStoreEntities model;
  ApplyLines(text, fields, dispatch, model);
}

}  // namespace k482
