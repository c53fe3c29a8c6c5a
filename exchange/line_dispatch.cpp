#include "exchange/line_dispatch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "exchange/codes.h"
#include "exchange/growth.h"
#include "exchange/tolerance.h"
#include "util/digits.h"
#include "util/myfunc.h"

namespace k482 {

namespace {

using View = std::u16string_view;

// Layer group or layer: the one hexadecimal digit at position 2 of the keyword
// field; 0 when it is missing or not a hexadecimal digit.
int32_t LayerDigit(View f0) {
  if (f0.size() < 3) return 0;
  // Units after the digit are ignored: "lg12" gives 1.
  const int32_t digit = HexDigitValue(f0[2]);
  return digit < 0 ? 0 : digit;
}

// The rest of the text from index on (empty at or beyond the end).
View From(View text, size_t index) {
  return index >= text.size() ? View() : text.substr(index);
}

// At most count code units from index; empty for a negative count.
View Mid(View text, size_t index, ptrdiff_t count) {
  // Both tests are needed: substr throws when index lies past the end, and a negative count cast
  // to size_t would become huge and take the whole rest.
  if (count <= 0 || index >= text.size()) return View();
  return text.substr(index, static_cast<size_t>(count));
}

// Position of the first occurrence of sub in text, -1 when absent.
ptrdiff_t Find(View sub, View text) {
  const size_t p = text.find(sub);
  return p == View::npos ? -1 : static_cast<ptrdiff_t>(p);
}

// What the solids bounded by an arc ("sc", "se") and the ring-shaped ones ("so",
// "sg") share: the colour, and centre, radius, shape, start and span values from
// fields 1..7.
template <typename Solid, typename Fields>
void FillArcSolid(Solid& s, int32_t color, const Fields& f) {
  s.Color = color;
  s.cx = f.F(1);
  s.cy = f.F(2);
  s.cr = f.F(3);
  s.he = f.F(4);
  s.ka = f.F(5);
  s.sa = f.F(6);
  s.da = f.F(7);
}

// Hands a name to the receiver; what it throws, other than running out of memory,
// is marked as the receiver's.
template <typename Call>
void Hand(Call&& call) {
  // std::bad_alloc has to be caught first; the catch-all below would otherwise turn it into
  // TReceiverFailed.
  try {
    call();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    throw TReceiverFailed{};
  }
}

// A field's units as bytes, the way TPassNameFields hands a name of a line of units.
std::string_view AsBytes(std::u16string_view units) {
  return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t)};
}

}  // namespace

std::u16string TNameFieldCode::Name(std::string_view field) const {
  std::u16string name;
  NameInto(field, name);
  return name;
}

void TNameFieldCode::NameInto(std::string_view field, std::u16string& name) const {
  if (units_) {
    name.resize(field.size() / sizeof(char16_t));
    std::memcpy(name.data(), field.data(), name.size() * sizeof(char16_t));
    return;
  }
  // Most fields are a quote mark and the name, with no character to drop after it;
  // decoded, the quote mark goes and the rest is the name.
  DecodeBytes(field, encoding_, name);
  if (!name.empty() && name[0] == u'"' &&
      std::none_of(name.begin() + 1, name.end(), [](char16_t c) { return c < u' '; })) {
    name.erase(0, 1);
    return;
  }
  const std::u16string text = std::move(name);
  FirstFieldInto(text, name);
}

TNameFieldCode TLineDispatch::NameCode(bool units) const {
  return TNameFieldCode(encoding_, units);
}

void TLineDispatch::Apply(const TLineFields& f, TStoreEntities& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TLineFields& f, TPassNames& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TLineFields& f, TPassNameFields& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TByteFields& f, TStoreEntities& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TByteFields& f, TPassNames& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TByteFields& f, TPassNameFields& entities) {
  ApplyTo(f, entities);
}

