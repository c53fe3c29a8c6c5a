// Reading the exchange file: framing and encoding, cutting each line into fields,
// and the dispatch of every header, attribute, mode and entity line.
//
// The file is read whole and decoded once, block by block; lines are cut straight
// from the decoded block, fields are copied once into a buffer that is reused from
// line to line, and numbers are parsed from views of the fields. Reading a file is
// linear in its size and allocates nothing per line beyond what the model keeps.

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "exchange/growth.h"
#include "exchange/kind_counts.h"
#include "exchange/tolerance.h"
#include "platform/platform.h"
#include "util/digits.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

namespace {

// Most fields a line is cut into; anything past the last field is dropped.
constexpr int32_t kMaxFields = 400;

using View = std::u16string_view;

bool StartsWith(View text, View prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Layer group or layer: the one hexadecimal digit at position 2 of the keyword
// field; 0 when it is missing or not a hexadecimal digit.
int32_t LayerDigit(View f0) {
  if (f0.size() < 3) return 0;
  const int32_t digit = HexDigitValue(f0[2]);
  return digit < 0 ? 0 : digit;
}

// The rest of the text from index on (empty at or beyond the end).
View From(View text, size_t index) {
  return index >= text.size() ? View() : text.substr(index);
}

// At most count code units from index; empty for a negative count.
View Mid(View text, size_t index, ptrdiff_t count) {
  if (count <= 0 || index >= text.size()) return View();
  return text.substr(index, static_cast<size_t>(count));
}

// Position of the first occurrence of sub in text, -1 when absent.
ptrdiff_t Find(View sub, View text) {
  const size_t p = text.find(sub);
  return p == View::npos ? -1 : static_cast<ptrdiff_t>(p);
}

// Whether a keyword row may take a line with this first field: every keyword
// begins with one of these characters, and "file=" may stand anywhere in it. The
// other lines (most of them are lines of four numbers) go straight to the last rows.
bool MayBeKeyword(View f0) {
  switch (f0.empty() ? u'\0' : f0[0]) {
    case u'#':
    case u'B':
    case u'b':
    case u'c':
    case u'h':
    case u'l':
    case u'm':
    case u'p':
    case u's':
    case u'z':
      return true;
    default:
      return f0.find(u'=') != View::npos;
  }
}

// TextToFloat's value. The plain form that the host writes (a sign, at most 19
// digits with or without a decimal point, no exponent) is computed here the same
// way - the digits accumulated, then scaled by the power of ten in extended
// precision - without its general checks; every other text goes to TextToFloat.
// Up to 19 digits the accumulated value and 10^19 are exact in extended
// precision, so both ways give the same bits.
double ReadFloat(View s) {
  static constexpr std::array<long double, 20> kPowers = {
      1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
      1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  size_t i = 0;
  const size_t size = s.size();
  bool negative = false;
  if (size > 0 && (s[0] == u'-' || s[0] == u'+')) {
    negative = s[0] == u'-';
    i = 1;
  }
  uint64_t mantissa = 0;
  int32_t digits = 0;
  int32_t scale = 0;
  for (; i < size && IsDigit(s[i]); ++i, ++digits) mantissa = mantissa * 10 + DigitValue(s[i]);
  if (i < size && s[i] == u'.') {
    for (++i; i < size && IsDigit(s[i]); ++i, ++digits, --scale) {
      mantissa = mantissa * 10 + DigitValue(s[i]);
    }
  }
  if (i != size || digits == 0 || digits > 19) return TextToFloat(s);
  long double value = static_cast<long double>(mantissa);
  if (value != 0.0L && scale < 0) value /= kPowers[-scale];
  if (negative) value = -value;
  return static_cast<double>(value);
}

// Where a line of the file ends: at CR or LF, and at a NUL character, which ends
// the text.
constexpr bool IsLineEnd(char16_t c) {
  return c == u'\r' || c == u'\n' || c == u'\0';
}

// The text kind of a text keyword ("ch" 0 .. "c2" 9), -1 for any other field.
int32_t TextKind(View f0) {
  if (f0.size() != 2 || f0[0] != u'c') return -1;
  for (size_t k = 0; k < kTextKeywords.size(); ++k) {
    if (f0 == kTextKeywords[k]) return static_cast<int32_t>(k);
  }
  return -1;
}

}  // namespace

// One line cut into fields. The fields stand one after another in `text`; field k
// is text[start[k] .. start[k + 1]), and start[n] is the end of the last field.
struct TDrawData::TReadFields {
  std::u16string text;
  std::array<size_t, kMaxFields + 1> start{};
  int32_t n = 0;

  View operator[](int32_t k) const { return View(text.data() + start[k], start[k + 1] - start[k]); }
  double F(int32_t k) const { return ReadFloat((*this)[k]); }
  int32_t I(int32_t k) const { return TextToInt((*this)[k]); }

  // Cuts the line that starts at p: blanks (and tabs) separate fields until the
  // first quote mark or equals sign; from there on everything but control
  // characters belongs to the current field. The quote mark itself is dropped, the
  // equals sign kept. Other control characters are dropped anywhere. Every code
  // unit that is not half-width is kept as it is, so a surrogate pair stays
  // together. With kStopAtBreak the line ends at the first CR or LF, or at a NUL
  // character, which ends the whole text; its position is returned. Otherwise the
  // line ends at end.
  template <bool kStopAtBreak>
  const char16_t* Cut(const char16_t* p, const char16_t* const end) {
    // Room for all that can follow, so that no unit needs a test of its own; the
    // buffer keeps its size from line to line.
    const auto room = static_cast<size_t>(end - p);
    if (text.size() < room) text.resize(room);
    char16_t* const out = text.data();
    size_t length = 0;
    int32_t current = 0;
    start[0] = 0;
    // Splitting fields: most units are neither blank, quote mark, equals sign nor
    // control character and are simply kept.
    bool splitting = true;
    for (; p < end; ++p) {
      const char16_t c = *p;
      if (c > u' ' && c != u'"' && c != u'=') {
        out[length++] = c;
      } else if (c == u' ' || c == u'\t') {
        if (length == start[current]) continue;  // runs of blanks count as one
        if (current == kMaxFields - 1) {
          // Fields past the last one are dropped with the rest of the line.
          if (kStopAtBreak) {
            while (p < end && !IsLineEnd(*p)) ++p;
          }
          return Finish(current, length, p);
        }
        start[++current] = length;
      } else if (c == u'"' || c == u'=') {
        if (c == u'=') out[length++] = c;
        ++p;
        splitting = false;
        break;
      } else if (kStopAtBreak && IsLineEnd(c)) {
        break;
      }
    }
    // The rest of the line is the current field, control characters left out.
    for (; !splitting && p < end; ++p) {
      const char16_t c = *p;
      if (c >= u' ') {
        out[length++] = c;
      } else if (kStopAtBreak && IsLineEnd(c)) {
        break;
      }
    }
    return Finish(current, length, p);
  }

 private:
  const char16_t* Finish(int32_t current, size_t length, const char16_t* p) {
    n = current + 1;
    start[n] = length;
    return p;
  }
};

namespace {

// Bytes decoded and read as lines at a time, and bytes asked of the file at once.
constexpr size_t kBlockBytes = size_t{1} << 20;
constexpr size_t kReadBytes = size_t{64} << 10;

// Heap for texts from which its growth is prepared, and the largest step it then
// grows by: a step's pages are made present whether used or not.
constexpr size_t kManyTextBytes = size_t{1} << 20;
constexpr size_t kMinHeapStep = size_t{1} << 20;
constexpr size_t kMaxHeapStep = size_t{16} << 20;

// The file's text block by block, in blocks of about kBlockBytes that end right
// after a line break (CR or LF) or at the end of the file, so that no line and no
// character is split between blocks: in the ANSI code pages, in UTF-8 and in UTF-16
// a CR or LF unit is always a character of its own. The byte-order mark is taken
// off the first block and names the encoding.
class TBlockReader {
 public:
  explicit TBlockReader(platform::InputFile& file) : file_(file) {}

  // The next block into block (whose buffer is reused); false at the end of the
  // file, or when reading fails (failed() then tells).
  bool Next(std::string& block) {
    block.assign(carry_);
    carry_.clear();
    size_t searched = block.size();  // what follows the last break has no break
    while (!ended_) {
      Fill(block, block.size() + kBlockBytes);
      if (failed_) return false;
      if (!started_) {
        started_ = true;
        block.erase(0, FindEncoding(block, encoding_));
      }
      if (ended_) break;
      const size_t end = BreakEnd(block, searched);
      if (end != std::string::npos) {
        carry_.assign(block, end);
        block.resize(end);
        return true;
      }
      searched = block.size();
    }
    return !block.empty();
  }

  TextEncoding encoding() const { return encoding_; }
  bool failed() const { return failed_; }

 private:
  // Appends from the file until block holds size bytes or the file ends. The bytes
  // come through a small buffer, so that a small file takes no more memory than it
  // needs and the block's buffer grows only with what it holds.
  void Fill(std::string& block, size_t size) {
    std::array<char, kReadBytes> piece;
    while (block.size() < size) {
      const ptrdiff_t got = file_.Read(piece.data(), std::min(piece.size(), size - block.size()));
      if (got <= 0) {
        failed_ = got < 0;
        ended_ = true;
        break;
      }
      block.append(piece.data(), static_cast<size_t>(got));
    }
  }
  // Just after the last line break that ends at or after from; npos when there is
  // none. A line longer than a block is thus searched once, not once per read.
  size_t BreakEnd(std::string_view block, size_t from) const {
    if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE) {
      const size_t low = encoding_ == TextEncoding::Utf16LE ? 0 : 1;  // the byte of CR or LF
      for (size_t i = block.size() & ~size_t{1}; i > (from & ~size_t{1});) {
        i -= 2;
        const auto unitLow = static_cast<unsigned char>(block[i + low]);
        if (block[i + 1 - low] == 0 && (unitLow == '\r' || unitLow == '\n')) return i + 2;
      }
    } else {
      for (size_t i = block.size(); i > from;) {
        --i;
        if (block[i] == '\r' || block[i] == '\n') return i + 1;
      }
    }
    return std::string::npos;
  }

  platform::InputFile& file_;
  std::string carry_;  // what followed the last break of the block before
  TextEncoding encoding_ = TextEncoding::Ansi;
  bool started_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// One block as read and as decoded.
struct TTextBlock {
  std::string bytes;
  std::u16string text;
  bool read = false;  // false past the end of the file
};

void ReadBlock(TBlockReader& blocks, TTextBlock& block) {
  block.read = blocks.Next(block.bytes);
  if (block.read) DecodeBytes(block.bytes, blocks.encoding(), block.text);
}

}  // namespace

// While only names are read: where they go, and a scratch record of each kind.
struct TDrawData::TNameReading {
  TNameReceiver& names;
  std::tuple<TEntLine, TEntCircle, TEntArc, TEntText, TEntPnt, TEntMark, TEntDim, TEntBlk, TEntSld2,
             TEntSld3, TEntSld4, TEntSldC, TEntSldD>
      scratch;
};

template <typename T>
T& TDrawData::NewEntity(EntKind kind, std::vector<T>& array, int32_t& count) {
  if (nameReading_ == nullptr) return AppendEntity(*this, kind, array, count);
  T& record = std::get<T>(nameReading_->scratch);
  record = T{};
  SetEntAttr(record.att);
  return record;
}

bool TDrawData::OpenTempFile(std::u16string_view fn) {
  return OpenTempFileResult(fn) == TReadResult::Read;
}

bool TDrawData::ReadTempNames(std::u16string_view fn, TNameReceiver& names) {
  return ReadTempNamesResult(fn, names) == TReadResult::Read;
}

TReadResult TDrawData::OpenTempFileResult(std::u16string_view fn) {
  return ReadTempFile(fn);
}

TReadResult TDrawData::ReadTempNamesResult(std::u16string_view fn, TNameReceiver& names) {
  TNameReading reading{names, {}};
  nameReading_ = &reading;
  // Whatever leaves ReadTempFile, the object reads whole files again afterwards.
  struct Restore {
    TNameReading*& reading;
    ~Restore() { reading = nullptr; }
  } restore{nameReading_};
  return ReadTempFile(fn);
}

TReadResult TDrawData::ReadTempFile(std::u16string_view fn) try {
  MojiCode = false;
  if (!FileThere(fn)) return TReadResult::CannotRead;
  platform::InputFile file(fn);
  if (!file.ok()) return TReadResult::CannotRead;

  std::optional<platform::HeapGrowth> heap;
  if (nameReading_ == nullptr) {
    // A first pass sizes the arrays; reading a file twice from the system's cache
    // costs far less than regrowing arrays of a million records.
    TKindCounts counts;
    {
      TBlockReader blocks(file);
      std::string bytes;
      while (blocks.Next(bytes)) CountKinds(bytes, blocks.encoding(), counts);
      if (blocks.failed() || !file.Rewind()) return TReadResult::CannotRead;
    }
    ReserveKinds(*this, counts);
    // The texts take one small allocation each: for many of them the heap grows in
    // steps of an eighth of what they need, each step made present at once.
    const size_t textBytes = TextHeapBytes(counts);
    if (textBytes >= kManyTextBytes)
      heap.emplace(std::clamp(textBytes / 8, kMinHeapStep, kMaxHeapStep));
  }

  // The next block is read and decoded on a second thread while this one reads the
  // lines of the block before. The worker's exceptions come back through get().
  TBlockReader blocks(file);
  std::array<TTextBlock, 2> buffers;
  ReadBlock(blocks, buffers[0]);
  MojiCode = blocks.encoding() == TextEncoding::Utf8Bom;
  TReadFields fields;
  for (size_t current = 0; buffers[current].read; current ^= 1) {
    TTextBlock& next = buffers[current ^ 1];
    std::future<void> reading =
        std::async(std::launch::async | std::launch::deferred, [&] { ReadBlock(blocks, next); });
    // Lines end at CR LF, CR or LF. Empty lines are ignored anyway, so a CR LF
    // pair may simply be read as two breaks.
    const std::u16string& text = buffers[current].text;
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    bool nul = false;
    while (p < end) {
      const char16_t* const lineEnd = fields.Cut<true>(p, end);
      if (lineEnd > p) ApplyTempLine(fields);
      if (lineEnd == end) break;
      nul = *lineEnd == u'\0';
      if (nul) break;
      p = lineEnd + 1;
    }
    if (heap) heap->Prefault();
    reading.get();
    if (nul) break;
  }
  return blocks.failed() ? TReadResult::CannotRead : TReadResult::Read;
} catch (const std::bad_alloc&) {
  // The library's boundary: a failure part way is reported by the result and keeps
  // what was read so far.
  return TReadResult::OutOfMemory;
} catch (...) {
  return TReadResult::ReceiverFailed;
}

void TDrawData::ReadTempLine(std::u16string_view line) {
  TReadFields fields;
  fields.Cut<false>(line.data(), line.data() + line.size());
  ApplyTempLine(fields);
}

void TDrawData::ApplyTempLine(const TReadFields& f) {
  const View f0 = f[0];
  if (f.n == 1 && f0.empty()) return;
  if (!MayBeKeyword(f0)) {
    if (f.n == 4) ReadLine4(f);
    return;
  }
  // Entity lines, nearly all of a file, have keywords of two characters, and the
  // rows before the entity rows that can take a field of two characters have other
  // keywords; so a field of two characters may try the entity rows first.
  const bool entityFirst = f0.size() == 2;
  if (entityFirst && ReadEntityLine(f)) return;
  if (ReadHeaderLine(f) || ReadLayerLine(f) || ReadAttrLine(f) || ReadModeLine(f) ||
      (!entityFirst && ReadEntityLine(f))) {
    return;
  }
  if (f.n == 4) ReadLine4(f);
}

bool TDrawData::ReadHeaderLine(const TReadFields& f) {
  const View f0 = f[0];
  const int32_t n = f.n;
  if (f0.find(u"file=") != View::npos) {
    ZumenFile.assign(From(f0, 5));
    return true;
  }
  if (f0 == u"hk" && n >= 2) {
    Jikukaku = f.F(1);
    return true;
  }
  if (f0 == u"hs" && n >= 17) {
    for (int32_t g = 0; g < 16; ++g) LGrpScale[g] = f.F(g + 1);
    return true;
  }
  if (f0 == u"hzs" && n >= 3) {
    ZumenXsize = f.F(1);
    ZumenYsize = f.F(2);
    return true;
  }
  if (n >= 11 && f0.size() == 3 && StartsWith(f0, u"hc")) {
    const char16_t which = f0[2];
    if (which == u'w' || which == u'h' || which == u'd' || which == u'c') {
      for (int32_t k = 1; k <= 10; ++k) {
        TMojiType& type = Mojisyu[k];
        switch (which) {
          case u'w':
            type.w = f.F(k);
            break;
          case u'h':
            type.h = f.F(k);
            break;
          case u'd':
            type.d = f.F(k);
            break;
          default:
            type.col = f.I(k);
            break;
        }
      }
      return true;
    }
  }
  if (f0 == u"bz") {
    Zusun = true;
    return true;
  }
  if (f0 == u"hn" && n >= 5) {
    AreaX1 = f.F(1);
    AreaY1 = f.F(2);
    AreaX2 = f.F(3);
    AreaY2 = f.F(4);
    return true;
  }
  if (f0 == u"hrgb" && n >= 9) {
    // RGB holds its values at 1..size - 1; further values are ignored.
    const int32_t last = std::min(n - 1, static_cast<int32_t>(RGB.size()) - 1);
    for (int32_t k = 1; k <= last; ++k) RGB[k] = f.I(k);
    return true;
  }
  return false;
}

bool TDrawData::ReadLayerLine(const TReadFields& f) {
  const View f0 = f[0];
  const bool groupInRange = IsLayerNumber(w_LGrp);
  const bool layerInRange = IsLayerNumber(w_Lay);
  const bool groupName = StartsWith(f0, u"lgn");
  if (groupName || StartsWith(f0, u"lyn")) {
    // The name is the value after the keyword and the further fields joined again
    // with single blanks. A name read while the working group or layer lies outside
    // the tables (possible after attribute commands) is dropped.
    std::u16string name(From(f0, 3));
    for (int32_t k = 1; k < f.n; ++k) name.append(1, u' ').append(f[k]);
    if (groupName) {
      if (groupInRange && w_LGrp < static_cast<int32_t>(LGrpName.size())) {
        LGrpName[w_LGrp] = std::move(name);
      }
    } else if (groupInRange && layerInRange) {
      const int32_t index = w_LGrp * kLayerCount + w_Lay;
      if (index < static_cast<int32_t>(LayName.size())) LayName[index] = std::move(name);
    }
    return true;
  }
  if (StartsWith(f0, u"lg")) {
    const int32_t b = LayerDigit(f0);
    if (w_FlgLGrp) {
      CurLGrp = b;
      w_FlgLGrp = false;
    }
    w_LGrp = b;
    if (f.n >= 2 && b < static_cast<int32_t>(LGrpStat.size())) LGrpStat[b] = f.I(1);
    w_CrvFl = false;
    return true;
  }
  if (StartsWith(f0, u"ly")) {
    const int32_t b = LayerDigit(f0);
    if (w_FlgLay) {
      CurLay = b;
      w_FlgLay = false;
    }
    w_Lay = b;
    if (f.n >= 2 && groupInRange) {
      const int32_t index = w_LGrp * kLayerCount + b;
      if (index < static_cast<int32_t>(LayStat.size())) LayStat[index] = f.I(1);
    }
    w_CrvFl = false;
    return true;
  }
  return false;
}

bool TDrawData::ReadAttrLine(const TReadFields& f) {
  const View f0 = f[0];
  if (StartsWith(f0, u"lc")) {
    const int32_t b = TextToInt(From(f0, 2));
    if (w_FlgCol) {
      CurCol = b;
      w_FlgCol = false;
    }
    w_Col = b;
    if (b == kSolidColour && f.n >= 2) w_SlCol = f.I(1);
  } else if (StartsWith(f0, u"lt")) {
    const int32_t b = TextToInt(From(f0, 2));
    if (w_FlgLtp) {
      CurLtp = b;
      w_FlgLtp = false;
    }
    w_Ltp = b;
  } else if (StartsWith(f0, u"lw")) {
    const int32_t b = TextToInt(From(f0, 2));
    if (w_FlgWid) {
      CurWid = b;
      w_FlgWid = false;
    }
    w_Wid = b;
    WidF = true;
  } else if (StartsWith(f0, u"cn$")) {
    const View font = From(f0, 3);
    if (CurFont.empty()) CurFont.assign(font);
    w_Font.assign(font);
  } else if (StartsWith(f0, u"cn")) {
    const int32_t b = TextToInt(From(f0, 2));
    const bool freeSize = b == 0 && f.n >= 5;
    if (w_FlgMjs) {
      CurMjs = b;
      if (freeSize) {
        CurMjsW = f.F(1);
        CurMjsH = f.F(2);
        CurMjsD = f.F(3);
        CurMjsC = f.I(4);
      }
      w_FlgMjs = false;
    }
    w_Mjs = b;
    if (freeSize) {
      w_MjsW = f.F(1);
      w_MjsH = f.F(2);
      w_MjsD = f.F(3);
      w_MjsC = f.I(4);
    }
  } else if (StartsWith(f0, u"cc")) {
    // One decimal digit 0..kMaxMbs after the keyword; anything else gives 0.
    const char16_t c = f0.size() > 2 ? f0[2] : u'\0';
    w_Mbs = IsDigit(c) && DigitValue(c) <= kMaxMbs ? DigitValue(c) : 0;
  } else if (f0.size() == 2 && f0[0] == u'z' && IsDigit(f0[1]) && DigitValue(f0[1]) >= 1 &&
             DigitValue(f0[1]) <= kAttrLineCount) {
    // Attribute bits belong to the next entity and leave polyline mode alone: "z1"
    // sets bit 1, "z5" bit 16.
    w_Attr |= 1 << (DigitValue(f0[1]) - 1);
    return true;
  } else if (StartsWith(f0, u"pn")) {
    w_PtCol = TextToInt(From(f0, 2));
  } else {
    return false;
  }
  w_CrvFl = false;
  return true;
}

bool TDrawData::ReadModeLine(const TReadFields& f) {
  const View f0 = f[0];
  if (f0 == u"pl") {
    ++w_CrvNo;
    w_CrvFl = true;
    w_DimFl = false;
    return true;
  }
  if (f0 == u"msg") {
    w_DimFl = true;
    w_CrvFl = false;
    return true;
  }
  if (f0 == u"#") {
    w_CrvFl = false;
    w_DimFl = false;
    return true;
  }
  if (StartsWith(f0, u"hp") && f.n >= 3) {
    // "hp<number>[marker]": the last marker of the list found anywhere in the field
    // decides both the state and where the number ends.
    static constexpr std::array<View, 4> kMarkers = {u"-", u"ln", u"ci", u"ch"};
    View number = From(f0, 2);
    int32_t sta = 0;
    for (size_t m = 0; m < kMarkers.size(); ++m) {
      const ptrdiff_t p = Find(kMarkers[m], f0);
      if (p >= 0) {
        number = Mid(f0, 2, p - 2);
        sta = static_cast<int32_t>(m) + 1;
      }
    }
    const int32_t k = TextToInt(number);
    if (k >= 1 && k <= kMaxIndicatedPoint && k < static_cast<int32_t>(IPoints.size())) {
      IPoints[k] = TIndPoint{true, f.F(1), f.F(2), sta};
      ++IPointN;
    }
    return true;
  }
  if (StartsWith(f0, u"hhp")) {
    ptrdiff_t length = static_cast<ptrdiff_t>(f0.size());
    for (const View marker : {View(u"ln"), View(u"ci"), View(u"ch")}) {
      const ptrdiff_t p = Find(marker, f0);
      if (p >= 3) length = p - 3;
    }
    w_IPNo = TextToInt(Mid(f0, 3, length));
    return true;
  }
  return false;
}

bool TDrawData::ReadEntityLine(const TReadFields& f) {
  const View f0 = f[0];
  const int32_t n = f.n;
  if (f0 == u"ci") {
    if (n == 4) {
      TEntCircle& c = NewEntity(kKindCircle, EntCirc, EntCircN);
      c.cx = f.F(1);
      c.cy = f.F(2);
      c.cr = f.F(3);
    } else if (n >= 8) {
      TEntArc& a = NewEntity(kKindArc, EntArc, EntArcN);
      a.cx = f.F(1);
      a.cy = f.F(2);
      a.cr = f.F(3);
      a.sa = f.F(4);
      a.ea = f.F(5);
      a.he = f.F(6);
      a.ka = f.F(7);
    } else {
      return false;
    }
    EndLineBound();
    return true;
  }
  if (n >= 6) {
    const int32_t kind = TextKind(f0);
    if (kind >= 0) {
      ReadText(f, kind);
      return true;
    }
  }
  if (f0 == u"pt") {
    if (n == 3) {
      TEntPnt& p = NewEntity(kKindPoint, EntPnt, EntPntN);
      p.px = f.F(1);
      p.py = f.F(2);
      p.att.Col = w_PtCol;
    } else if (n >= 6) {
      TEntMark& m = NewEntity(kKindMark, EntMark, EntMarkN);
      m.px = f.F(1);
      m.py = f.F(2);
      m.att.Col = w_PtCol;
      m.bai = f.F(3);
      m.ang = f.F(4);
      m.cod = f.I(5);
    } else {
      return false;
    }
    EndLineBound();
    return true;
  }
  if (f0 == u"BL" && n >= 4) {
    if (nameReading_ != nullptr) {
      nameReading_->names.BlockName(f[3]);
    } else {
      TEntBlk& b = NewEntity(kKindBlock, EntBlk, EntBlkN);
      b.px = f.F(1);
      b.py = f.F(2);
      SetText(b.nam, f[3]);
    }
    EndLineBound();
    return true;
  }
  if (f0 == u"sl" && (n == 5 || n == 7 || n >= 9)) {
    ReadSolid(f);
    return true;
  }
  if (n >= 9 && f0.size() == 2 && f0[0] == u's') {
    const char16_t which = f0[1];
    if (which == u'c' || which == u'e') {
      TEntSldC& s = which == u'c' ? NewEntity(kKindSolidC, EntSldC, EntSldCN)
                                  : NewEntity(kKindSolidE, EntSldE, EntSldEN);
      s.Color = w_SlCol;
      s.cx = f.F(1);
      s.cy = f.F(2);
      s.cr = f.F(3);
      s.he = f.F(4);
      s.ka = f.F(5);
      s.sa = f.F(6);
      s.da = f.F(7);
      s.fl = f.I(8);
    } else if (which == u'o' || which == u'g') {
      TEntSldD& s = which == u'o' ? NewEntity(kKindSolidO, EntSldO, EntSldON)
                                  : NewEntity(kKindSolidG, EntSldG, EntSldGN);
      s.Color = w_SlCol;
      s.cx = f.F(1);
      s.cy = f.F(2);
      s.cr = f.F(3);
      s.he = f.F(4);
      s.ka = f.F(5);
      s.sa = f.F(6);
      s.da = f.F(7);
      s.ri = f.F(8);
    } else {
      return false;
    }
    EndLineBound();
    return true;
  }
  return false;
}

void TDrawData::ReadLine4(const TReadFields& f) {
  if (w_DimFl) {
    // The dimension line waits for its text; it is no entity of its own.
    SetEntAttr(EntSunLine.att);
    EntSunLine.CrvNo = 0;
    EntSunLine.x1 = f.F(0);
    EntSunLine.y1 = f.F(1);
    EntSunLine.x2 = f.F(2);
    EntSunLine.y2 = f.F(3);
  } else {
    TEntLine& l = NewEntity(kKindLine, EntLine, EntLineN);
    l.CrvNo = w_CrvFl ? w_CrvNo : 0;
    l.x1 = f.F(0);
    l.y1 = f.F(1);
    l.x2 = f.F(2);
    l.y2 = f.F(3);
  }
  // Polyline and dimension modes survive a line; what belongs to one entity does not.
  w_Attr = 0;
  w_IPNo = 0;
}

void TDrawData::FillText(TEntText& t, int32_t kind, const TReadFields& f) const {
  t.no = kind;
  FillNewText(t);
  t.x1 = f.F(1);
  t.y1 = f.F(2);
  t.x2 = f.F(3);
  t.y2 = f.F(4);
  SetText(t.st, f[5]);
}

void TDrawData::ReadText(const TReadFields& f, int32_t kind) {
  if (w_DimFl && kind == kDimTextKind) {
    TEntDim& d = NewEntity(kKindDim, EntDim, EntDimN);
    d.lin = EntSunLine;
    d.lin.CrvNo = 0;
    SetEntAttr(d.txt.att);
    FillText(d.txt, kDimTextKind, f);
  } else if (nameReading_ != nullptr) {
    nameReading_->names.TextName(f[5]);
  } else {
    TEntText& t = NewEntity(kKindText, EntText, EntTextN);
    FillText(t, kind, f);
  }
  EndLineBound();
}

void TDrawData::ReadSolid(const TReadFields& f) {
  const TCorner p1{f.F(1), f.F(2)};
  const TCorner p2{f.F(3), f.F(4)};
  const auto solid2 = [&](TCorner a, TCorner b) {
    TEntSld2& s = NewEntity(kKindSolid2, EntSld2, EntSld2N);
    s.Color = w_SlCol;
    s.x1 = a.x;
    s.y1 = a.y;
    s.x2 = b.x;
    s.y2 = b.y;
  };
  const auto solid3 = [&](TCorner a, TCorner b, TCorner c) {
    TEntSld3& s = NewEntity(kKindSolid3, EntSld3, EntSld3N);
    s.Color = w_SlCol;
    s.x1 = a.x;
    s.y1 = a.y;
    s.x2 = b.x;
    s.y2 = b.y;
    s.x3 = c.x;
    s.y3 = c.y;
  };

  if (f.n == 5) {
    solid2(p1, p2);
  } else if (f.n == 7) {
    const TCorner p3{f.F(5), f.F(6)};
    if (ReaderSolidCoincide(p1, p2)) {
      solid2(p1, p3);
    } else if (ReaderSolidCoincide(p2, p3)) {
      solid2(p1, p2);
    } else {
      solid3(p1, p2, p3);
    }
  } else {
    const TCorner p3{f.F(5), f.F(6)};
    const TCorner p4{f.F(7), f.F(8)};
    if (ReaderSolidCoincide(p2, p1) && ReaderSolidCoincide(p3, p1)) {
      solid2(p1, p4);
    } else if (ReaderSolidCoincide(p3, p2) && ReaderSolidCoincide(p4, p2)) {
      solid2(p1, p2);
    } else if (ReaderSolidCoincide(p1, p2) && ReaderSolidCoincide(p3, p4)) {
      solid2(p1, p3);
    } else if (ReaderSolidCoincide(p4, p1) || ReaderSolidCoincide(p4, p2) ||
               ReaderSolidCoincide(p4, p3)) {
      solid3(p1, p2, p3);
    } else if (ReaderSolidCoincide(p3, p1) || ReaderSolidCoincide(p3, p2)) {
      solid3(p1, p2, p4);
    } else if (ReaderSolidCoincide(p2, p1)) {
      solid3(p1, p3, p4);
    } else {
      TEntSld4& s = NewEntity(kKindSolid4, EntSld4, EntSld4N);
      s.Color = w_SlCol;
      s.x1 = p1.x;
      s.y1 = p1.y;
      s.x2 = p2.x;
      s.y2 = p2.y;
      s.x3 = p3.x;
      s.y3 = p3.y;
      s.x4 = p4.x;
      s.y4 = p4.y;
    }
  }
  EndLineBound();
}

void TDrawData::EndLineBound() {
  w_Attr = 0;
  w_IPNo = 0;
  w_CrvFl = false;
  w_DimFl = false;
}

}  // namespace k482
