// Reading the exchange file: one reading of its lines, whose entities go either to
// the model (OpenTempFile) or, as names, to a receiver (ReadTempNames,
// ReadTempNameFields).
//
// The file is read in blocks that a worker reads ahead (exchange/block_reader);
// lines are cut straight from the block into fields (exchange/fields) and applied
// (exchange/line_dispatch): from its bytes where the encoding's bytes can be cut as
// they are (UTF-8, the ANSI code page when its rule is known), else from the block
// decoded by the worker. Reading is linear in the file's size and allocates nothing
// per line beyond what the model keeps.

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

// Every line of text (units or bytes) through the dispatch, its entities to
// `entities`; false when a NUL character ended the text.
template <class Unit, class Entities>
bool ApplyLines(std::basic_string_view<Unit> text, TLineFieldsOf<Unit>& fields,
                TLineDispatch& dispatch, Entities& entities) {
  return CutLines(text.data(), text.data() + text.size(), fields,
                  [&](const TLineFieldsOf<Unit>& line) { dispatch.Apply(line, entities); });
}

// Every block of the file through ApplyLines, from the one already taken on.
template <class Unit, class Entities>
bool ApplyBlocks(TFileBlocks& blocks, TLineFieldsOf<Unit>& fields, TLineDispatch& dispatch,
                 Entities& entities) {
  do {
    std::basic_string_view<Unit> text;
    if constexpr (sizeof(Unit) == 1) {
      text = blocks.bytes();
    } else {
      text = blocks.text();
    }
    if (!ApplyLines(text, fields, dispatch, entities)) return false;
  } while (blocks.Next());
  return true;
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

  TFileBlocks blocks(file);
  const bool any = blocks.Next();
  // The mark names the encoding, also of a file that holds nothing after it.
  d.MojiCode = blocks.encoding() == TextEncoding::Utf8Bom;
  if (any) {
    TLineDispatch dispatch(d, blocks.encoding());
    if (blocks.decoded()) {
      TLineFields fields;
      if (!ApplyBlocks(blocks, fields, dispatch, entities)) return TReadResult::Read;
    } else {
      TByteFields fields(blocks.rule());
      if (!ApplyBlocks(blocks, fields, dispatch, entities)) return TReadResult::Read;
    }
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

TReadResult TDrawData::ReadTempNameFieldsResult(std::u16string_view fn, TNameFieldReceiver& names) {
  TPassNameFields receiver{names};
  return ReadLines(*this, fn, receiver);
}

void TDrawData::ReadTempText(std::u16string_view text) {
  TLineFields fields;
  TLineDispatch dispatch(*this);
  TStoreEntities model;
  ApplyLines(text, fields, dispatch, model);
}

}  // namespace k482