void TLineDispatch::Apply(const TParsedFields& f, TStoreEntities& entities) {
  switch (f.line().kind) {
    case TParsedLine::kEntity:
      return Entity(*f.line().row, f, entities);
    case TParsedLine::kLine4:
      return Line4(f, entities);
    case TParsedLine::kDecoded: {
      const std::u16string_view line = f.Text();
      units_.Cut(line.data(), line.data() + line.size());
      return ApplyTo(units_, entities);
    }
  }
}

std::u16string_view TLineDispatch::TextOf(const TByteFields& f, int32_t k) {
  DecodeFieldInto(f, k, encoding_, text_);
  return text_;
}

template <class Entities>
void TLineDispatch::ApplyTo(const TByteFields& f, Entities& entities) {
  const int32_t n = f.n();
  const std::string_view f0 = f[0];
  if (n == 1 && f0.empty()) return;
  if (IsAscii(f0)) {
    // The first field's bytes are its units: the row is the one of the decoded line.
    const TLineRow* row = LineRowFor(f0, n);
    if (row == nullptr) {
      if (n == kLineEntityFields) Line4(f, entities);
      return;
    }
    if (row->action == TLineAction::kEntity) return Entity(*row, f, entities);
  }
  // Header, layer, attribute and mode lines, and lines whose first field is not
  // ASCII (which no entity row takes: entity keywords are ASCII, matched whole),
  // decoded whole and read as UTF-16.
  DecodeBytes(f.Line(), encoding_, line_);
  units_.Cut(line_.data(), line_.data() + line_.size());
  ApplyTo(units_, entities);
}

template <class Entities>
void TLineDispatch::ApplyTo(const TLineFields& f, Entities& entities) {
  using enum TLineAction;
  const int32_t n = f.n();
  // LineRowFor takes no empty first field either, so this only spares the lookup. The line leaves
  // attributes and modes as they were.
  if (n == 1 && f[0].empty()) return;
  const TLineRow* row = LineRowFor(f[0], n);
  if (row == nullptr) {
    // "10 20 30 40" comes here, while "ci 1 2 3", also four fields, has a row and becomes a
    // circle. A line without a row and with another field count changes nothing.
    if (n == kLineEntityFields) Line4(f, entities);
    return;
  }
  // The row was chosen with its minFields met, so the helpers read the fields up to that minimum
  // without testing n. Lowering a minimum in the grammar means adding such a test here; fields
  // beyond it are tested where they are used.
  switch (row->action) {
    case kEntity:
      return Entity(*row, f, entities);
    case kDrawingFile:
    case kAxisAngle:
    case kGroupScales:
    case kPaperSize:
    case kTextTypes:
    case kDimensions:
    case kArea:
    case kPalette:
      return Header(row->action, f);
    case kGroupName:
    case kLayerName:
    case kGroup:
    case kLayer:
      return Layer(row->action, f);
    case kColour:
    case kLineType:
    case kWidth:
    case kFont:
    case kTextType:
    case kSpacing:
    case kAttrBit:
    case kPointColour:
      return Attr(row->action, f);
    case kPolyline:
    case kDimensionMode:
    case kEndModes:
    case kIndicatedPoint:
    case kPointNumber:
      return Mode(row->action, f);
  }
}

