// Reading the exchange file: one reading of its lines, whose entities go either to
// the model (OpenTempFile) or, as names, to a receiver (ReadTempNames,
// ReadTempNameFields).
//
// The file is read in blocks (exchange/block_reader); lines are cut straight from a
// block into fields (exchange/fields) and applied (exchange/line_dispatch), from
// its bytes where the encoding's bytes can be cut as they are (UTF-8, the ANSI code
// page when its rule is known), else from the block decoded. Into the model, the
// blocks of bytes are parsed on two threads - the part of a line's reading that
// needs no state of the model (exchange/parsed_lines) - and their lines applied in
// order; a reading of names, and a reading of decoded blocks, cuts and applies each
// block as a worker reads (and decodes) the next. Reading is linear in the file's
// size and allocates nothing per line beyond what the model keeps.

#include <array>
#include <new>
#include <optional>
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

// Every line of text (units or bytes) through the dispatch, its entities to
// `entities`; false when a NUL character ended the text.
template <class Unit, class Entities>
bool ApplyLines(std::basic_string_view<Unit> text, TLineFieldsOf<Unit>& fields,
                TLineDispatch& dispatch, Entities& entities) {
  const auto apply = [&](const TLineFieldsOf<Unit>& line) { dispatch.Apply(line, entities); };
  if constexpr (sizeof(Unit) == 1 && !std::is_same_v<Entities, TStoreEntities>) {
    // A reading of names only takes the usual lines of texts and blocks whole.
    const TUnitRule rule = fields.rule();
    return CutLines(
        text.data(), text.data() + text.size(), fields, apply,
        [&](const char* p, const char* end) { return dispatch.QuickName(p, end, rule, entities); });
  } else {
    return CutLines(text.data(), text.data() + text.size(), fields, apply);
  }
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

// Room in every array of the model for what the file likely holds, from the kinds
// of the first block's lines: exactly those when it is the whole file, else as many
// again for every block's worth of the file's size, and a tenth more. Reading a
// million records into arrays that double as they fill copies each of them about
// once more and faults their memory in twice; a file whose later part holds other
// kinds than its first still reads right, its arrays then growing on the way.
void ReserveFor(TDrawData& d, const TParsedBlock& first, size_t firstBytes, int64_t fileSize) {
  TKindCounts counts;
  for (const TParsedLine& line : first.lines) {
    if (line.kind == TParsedLine::kLine4) {
      ++counts.ofKind[kKindLine];
    } else if (line.kind == TParsedLine::kEntity) {
      ++counts.ofKind[line.row->kind];
      if (line.row->textKind == kDimTextKind) ++counts.csLines;
    } else if (line.row != nullptr && line.row->action == TLineAction::kDimensionMode) {
      ++counts.msgLines;
    }
  }
  if (firstBytes > 0 && fileSize > static_cast<int64_t>(firstBytes)) {
    const double scale = static_cast<double>(fileSize) / static_cast<double>(firstBytes) * 1.1;
    const auto scaled = [&](int64_t count) {
      return count == 0 ? 0 : static_cast<int64_t>(static_cast<double>(count) * scale) + 1;
    };
    for (int64_t& count : counts.ofKind) count = scaled(count);
    counts.csLines = scaled(counts.csLines);
    counts.msgLines = scaled(counts.msgLines);
  }
  ReserveKinds(d, counts);
}

// The encoding that the byte-order mark at the file's start names; the file is then
// read again from its start. None when it cannot be read or rewound.
std::optional<TextEncoding> PeekEncoding(platform::InputFile& file) {
  std::array<char, 3> mark{};
  size_t got = 0;
  while (got < mark.size()) {
    const ptrdiff_t read = file.Read(mark.data() + got, mark.size() - got);
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  if (!file.Rewind()) return std::nullopt;
  TextEncoding encoding = TextEncoding::Ansi;
  FindEncoding(std::string_view(mark.data(), got), encoding);
  return encoding;
}

// Every line of a file whose bytes can be cut as they are into the model: the
// blocks parsed on both threads (TParsedBlocks), their lines applied in order.
TReadResult ReadParsed(TDrawData& d, platform::InputFile& file, TStoreEntities& entities) {
  TParsedBlocks blocks(file);
  const TParsedBlock* block = blocks.Next();
  if (block != nullptr) ReserveFor(d, *block, blocks.firstBytes(), file.Size());
  TLineDispatch dispatch(d, blocks.encoding());
  for (; block != nullptr; block = blocks.Next()) {
    for (const TParsedLine& line : block->lines)
      dispatch.Apply(TParsedFields(*block, line), entities);
    if (block->ended) return TReadResult::Read;  // a NUL character ended the text
  }
  return blocks.failed() ? TReadResult::CannotRead : TReadResult::Read;
}

// Every line of the file fn through the dispatch, its entities to `entities`.
template <class Entities>
TReadResult ReadLines(TDrawData& d, std::u16string_view fn, Entities& entities) try {
  d.MojiCode = false;
  if (!FileThere(fn)) return TReadResult::CannotRead;
  platform::InputFile file(fn);
  if (!file.ok()) return TReadResult::CannotRead;
  if constexpr (std::is_same_v<Entities, TStoreEntities>) {
    const std::optional<TextEncoding> encoding = PeekEncoding(file);
    if (!encoding) return TReadResult::CannotRead;
    // The mark names the encoding, also of a file that holds nothing after it.
    d.MojiCode = *encoding == TextEncoding::Utf8Bom;
    if (ByteRuleOf(*encoding)) return ReadParsed(d, file, entities);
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
  TPassNameFields receiver{names, {}};
  const TReadResult result = ReadLines(*this, fn, receiver);
  if (result != TReadResult::Read && result != TReadResult::CannotRead) return result;
  // The fields read, up to a failure of the file part way too.
  try {
    receiver.Finish();
  } catch (const TReceiverFailed&) {
    return TReadResult::ReceiverFailed;
  } catch (const std::bad_alloc&) {
    return TReadResult::OutOfMemory;
  }
  return result;
}

void TDrawData::ReadTempText(std::u16string_view text) {
  TLineFields fields;
  TLineDispatch dispatch(*this);
  TStoreEntities model;
  ApplyLines(text, fields, dispatch, model);
}

}  // namespace k482