// Header values go straight into the model. No mode or working attribute is touched, so a header
// line inside a polyline does not end it.
void TLineDispatch::Header(TLineAction action, const TLineFields& f) {
  using enum TLineAction;
  TDrawData& d = d_;
  const View f0 = f[0];
  if (action == kDrawingFile) {
    d.ZumenFile.assign(From(f0, 5));
  } else if (action == kAxisAngle) {
    d.Jikukaku = f.F(1);
  } else if (action == kGroupScales) {
    // The row asks for 17 fields, the keyword and one scale for each of the 16 groups: group 0
    // takes field 1, group 15 takes field 16.
    for (int32_t g = 0; g < 16; ++g) d.LGrpScale[g] = f.F(g + 1);
  } else if (action == kPaperSize) {
    d.ZumenXsize = f.F(1);
    d.ZumenYsize = f.F(2);
  } else if (action == kTextTypes) {
    // "hcw", "hch", "hcd", "hcc": the third unit names the value of each kind.
    const char16_t which = f0[2];
    // Types are numbered from 1, so field k belongs to type k and entry 0 is left alone. A single
    // line sets one value of all ten types; a full definition takes four lines.
    for (int32_t k = 1; k <= 10; ++k) {
      TMojiType& type = d.Mojisyu[k];
      if (which == u'w') {
        type.w = f.F(k);
      } else if (which == u'h') {
        type.h = f.F(k);
      } else if (which == u'd') {
        type.d = f.F(k);
      } else {
        type.col = f.I(k);
      }
    }
  } else if (action == kDimensions) {
    d.Zusun = true;
  } else if (action == kArea) {
    d.AreaX1 = f.F(1);
    d.AreaY1 = f.F(2);
    d.AreaX2 = f.F(3);
    d.AreaY2 = f.F(4);
  } else {  // kPalette
    // RGB holds its values at 1..size - 1; further values are ignored.
    const int32_t last = std::min(f.n() - 1, static_cast<int32_t>(d.RGB.size()) - 1);
    for (int32_t k = 1; k <= last; ++k) d.RGB[k] = f.I(k);
  }
}

void TLineDispatch::Layer(TLineAction action, const TLineFields& f) {
  TDrawData& d = d_;
  const View f0 = f[0];
  // Both tests look at the group and layer in force before this line, since a name or a layer's
  // status belongs to the group set earlier. The layer tables are flat: layer 3 of group 2 is
  // entry 2 * kLayerCount + 3.
  const bool groupInRange = IsLayerNumber(d.w_LGrp);
  const bool layerInRange = IsLayerNumber(d.w_Lay);
  if (action == TLineAction::kGroupName || action == TLineAction::kLayerName) {
    // The name is the value after the keyword and the further fields joined again
    // with single blanks. A name read while the working group or layer lies outside
    // the tables (possible after attribute commands) is dropped.
    std::u16string name(From(f0, 3));
    // "lgnEast wing" arrives as the fields "lgnEast" and "wing" and gives "East wing".
    for (int32_t k = 1; k < f.n(); ++k) name.append(1, u' ').append(f[k]);
    if (action == TLineAction::kGroupName) {
      if (groupInRange && d.w_LGrp < static_cast<int32_t>(d.LGrpName.size())) {
        d.LGrpName[d.w_LGrp] = std::move(name);
      }
    } else if (groupInRange && layerInRange) {
      const int32_t index = d.w_LGrp * kLayerCount + d.w_Lay;
      if (index < static_cast<int32_t>(d.LayName.size())) d.LayName[index] = std::move(name);
    }
    // Leaving here keeps polyline mode: a name changes nothing about the lines that follow, unlike
    // a change of group or layer.
    return;
  }
  const int32_t b = LayerDigit(f0);
  if (action == TLineAction::kGroup) {
    // While the flag is set, the line also gives the drawing's current group, and then clears the
    // flag; later lines change the working group only. Layer, colour, line type, width and text
    // type follow the same pattern.
    if (d.w_FlgLGrp) {
      d.CurLGrp = b;
      d.w_FlgLGrp = false;
    }
    d.w_LGrp = b;
    // Without a second field the status read earlier stays.
    if (f.n() >= 2 && b < static_cast<int32_t>(d.LGrpStat.size())) d.LGrpStat[b] = f.I(1);
  } else {
    if (d.w_FlgLay) {
      d.CurLay = b;
      d.w_FlgLay = false;
    }
    // The working layer changes even when the group is out of range; only the status is dropped
    // then, having no entry to go to.
    d.w_Lay = b;
    if (f.n() >= 2 && groupInRange) {
      const int32_t index = d.w_LGrp * kLayerCount + b;
      if (index < static_cast<int32_t>(d.LayStat.size())) d.LayStat[index] = f.I(1);
    }
  }
  // A new group or layer ends a polyline. Dimension mode stays, so these lines may stand between
  // "msg" and the dimension's text.
  d.w_CrvFl = false;
}

void TLineDispatch::Attr(TLineAction action, const TLineFields& f) {
  using enum TLineAction;
  TDrawData& d = d_;
  const View f0 = f[0];
  if (action == kColour) {
    const int32_t b = TextToInt(From(f0, 2));
    if (d.w_FlgCol) {
      d.CurCol = b;
      d.w_FlgCol = false;
    }
    d.w_Col = b;
    // The second field counts only with this one colour number; it is the colour that Solid and
    // FillArcSolid give their records. Without it the earlier solid colour stays.
    if (b == kSolidColour && f.n() >= 2) d.w_SlCol = f.I(1);
  } else if (action == kLineType) {
    const int32_t b = TextToInt(From(f0, 2));
    if (d.w_FlgLtp) {
      d.CurLtp = b;
      d.w_FlgLtp = false;
    }
    d.w_Ltp = b;
  } else if (action == kWidth) {
    const int32_t b = TextToInt(From(f0, 2));
    if (d.w_FlgWid) {
      d.CurWid = b;
      d.w_FlgWid = false;
    }
    d.w_Wid = b;
    d.WidF = true;
  } else if (action == kFont) {
    const View font = From(f0, 3);
    // Emptiness serves as the flag here: the first font name that is not empty becomes the current
    // one, and later ones change only the working font.
    if (d.CurFont.empty()) d.CurFont.assign(font);
    d.w_Font.assign(font);
  } else if (action == kTextType) {
    const int32_t b = TextToInt(From(f0, 2));
    // Type 0 carries its own size: width, height, spacing and colour in fields 1..4, hence five
    // fields with the keyword. For another type, or a shorter line, the free-size values keep what
    // they had.
    const bool freeSize = b == 0 && f.n() >= 5;
    if (d.w_FlgMjs) {
      d.CurMjs = b;
      if (freeSize) {
        d.CurMjsW = f.F(1);
        d.CurMjsH = f.F(2);
        d.CurMjsD = f.F(3);
        d.CurMjsC = f.I(4);
      }
      d.w_FlgMjs = false;
    }
    d.w_Mjs = b;
    if (freeSize) {
      d.w_MjsW = f.F(1);
      d.w_MjsH = f.F(2);
      d.w_MjsD = f.F(3);
      d.w_MjsC = f.I(4);
    }
  } else if (action == kSpacing) {
    // One decimal digit 0..kMaxMbs after the keyword; anything else gives 0.
    const char16_t c = f0.size() > 2 ? f0[2] : u'\0';
    d.w_Mbs = IsDigit(c) && DigitValue(c) <= kMaxMbs ? DigitValue(c) : 0;
  } else if (action == kAttrBit) {
    // Attribute bits belong to the next entity and leave polyline mode alone: "z1"
    // sets bit 1, "z5" bit 16.
    d.w_Attr |= 1 << (DigitValue(f0[1]) - 1);
    return;
  } else {  // kPointColour
    d.w_PtCol = TextToInt(From(f0, 2));
  }
  // Each attribute except the attribute bits ends a polyline, but leaves dimension mode on, so a
  // dimension's line and text can have different attributes.
  d.w_CrvFl = false;
}

void TLineDispatch::Mode(TLineAction action, const TLineFields& f) {
  using enum TLineAction;
  TDrawData& d = d_;
  const View f0 = f[0];
  if (action == kPolyline) {
    // Each "pl" takes a new number, which the four-number lines after it share until the mode
    // ends. The two modes exclude each other, so opening one closes the other.
    ++d.w_CrvNo;
    d.w_CrvFl = true;
    d.w_DimFl = false;
  } else if (action == kDimensionMode) {
    d.w_DimFl = true;
    d.w_CrvFl = false;
  } else if (action == kEndModes) {
    d.w_CrvFl = false;
    d.w_DimFl = false;
  } else if (action == kIndicatedPoint) {
    // "hp<number>[marker]": the last marker of the list found anywhere in the field
    // decides both the state and where the number ends.
    static constexpr std::array<View, 4> kMarkers = {u"-", u"ln", u"ci", u"ch"};
    View number = From(f0, 2);
    int32_t sta = 0;
    // "hp12-" has its marker at 4, so two units from 2 give the number 12 and state 1; "hp3ln"
    // gives 3 and state 2. Without a marker the whole rest is the number and the state is 0. The
    // loop does not stop at a match, which lets a later marker override an earlier one.
    for (size_t m = 0; m < kMarkers.size(); ++m) {
      const ptrdiff_t p = Find(kMarkers[m], f0);
      if (p >= 0) {
        number = Mid(f0, 2, p - 2);
        sta = static_cast<int32_t>(m) + 1;
      }
    }
    const int32_t k = TextToInt(number);
    // Numbers start at 1, and the table's own size is tested too, so a number outside either limit
    // is dropped without touching the model.
    if (k >= 1 && k <= kMaxIndicatedPoint && k < static_cast<int32_t>(d.IPoints.size())) {
      d.IPoints[k] = TIndPoint{true, f.F(1), f.F(2), sta};
      ++d.IPointN;
    }
  } else {  // kPointNumber, "hhp"
    // The whole field's length is more than what follows "hhp", and Mid cuts it to what is there.
    // A marker shortens it: "hhp2ci" has "ci" at 4, so one unit remains, "2".
    ptrdiff_t length = static_cast<ptrdiff_t>(f0.size());
    for (const View marker : {View(u"ln"), View(u"ci"), View(u"ch")}) {
      const ptrdiff_t p = Find(marker, f0);
      if (p >= 3) length = p - 3;
    }
    d.w_IPNo = TextToInt(Mid(f0, 3, length));
  }
}

template <class Fields>
void TLineDispatch::Entity(const TLineRow& row, const Fields& f, TStoreEntities&) {
  TDrawData& d = d_;
  switch (row.make) {
    case TEntityMake::kCircle: {
      TEntCircle& c = AppendEntity(d, kKindCircle, d.EntCirc, d.EntCircN);
      c.cx = f.F(1);
      c.cy = f.F(2);
      c.cr = f.F(3);
      break;
    }
    case TEntityMake::kArc: {
      TEntArc& a = AppendEntity(d, kKindArc, d.EntArc, d.EntArcN);
      a.cx = f.F(1);
      a.cy = f.F(2);
      a.cr = f.F(3);
      a.sa = f.F(4);
      a.ea = f.F(5);
      a.he = f.F(6);
      a.ka = f.F(7);
      break;
    }
    case TEntityMake::kText:
      Text(f, row.textKind);
      break;
    case TEntityMake::kPoint: {
      TEntPnt& p = AppendEntity(d, kKindPoint, d.EntPnt, d.EntPntN);
      p.px = f.F(1);
      p.py = f.F(2);
      p.att.Col = d.w_PtCol;
      break;
    }
    case TEntityMake::kMark: {
      TEntMark& m = AppendEntity(d, kKindMark, d.EntMark, d.EntMarkN);
      m.px = f.F(1);
      m.py = f.F(2);
      m.att.Col = d.w_PtCol;
      m.bai = f.F(3);
      m.ang = f.F(4);
      m.cod = f.I(row.intField);
      break;
    }
    case TEntityMake::kBlock: {
      TEntBlk& b = AppendEntity(d, kKindBlock, d.EntBlk, d.EntBlkN);
      b.px = f.F(1);
      b.py = f.F(2);
      SetText(b.nam, TextOf(f, row.textField));
      break;
    }
    case TEntityMake::kSolid:
      Solid(f);
      break;
    case TEntityMake::kArcSolid: {
      TEntSldC& s = row.kind == kKindSolidC ? AppendEntity(d, kKindSolidC, d.EntSldC, d.EntSldCN)
                                            : AppendEntity(d, kKindSolidE, d.EntSldE, d.EntSldEN);
      FillArcSolid(s, d.w_SlCol, f);
      s.fl = f.I(row.intField);
      break;
    }
    case TEntityMake::kRingSolid: {
      TEntSldD& s = row.kind == kKindSolidO ? AppendEntity(d, kKindSolidO, d.EntSldO, d.EntSldON)
                                            : AppendEntity(d, kKindSolidG, d.EntSldG, d.EntSldGN);
      FillArcSolid(s, d.w_SlCol, f);
      s.ri = f.F(8);
      break;
    }
  }
  EndLineBound();
}

template <class Fields>
void TLineDispatch::Entity(const TLineRow& row, const Fields& f, TPassNames& entities) {
  // A dimension's text is no text entity, and its string no name.
  const bool dimension = d_.w_DimFl && row.textKind == kDimTextKind;
  if (row.kind == kKindText && !dimension) {
    const std::u16string_view st = TextOf(f, row.textField);
    Hand([&] { entities.names.TextName(st); });
  } else if (row.kind == kKindBlock) {
    const std::u16string_view nam = TextOf(f, row.textField);
    Hand([&] { entities.names.BlockName(nam); });
  }
  EndLineBound();
}

template <class Fields>
void TLineDispatch::Entity(const TLineRow& row, const Fields& f, TPassNameFields& entities) {
  // Each field as it stands: the bytes of its place in a line of bytes, the units of
  // the field in a line of units. Entities without a text have none.
  if (row.textField < 0) {
    EndLineBound();
  } else if constexpr (std::is_same_v<Fields, TLineFields>) {
    Name(row, AsBytes(f[row.textField]), true, entities);
  } else {
    Name(row, f.Place(row.textField), false, entities);
  }
}

void TLineDispatch::Name(const TLineRow& row, std::string_view field, bool units,
                         TPassNameFields& entities) {
  // A dimension's text is no text entity, and its string no name.
  const bool dimension = d_.w_DimFl && row.textKind == kDimTextKind;
  if ((row.kind == kKindText && !dimension) || row.kind == kKindBlock) {
    TNameFieldBatch& batch = entities.batch;
    // One reading writes every field alike: the code of its first holds for all.
    if (batch.Count() == 0) batch.code = NameCode(units);
    entities.Add(field, row.kind == kKindBlock);
    if (batch.Count() == TPassNameFields::kBatch) {
      Hand([&] { entities.names.TakeFields(batch); });
      batch.Clear();
    }
  }
  EndLineBound();
}

void TPassNameFields::Finish() {
  if (batch.Count() > 0) Hand([&] { names.TakeFields(batch); });
}

void TLineDispatch::Name(const TLineRow& row, std::string_view field, bool units,
                         TPassNames& entities) {
  const bool dimension = d_.w_DimFl && row.textKind == kDimTextKind;
  if ((row.kind == kKindText && !dimension) || row.kind == kKindBlock) {
    NameCode(units).NameInto(field, text_);
    const std::u16string_view name = text_;
    if (row.kind == kKindText) {
      Hand([&] { entities.names.TextName(name); });
    } else {
      Hand([&] { entities.names.BlockName(name); });
    }
  }
  EndLineBound();
}

template <class Entities>
const char* TLineDispatch::Quick(const char* p, const char* end, const TUnitRule& rule,
                                 Entities& entities) {
  if (end - p < 2 || UnitCode(p[0]) >= 0x80 || UnitCode(p[1]) >= 0x80) return nullptr;
  const TQuickRow& quick = kQuickRows[UnitCode(p[0]) * 128 + UnitCode(p[1])];
  if (quick.row == nullptr) return nullptr;
  std::string_view field;
  const char* const lineEnd = CutQuotedLine(p, end, quick.before, rule, field);
  if (lineEnd != nullptr) Name(*quick.row, field, false, entities);
  return lineEnd;
}

const char* TLineDispatch::QuickName(const char* p, const char* end, const TUnitRule& rule,
                                     TPassNames& entities) {
  return Quick(p, end, rule, entities);
}

const char* TLineDispatch::QuickName(const char* p, const char* end, const TUnitRule& rule,
                                     TPassNameFields& entities) {
  return Quick(p, end, rule, entities);
}

template <class Fields, class Entities>
void TLineDispatch::Line4(const Fields& f, Entities&) {
  TDrawData& d = d_;
  if (d.w_DimFl) {
    // The dimension line waits for its text; it is no entity of its own.
    d.SetEntAttr(d.EntSunLine.att);
    d.EntSunLine.CrvNo = 0;
    d.EntSunLine.x1 = f.F(0);
    d.EntSunLine.y1 = f.F(1);
    d.EntSunLine.x2 = f.F(2);
    d.EntSunLine.y2 = f.F(3);
  } else if constexpr (std::is_same_v<Entities, TStoreEntities>) {
    TEntLine& l = AppendEntity(d, kKindLine, d.EntLine, d.EntLineN);
    l.CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
    l.x1 = f.F(0);
    l.y1 = f.F(1);
    l.x2 = f.F(2);
    l.y2 = f.F(3);
  }
  // Polyline and dimension modes survive a line; what belongs to one entity does not.
  d.w_Attr = 0;
  d.w_IPNo = 0;
}

template <class Fields>
void TLineDispatch::FillText(TEntText& t, int32_t kind, const Fields& f) {
  t.no = kind;
  d_.FillNewText(t);
  t.x1 = f.F(1);
  t.y1 = f.F(2);
  t.x2 = f.F(3);
  t.y2 = f.F(4);
  SetText(t.st, TextOf(f, FieldsOf(TEntityMake::kText).textField));
}

template <class Fields>
void TLineDispatch::Text(const Fields& f, int32_t kind) {
  TDrawData& d = d_;
  if (d.w_DimFl && kind == kDimTextKind) {
    TEntDim& dim = AppendEntity(d, kKindDim, d.EntDim, d.EntDimN);
    dim.lin = d.EntSunLine;
    dim.lin.CrvNo = 0;
    d.SetEntAttr(dim.txt.att);
    FillText(dim.txt, kDimTextKind, f);
  } else {
    TEntText& t = AppendEntity(d, kKindText, d.EntText, d.EntTextN);
    FillText(t, kind, f);
  }
}

template <class Fields>
void TLineDispatch::Solid(const Fields& f) {
  TDrawData& d = d_;
  const TCorner p1{f.F(1), f.F(2)};
  const TCorner p2{f.F(3), f.F(4)};
  const auto solid2 = [&](TCorner a, TCorner b) {
    TEntSld2& s = AppendEntity(d, kKindSolid2, d.EntSld2, d.EntSld2N);
    s.Color = d.w_SlCol;
    s.x1 = a.x;
    s.y1 = a.y;
    s.x2 = b.x;
    s.y2 = b.y;
  };
  const auto solid3 = [&](TCorner a, TCorner b, TCorner c) {
    TEntSld3& s = AppendEntity(d, kKindSolid3, d.EntSld3, d.EntSld3N);
    s.Color = d.w_SlCol;
    s.x1 = a.x;
    s.y1 = a.y;
    s.x2 = b.x;
    s.y2 = b.y;
    s.x3 = c.x;
    s.y3 = c.y;
  };

  if (f.n() == 5) {
    solid2(p1, p2);
  } else if (f.n() == 7) {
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
      TEntSld4& s = AppendEntity(d, kKindSolid4, d.EntSld4, d.EntSld4N);
      s.Color = d.w_SlCol;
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
}

// Called after the entity lines that a row took, so a circle between two lines of a polyline ends
// it. Line4 clears only the first two values itself, since its lines must leave both modes
// running.
void TLineDispatch::EndLineBound() {
  d_.w_Attr = 0;
  d_.w_IPNo = 0;
  d_.w_CrvFl = false;
  d_.w_DimFl = false;
}

}  // namespace k482
