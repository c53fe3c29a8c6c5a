// The C interface (k482x.h) over TDrawData. Each function checks its handle and
// pointers, converts texts between UTF-8 and the model's UTF-16, and catches every
// exception: none crosses the interface, memory running out becomes a status.
//
// Records without texts are handed out as the model stores them: their C structs
// have the layout of the model's records, which the static_asserts below hold to.
// The records of texts, dimensions and blocks are made as C records in a cache of the
// handle, on the first request after the entities changed (a generation count, raised
// by every call that may change them, tells).

#define K482X_BUILD
#include "capi/k482x.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "util/myfunc.h"
#include "util/version.h"

namespace {

using k482::TDrawData;

// --- the records handed out as stored ------------------------------------------------

template <class T>
constexpr bool kPlain = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

// k482x_entity_index hands the model's EntNo array out through a reinterpret_cast, so the size
// counts as much as the offsets: it is the step from one record to the next in the caller's loop.
static_assert(kPlain<k482::TEntNo> && sizeof(k482::TEntNo) == sizeof(k482x_entity_ref) &&
              offsetof(k482::TEntNo, yn) == offsetof(k482x_entity_ref, kind) &&
              offsetof(k482::TEntNo, no) == offsetof(k482x_entity_ref, pos));
// All seven members are pinned here because ToC copies this struct as raw bytes, and because it
// may also sit inside other records. A member added to one side alone stops the build instead of
// shifting what the caller reads.
static_assert(kPlain<k482::TEntAttr> && sizeof(k482::TEntAttr) == sizeof(k482x_attr) &&
              offsetof(k482::TEntAttr, IPNo) == offsetof(k482x_attr, ip_no) &&
              offsetof(k482::TEntAttr, LGrp) == offsetof(k482x_attr, lgrp) &&
              offsetof(k482::TEntAttr, Lay) == offsetof(k482x_attr, lay) &&
              offsetof(k482::TEntAttr, Col) == offsetof(k482x_attr, col) &&
              offsetof(k482::TEntAttr, Ltp) == offsetof(k482x_attr, ltp) &&
              offsetof(k482::TEntAttr, Wid) == offsetof(k482x_attr, wid) &&
              offsetof(k482::TEntAttr, Attr) == offsetof(k482x_attr, attr));
// The size and the first and last coordinate fix the extent of the run x1 to y2. The members
// between them are not compared, so a change to their order has to be made in both structs
// together. The ToC overload for lines relies on this layout as well.
static_assert(kPlain<k482::TEntLine> && sizeof(k482::TEntLine) == sizeof(k482x_line) &&
              offsetof(k482::TEntLine, CrvNo) == offsetof(k482x_line, crv_no) &&
              offsetof(k482::TEntLine, x1) == offsetof(k482x_line, x1) &&
              offsetof(k482::TEntLine, y2) == offsetof(k482x_line, y2));
static_assert(kPlain<k482::TEntCircle> && sizeof(k482::TEntCircle) == sizeof(k482x_circle) &&
              offsetof(k482::TEntCircle, cx) == offsetof(k482x_circle, cx) &&
              offsetof(k482::TEntCircle, cr) == offsetof(k482x_circle, cr));
static_assert(kPlain<k482::TEntArc> && sizeof(k482::TEntArc) == sizeof(k482x_arc) &&
              offsetof(k482::TEntArc, cx) == offsetof(k482x_arc, cx) &&
              offsetof(k482::TEntArc, sa) == offsetof(k482x_arc, sa) &&
              offsetof(k482::TEntArc, ka) == offsetof(k482x_arc, ka));
static_assert(kPlain<k482::TEntPnt> && sizeof(k482::TEntPnt) == sizeof(k482x_point) &&
              offsetof(k482::TEntPnt, px) == offsetof(k482x_point, px) &&
              offsetof(k482::TEntPnt, py) == offsetof(k482x_point, py));
static_assert(kPlain<k482::TEntMark> && sizeof(k482::TEntMark) == sizeof(k482x_mark) &&
              offsetof(k482::TEntMark, px) == offsetof(k482x_mark, px) &&
              offsetof(k482::TEntMark, ang) == offsetof(k482x_mark, ang) &&
              offsetof(k482::TEntMark, cod) == offsetof(k482x_mark, cod));
static_assert(kPlain<k482::TEntSld2> && sizeof(k482::TEntSld2) == sizeof(k482x_solid2) &&
              offsetof(k482::TEntSld2, Color) == offsetof(k482x_solid2, color) &&
              offsetof(k482::TEntSld2, x1) == offsetof(k482x_solid2, x1) &&
              offsetof(k482::TEntSld2, y2) == offsetof(k482x_solid2, y2));
static_assert(kPlain<k482::TEntSld3> && sizeof(k482::TEntSld3) == sizeof(k482x_solid3) &&
              offsetof(k482::TEntSld3, Color) == offsetof(k482x_solid3, color) &&
              offsetof(k482::TEntSld3, x1) == offsetof(k482x_solid3, x1) &&
              offsetof(k482::TEntSld3, y3) == offsetof(k482x_solid3, y3));
static_assert(kPlain<k482::TEntSld4> && sizeof(k482::TEntSld4) == sizeof(k482x_solid4) &&
              offsetof(k482::TEntSld4, Color) == offsetof(k482x_solid4, color) &&
              offsetof(k482::TEntSld4, x1) == offsetof(k482x_solid4, x1) &&
              offsetof(k482::TEntSld4, y4) == offsetof(k482x_solid4, y4));
// k482x_solid_c is the C type of two kinds, SOLID_C and SOLID_E, so a change to this layout
// reaches both typed views and the shared size in k482x_struct_size.
static_assert(kPlain<k482::TEntSldC> && sizeof(k482::TEntSldC) == sizeof(k482x_solid_c) &&
              offsetof(k482::TEntSldC, Color) == offsetof(k482x_solid_c, color) &&
              offsetof(k482::TEntSldC, cx) == offsetof(k482x_solid_c, cx) &&
              offsetof(k482::TEntSldC, he) == offsetof(k482x_solid_c, he) &&
              offsetof(k482::TEntSldC, ka) == offsetof(k482x_solid_c, ka) &&
              offsetof(k482::TEntSldC, sa) == offsetof(k482x_solid_c, sa) &&
              offsetof(k482::TEntSldC, da) == offsetof(k482x_solid_c, da) &&
              offsetof(k482::TEntSldC, fl) == offsetof(k482x_solid_c, fl));
// k482x_solid_d likewise serves two kinds, SOLID_O and SOLID_G.
static_assert(kPlain<k482::TEntSldD> && sizeof(k482::TEntSldD) == sizeof(k482x_solid_d) &&
              offsetof(k482::TEntSldD, Color) == offsetof(k482x_solid_d, color) &&
              offsetof(k482::TEntSldD, cx) == offsetof(k482x_solid_d, cx) &&
              offsetof(k482::TEntSldD, he) == offsetof(k482x_solid_d, he) &&
              offsetof(k482::TEntSldD, da) == offsetof(k482x_solid_d, da) &&
              offsetof(k482::TEntSldD, ri) == offsetof(k482x_solid_d, ri));

// The used entries of one of the model's arrays: the count, within the array's length.
template <class T>
size_t UsedCount(const std::vector<T>& array, int32_t count) {
  // The sign is tested before the cast, since a negative count turned into size_t would become
  // huge and the minimum would then pick the whole array. With 8 elements a count of 5 gives 5,
  // with 3 elements it gives 3, and a count of -1 gives 0.
  return count <= 0 ? 0 : std::min(static_cast<size_t>(count), array.size());
}

// --- the records made for the caller -------------------------------------------------

// The records of one kind as C records, and the UTF-8 texts they point to.
template <class R>
struct TRecordCache {
  // Zero can stand for "never" because the handle's entityGeneration starts at 1 and is only ever
  // raised, so a fresh cache cannot match by accident.
  unsigned long long generation = 0;  // of the entities it was made from; 0 = never
  // The records hold raw pointers into texts below, so the two are one unit: neither may be
  // refilled, moved or copied without the other.
  std::vector<R> records;
  std::string texts;
};

// The text block of a cache: texts appended, each with its NUL. It is given room for
// all of them first, so that it never moves while it is filled and every text can be
// pointed to at once.
class TTextBlock {
 public:
  // units: the UTF-16 code units of all texts to come (UTF-8 takes at most three bytes
  // for each), count: the number of texts.
  TTextBlock(std::string& texts, size_t units, size_t count) : texts_(texts) {
    // Clearing keeps the capacity, so making a cache anew for a drawing of similar size can reuse
    // the allocation. It also ends the life of the texts that the previous records pointed to.
    texts_.clear();
    // An upper bound, not the exact size. Two texts of 4 and 6 units reserve 10 * 3 + 2 = 32
    // bytes, the 2 being their NULs. A surrogate pair takes four bytes for two units and so stays
    // within the bound. If the bound were too low, push_back or the append could move the block
    // and leave earlier pointers dangling.
    texts_.reserve(units * 3 + count);
    // The address and capacity are settled only once the reserve is done, so the advice has to
    // follow it.
    k482::platform::AdviseLargePages(texts_.data(), texts_.capacity());
  }
  // The length is in UTF-8 bytes and leaves out the NUL. If "AB" is added when the block holds 5
  // bytes, it starts at offset 5, gets length 2, and the next text starts at offset 8.
  void Add(std::u16string_view s, const char*& text, int32_t& length) {
    const size_t offset = texts_.size();
    k482::AppendUtf8(s, texts_);
    // Taken before the NUL is appended, otherwise each length would be one too great.
    length = static_cast<int32_t>(texts_.size() - offset);
    texts_.push_back('\0');
    // This pointer is final at once only because the constructor reserved room for everything.
    // Adding more units or more texts than were announced there breaks that promise for all the
    // texts before.
    text = texts_.data() + offset;
  }

 private:
  // The string belongs to the cache, not to this object, so the pointers handed out stay good
  // after the block object has gone out of scope.
  std::string& texts_;
};

// Room for n records of a cache, filled afresh.
template <class R>
void MakeRoom(std::vector<R>& records, size_t n) {
  // Emptying first means that a reserve which has to grow the array does not carry the old records
  // over.
  records.clear();
  records.reserve(n);
  // Given between reserve and resize because resize is the step that writes the records; the
  // advice is meant for memory not yet filled. For n = 0 the length passed is 0 and the address
  // may be null.
  k482::platform::AdviseLargePages(records.data(), n * sizeof(R));
  // Value-initializes the records, so members that a Refresh does not set hold zeros instead of
  // leftovers.
  records.resize(n);
}

// A byte copy and not a cast of the reference: reading a TEntAttr through a k482x_attr would break
// the aliasing rules, while memcpy between trivially copyable types of the same layout is allowed
// and costs no more.
k482x_attr ToC(const k482::TEntAttr& a) {
  k482x_attr c;
  std::memcpy(&c, &a, sizeof c);  // the same layout, asserted above
  return c;
}

// The opposite direction goes member by member, so it does not lean on the layout. A new attribute
// needs a line here, or it would be lost whenever a caller passes its own attributes to an adder.
k482::TEntAttr FromC(const k482x_attr& a) {
  k482::TEntAttr at;
  at.IPNo = a.ip_no;
  at.LGrp = a.lgrp;
  at.Lay = a.lay;
  at.Col = a.col;
  at.Ltp = a.ltp;
  at.Wid = a.wid;
  at.Attr = a.attr;
  return at;
}

// Needed for the line inside a dimension record. Plain lines do not pass through here, as
// KindRecords hands out their array directly.
k482x_line ToC(const k482::TEntLine& s) {
  k482x_line c;
  std::memcpy(&c, &s, sizeof c);
  return c;
}

// A text record with its texts in the block. Texts in a row mostly share their font:
// the block holds it once for them.
class TTextAdder {
 public:
  // The adder keeps a reference to the block and a pointer to a font in the model, so it must not
  // outlive either. It is made afresh for each Refresh, during which the model is const.
  explicit TTextAdder(TTextBlock& block) : block_(block) {}
  // Fills every member of d, so the order of calls is the order of the texts in the block: a font,
  // if it differs from the one before, and then the text that uses it.
  void Add(const k482::TEntText& s, k482x_text& d) {
    d.att = ToC(s.att);
    d.no = s.no;
    d.cc = s.cc;
    d.cn = s.cn;
    d.mw = s.mw;
    d.mh = s.mh;
    d.md = s.md;
    d.x1 = s.x1;
    d.y1 = s.y1;
    d.x2 = s.x2;
    d.y2 = s.y2;
    // The fonts are compared by content, and only with the previous record's. Fonts A, A, B, A
    // therefore store A, B and A again, three copies for four records. No lookup table is needed,
    // and the room reserved for one font per record covers the worst case.
    if (last_ == nullptr || *last_ != s.fo) {
      block_.Add(s.fo, font_, fontLength_);
      // Keeps the address instead of a copy of the string, which holds as long as the model's
      // array is not touched while the cache is filled.
      last_ = &s.fo;
    }
    d.font = font_;
    d.font_len = fontLength_;
    // Unlike fonts, texts are written for each record even when two in a row are equal.
    block_.Add(s.st, d.text, d.text_len);
  }

 private:
  TTextBlock& block_;
  // Null until the first record, which forces the first font into the block even if it is empty.
  // Without that, font_ would still be null when it is handed out.
  const std::u16string* last_ = nullptr;
  const char* font_ = nullptr;
  int32_t fontLength_ = 0;
};

// Counts the font for every text although the adder may share it. The sum has to be an upper
// bound, and with fonts that change at each record it is the exact number of units.
size_t TextUnits(const k482::TEntText& t) {
  return t.fo.size() + t.st.size();
}

}  // namespace

// The handle behind the C interface. It owns the model and also every converted text whose address
// is given to the caller, so such pointers end with the handle at the latest. It stands outside
// the unnamed namespaces because it is the type in the signatures of the exported functions.
struct k482x_drawing {
  TDrawData drw;
  // Raised by every call that may change the entities; the caches compare it.
  unsigned long long entityGeneration = 1;
  // Each cache carries its own generation, so a caller who asks only for texts never pays for
  // converting the dimensions or blocks.
  TRecordCache<k482x_text> texts;
  TRecordCache<k482x_dim> dims;
  TRecordCache<k482x_block> blocks;

  // The texts of the header, current attributes and layer tables as last handed out.
  std::string fileName;
  // Rewritten by each k482x_get_current, which is how long the font pointer of the call before
  // remains usable.
  std::string curFont;
  // One slot per layer group, so the names of different groups can be held at the same time.
  // Asking for the same group again rewrites its slot.
  std::vector<std::string> lgrpNames = std::vector<std::string>(16);
  // 16 groups of 16 layers each, indexed by lgrp * 16 + lay in k482x_get_layer.
  std::vector<std::string> layNames = std::vector<std::string>(256);

  // The command lines in UTF-8, made on request after the buffer changed.
  bool commandsValid = false;
  // Meaningful only while commandsValid is true. The strings are left in place when the flag drops
  // and are replaced at the next k482x_command_at.
  std::vector<std::string> commands;
};

namespace {

// The failures of a call, as its status: the boundary that no exception crosses.
int32_t StatusOfException() {
  // Rethrows the exception being handled so that one place can sort it by type. This works only
  // when called from inside a catch block; with no exception in flight the bare throw would end
  // the process.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return K482X_ERR_NO_MEMORY;
  } catch (const std::length_error&) {
    return K482X_ERR_NO_MEMORY;  // more entries than an array can hold
  } catch (...) {
    // Takes in whatever else may be thrown, including types not derived from std::exception, so
    // nothing can leave through the noexcept callers.
    return K482X_ERR_INTERNAL;
  }
}

// Runs call(drawing) for a handle that is not NULL; call returns the status.
template <class Call>
int32_t Run(k482x_drawing* h, Call call) noexcept {
  // The one place where a null handle is answered. The exported functions test their other
  // pointers only when the handle is not null and otherwise let the call run on to here, so with
  // several null arguments the handle's status wins.
  if (h == nullptr) return K482X_ERR_NULL_HANDLE;
  try {
    // The call runs inside the try block. Work that may allocate, such as text conversion,
    // therefore belongs in the lambda and not in the exported function around it.
    return call(*h);
  } catch (...) {
    return StatusOfException();
  }
}

// A call that may change the entities: the records handed out before go stale.
template <class Call>
int32_t RunChanging(k482x_drawing* h, Call call) noexcept {
  return Run(h, [&](k482x_drawing& d) {
    // Raised before the call, not after it: a call that throws half way may already have changed
    // the entities, and the caches must count as stale then too. The price is one needless rebuild
    // after a call that changed nothing.
    ++d.entityGeneration;
    return call(d);
  });
}

// A call that writes to or drops from the command buffer.
template <class Call>
int32_t RunWriter(k482x_drawing* h, Call call) noexcept {
  return Run(h, [&](k482x_drawing& d) {
    // Dropped before the call for the same reason: lines written before an exception must not be
    // hidden by the old UTF-8 copy.
    d.commandsValid = false;
    call(d.drw);
    // Writers report only that no exception came. Whether the model wrote a line, or found nothing
    // to write, does not show in the status.
    return K482X_OK;
  });
}

// A writer call with a text: a NULL text is refused before anything happens.
template <class Call>
int32_t RunWriterText(k482x_drawing* h, const char* text, Call call) noexcept {
  // A null handle together with a null text passes this test, but RunWriter then returns before
  // the lambda runs, so the null text is never converted.
  if (h != nullptr && text == nullptr) return K482X_ERR_NULL_ARGUMENT;
  // Converting inside the lambda puts the allocation under Run, which turns a lack of memory into
  // a status.
  return RunWriter(h, [&](TDrawData& drw) { call(drw, k482::Utf8ToUtf16(text)); });
}

// The caches of the kinds with texts, made anew.
void Refresh(const TDrawData& m, TRecordCache<k482x_text>& c) {
  // Works in two passes over the same records: one adds up the units so that the block can be
  // sized, the other fills it. Both use the same n, so records past the used count take no part in
  // either.
  const size_t n = UsedCount(m.EntText, m.EntTextN);
  size_t units = 0;
  for (size_t i = 0; i < n; ++i) units += TextUnits(m.EntText[i]);
  // Two texts for each record, font and content, hence 2 * n NULs. Making the block empties the
  // old text storage, so from this line until the end the records of the previous generation point
  // at dead text.
  TTextBlock block(c.texts, units, 2 * n);
  TTextAdder adder(block);
  MakeRoom(c.records, n);
  for (size_t i = 0; i < n; ++i) adder.Add(m.EntText[i], c.records[i]);
}

// A dimension holds a line and a text, each with attributes of its own besides those of the
// dimension. All three sets are copied.
void Refresh(const TDrawData& m, TRecordCache<k482x_dim>& c) {
  const size_t n = UsedCount(m.EntDim, m.EntDimN);
  size_t units = 0;
  for (size_t i = 0; i < n; ++i) units += TextUnits(m.EntDim[i].txt);
  TTextBlock block(c.texts, units, 2 * n);
  // The same adder as for plain texts, so dimensions in a row with the same font share one copy of
  // it.
  TTextAdder adder(block);
  MakeRoom(c.records, n);
  for (size_t i = 0; i < n; ++i) {
    const k482::TEntDim& s = m.EntDim[i];
    k482x_dim& d = c.records[i];
    d.att = ToC(s.att);
    d.lin = ToC(s.lin);
    // Fills the text record nested in the dimension; its pointers lead into the block of the dims
    // cache, not into that of the texts.
    adder.Add(s.txt, d.txt);
  }
}

// Blocks carry one text each, the name, so n NULs are enough and no adder is needed. Equal names
// are stored once per block and not shared.
void Refresh(const TDrawData& m, TRecordCache<k482x_block>& c) {
  const size_t n = UsedCount(m.EntBlk, m.EntBlkN);
  size_t units = 0;
  for (size_t i = 0; i < n; ++i) units += m.EntBlk[i].nam.size();
  TTextBlock block(c.texts, units, n);
  MakeRoom(c.records, n);
  for (size_t i = 0; i < n; ++i) {
    const k482::TEntBlk& s = m.EntBlk[i];
    k482x_block& d = c.records[i];
    d.att = ToC(s.att);
    d.px = s.px;
    d.py = s.py;
    block.Add(s.nam, d.name, d.name_len);
  }
}

// The records of a cache, made first when the entities changed since.
template <class R>
void UpToDate(k482x_drawing& h, TRecordCache<R>& cache, const void*& records, int32_t& count) {
  // A new handle compares 0 with 1 and makes the records on the first request. A second request
  // finds 1 and 1 and returns the same pointers. After an adder call the handle stands at 2, and
  // the next request makes them anew.
  if (cache.generation != h.entityGeneration) {
    cache.generation = 0;  // a making that fails part way leaves no valid cache
    Refresh(h.drw, cache);
    // Set only when Refresh has returned. If it throws, the 0 from above remains and the next
    // request starts over.
    cache.generation = h.entityGeneration;
  }
  // For a kind without records the pointer may be null; the count of 0 is what the caller has to
  // go by.
  records = cache.records.data();
  count = static_cast<int32_t>(cache.records.size());
}

// Records of the model handed out as they are stored.
template <class T>
void Stored(const std::vector<T>& array, int32_t used, const void*& records, int32_t& count) {
  // No copy is made: the caller reads the model's own array. The pointer lasts until that array is
  // reallocated or replaced, as adding entities, clearing or reading a file may do, and there is
  // no generation to show it.
  records = array.data();
  count = static_cast<int32_t>(UsedCount(array, used));
}

// All records of a kind.
int32_t KindRecords(k482x_drawing& h, int32_t kind, const void*& records, int32_t& count) {
  // The kinds split in two: records of plain numbers come from Stored, while texts, dimensions and
  // blocks contain strings and go through a cache. A new kind needs a case here, one in
  // k482x_struct_size and an entry in k482x_count.
  const TDrawData& m = h.drw;
  switch (kind) {
    case K482X_KIND_LINE:
      Stored(m.EntLine, m.EntLineN, records, count);
      break;
    case K482X_KIND_CIRCLE:
      Stored(m.EntCirc, m.EntCircN, records, count);
      break;
    case K482X_KIND_ARC:
      Stored(m.EntArc, m.EntArcN, records, count);
      break;
    case K482X_KIND_TEXT:
      UpToDate(h, h.texts, records, count);
      break;
    case K482X_KIND_POINT:
      Stored(m.EntPnt, m.EntPntN, records, count);
      break;
    case K482X_KIND_MARK:
      Stored(m.EntMark, m.EntMarkN, records, count);
      break;
    case K482X_KIND_DIM:
      UpToDate(h, h.dims, records, count);
      break;
    case K482X_KIND_BLOCK:
      UpToDate(h, h.blocks, records, count);
      break;
    case K482X_KIND_SOLID2:
      Stored(m.EntSld2, m.EntSld2N, records, count);
      break;
    case K482X_KIND_SOLID3:
      Stored(m.EntSld3, m.EntSld3N, records, count);
      break;
    case K482X_KIND_SOLID4:
      Stored(m.EntSld4, m.EntSld4N, records, count);
      break;
    case K482X_KIND_SOLID_C:
      Stored(m.EntSldC, m.EntSldCN, records, count);
      break;
    case K482X_KIND_SOLID_E:
      Stored(m.EntSldE, m.EntSldEN, records, count);
      break;
    case K482X_KIND_SOLID_O:
      Stored(m.EntSldO, m.EntSldON, records, count);
      break;
    case K482X_KIND_SOLID_G:
      Stored(m.EntSldG, m.EntSldGN, records, count);
      break;
    default:
      // Returned with both outputs untouched, so the caller of this function must look at the
      // status before using them.
      return K482X_ERR_BAD_KIND;
  }
  return K482X_OK;
}

// The pointers are tested before Run, but only when a handle is present, so that a null handle is
// reported as such and not as a null argument.
int32_t Records(k482x_drawing* h, int32_t kind, const void** records, int32_t* count) {
  if (h != nullptr && (records == nullptr || count == nullptr)) return K482X_ERR_NULL_ARGUMENT;
  return Run(h, [&](k482x_drawing& d) {
    // Locals take the result first, so a failure, an unknown kind or an exception while a cache is
    // made, leaves the caller's variables as they were.
    const void* made = nullptr;
    int32_t n = 0;
    const int32_t status = KindRecords(d, kind, made, n);
    if (status == K482X_OK) {
      *records = made;
      *count = n;
    }
    return status;
  });
}

// The typed views: the records of a kind whose C type is R.
template <class R>
int32_t TypedRecords(k482x_drawing* h, int32_t kind, const R** records, int32_t* count) {
  // Only records is tested here. Records gets the address of the local below and could not notice
  // that the caller's pointer is null, but it does test count itself.
  if (h != nullptr && records == nullptr) return K482X_ERR_NULL_ARGUMENT;
  const void* any = nullptr;
  const int32_t status = Records(h, kind, &any, count);
  // The cast is right only if R is the C type of the kind passed along. Nothing verifies the pair,
  // so each typed view below must name matching ones.
  if (status == K482X_OK) *records = static_cast<const R*>(any);
  return status;
}

// A text of the model in a string the handle keeps, pointed to by the C struct.
void HandOut(std::string& slot, std::u16string_view text, const char*& out, int32_t& length) {
  // The slot is reused, so a pointer from an earlier call that used the same slot is no longer
  // valid after this.
  slot.clear();
  k482::AppendUtf8(text, slot);
  out = slot.c_str();
  // Measured up to the first NUL and not taken from the slot's size, so the length agrees with
  // what a C caller sees when it reads the string to its end.
  length = static_cast<int32_t>(std::strlen(out));
}

// The number of entities an adder call added: 0 tells that it refused its input.
template <class Add>
int32_t RunAdder(k482x_drawing* h, Add add) noexcept {
  // The model's adders give no result that is used here, so success is read off the entity count:
  // 12 before and 13 after is K482X_OK, 12 and 12 is K482X_NOT_ADDED.
  return RunChanging(h, [&](k482x_drawing& d) {
    const int32_t before = d.drw.EntN;
    add(d.drw);
    return d.drw.EntN != before ? K482X_OK : K482X_NOT_ADDED;
  });
}

// An adder with the given attributes, or the working ones when at is NULL.
template <class WithWorking, class WithGiven>
int32_t RunAdder(k482x_drawing* h, const k482x_attr* at, WithWorking working, WithGiven given) {
  // Takes two callables because the model has two overloads of each adder, with and without
  // attributes. This overload picks one, and the other RunAdder does the counting and raises the
  // generation.
  return RunAdder(h, [&](TDrawData& drw) {
    if (at == nullptr) {
      working(drw);
    } else {
      // The attributes are copied before the adder sees them, so the model keeps no pointer to the
      // caller's struct.
      given(drw, FromC(*at));
    }
  });
}

// The names receiver of k482x_read_names: each name in UTF-8 to the caller's function.
class TCallbackNames final : public k482::TNameReceiver {
 public:
  // Receives the names while the file is being read and passes them on at once. The receiver must
  // not be null; k482x_read_names refuses that beforehand.
  TCallbackNames(k482x_name_fn receiver, void* user) : receiver_(receiver), user_(user) {}
  void TextName(std::u16string_view st) override { Pass(K482X_KIND_TEXT, st); }
  void BlockName(std::u16string_view nam) override { Pass(K482X_KIND_BLOCK, nam); }
  // Tells a stop asked for by the caller from a receiver that failed in some other way, since the
  // reader reports both with the same result.
  bool stopped() const { return stopped_; }

 private:
  struct TStop {};  // ends the reading; the reader reports a failed receiver
  void Pass(int32_t kind, std::u16string_view name) {
    // One buffer serves all names, so the text pointer given to the callback holds only until the
    // callback returns; a caller who needs the name later has to copy it.
    name_.clear();
    k482::AppendUtf8(name, name_);
    // Zero goes on with the reading, any other value stops it.
    if (receiver_(user_, kind, name_.c_str(), static_cast<int32_t>(name_.size())) != 0) {
      // Set before the throw, because the exception itself does not get back to k482x_read_names;
      // this flag is the only trace of the reason.
      stopped_ = true;
      throw TStop{};
    }
  }
  k482x_name_fn receiver_;
  void* user_;
  std::string name_;
  bool stopped_ = false;
};

// The poll of the walks: the caller's function, or the Esc key without one.
class TCallbackPoll final : public k482::TEscPoll {
 public:
  // A null poll function is allowed and switches to the Esc key.
  TCallbackPoll(k482x_poll_fn poll, void* user) : poll_(poll), user_(user) {}
  bool Pressed() override {
    const bool pressed = poll_ != nullptr ? poll_(user_) != 0 : k482::EscPressed();
    // Sticky: once a poll has said yes, the walk counts as cancelled even if a later poll says no.
    // RunWalk reads this afterwards to choose the status.
    cancelled_ = cancelled_ || pressed;
    return pressed;
  }
  bool cancelled() const { return cancelled_; }

 private:
  k482x_poll_fn poll_;
  void* user_;
  bool cancelled_ = false;
};

// The switch has no default, so a compiler that checks enumerations can point out a result added
// later. Until it is given a case, it ends in the internal error below.
int32_t ReadStatus(k482::TReadResult result) {
  switch (result) {
    case k482::TReadResult::Read:
      return K482X_OK;
    case k482::TReadResult::CannotRead:
      return K482X_ERR_CANNOT_READ;
    case k482::TReadResult::OutOfMemory:
      return K482X_ERR_NO_MEMORY;
    case k482::TReadResult::ReceiverFailed:
      // Leaves the switch for the internal error. The one harmless cause, a stop by the caller, is
      // filtered out by k482x_read_names before it gets here.
      break;
  }
  return K482X_ERR_INTERNAL;
}

// A setter: it writes no command and adds no entity.
template <class Call>
int32_t RunSetter(k482x_drawing* h, Call call) noexcept {
  // Neither the generation nor commandsValid is touched, so records and command lines handed out
  // earlier stay usable. A call that changes entities belongs in RunChanging or RunAdder, one that
  // writes commands in RunWriter.
  return Run(h, [&](k482x_drawing& d) {
    call(d.drw);
    return K482X_OK;
  });
}

// Walks read the entities and write commands, so the UTF-8 command copy is dropped while the
// record caches are kept.
template <class Walk>
int32_t RunWalk(k482x_drawing* h, k482x_poll_fn poll, void* user, Walk walk) {
  return Run(h, [&](k482x_drawing& d) {
    d.commandsValid = false;
    // Made anew for each walk, so a cancel does not carry over to the next one.
    TCallbackPoll esc(poll, user);
    walk(d.drw, esc);
    // A cancel is not an error. Nothing is taken back here, so lines written before it are not
    // removed by this function.
    return esc.cancelled() ? K482X_CANCELLED : K482X_OK;
  });
}

}  // namespace

extern "C" {

// --- library -----------------------------------------------------------------------

const char* k482x_version(void) {
  return k482::kVersion;
}

// Answers with string literals, which last as long as the library is loaded and must not be freed.
// A number that is not a known status also gets a text, so the result is never null.
const char* k482x_status_text(int32_t status) {
  switch (status) {
    case K482X_OK:
      return "done";
    case K482X_NOT_ADDED:
      return "degenerate input: nothing added";
    case K482X_CANCELLED:
      return "the walk was cancelled";
    case K482X_STOPPED:
      return "the names receiver stopped the reading";
    case K482X_ERR_NULL_HANDLE:
      return "null handle";
    case K482X_ERR_NULL_ARGUMENT:
      return "null argument";
    case K482X_ERR_RANGE:
      return "index out of range";
    case K482X_ERR_BUFFER_TOO_SMALL:
      return "buffer too small";
    case K482X_ERR_NO_MEMORY:
      return "out of memory";
    case K482X_ERR_CANNOT_READ:
      return "cannot read the file";
    case K482X_ERR_CANNOT_WRITE:
      return "cannot write the file";
    case K482X_ERR_BAD_KIND:
      return "unknown entity kind";
    case K482X_ERR_INTERNAL:
      return "internal failure";
    default:
      return "unknown status";
  }
}

// Kinds and the K482X_STRUCT_ ids share one number space, which is why one function can serve
// both. A caller in another language can compare these sizes with those of its own declarations.
// k482x_copy_records divides by the result, so every kind that KindRecords accepts must have a
// size here.
size_t k482x_struct_size(int32_t id) {
  switch (id) {
    case K482X_KIND_LINE:
      return sizeof(k482x_line);
    case K482X_KIND_CIRCLE:
      return sizeof(k482x_circle);
    case K482X_KIND_ARC:
      return sizeof(k482x_arc);
    case K482X_KIND_TEXT:
      return sizeof(k482x_text);
    case K482X_KIND_POINT:
      return sizeof(k482x_point);
    case K482X_KIND_MARK:
      return sizeof(k482x_mark);
    case K482X_KIND_DIM:
      return sizeof(k482x_dim);
    case K482X_KIND_BLOCK:
      return sizeof(k482x_block);
    case K482X_KIND_SOLID2:
      return sizeof(k482x_solid2);
    case K482X_KIND_SOLID3:
      return sizeof(k482x_solid3);
    case K482X_KIND_SOLID4:
      return sizeof(k482x_solid4);
    case K482X_KIND_SOLID_C:
    case K482X_KIND_SOLID_E:
      return sizeof(k482x_solid_c);
    case K482X_KIND_SOLID_O:
    case K482X_KIND_SOLID_G:
      return sizeof(k482x_solid_d);
    case K482X_STRUCT_ATTR:
      return sizeof(k482x_attr);
    case K482X_STRUCT_ENTITY_REF:
      return sizeof(k482x_entity_ref);
    case K482X_STRUCT_TEXT_TYPE:
      return sizeof(k482x_text_type);
    case K482X_STRUCT_HEADER:
      return sizeof(k482x_header);
    case K482X_STRUCT_CURRENT:
      return sizeof(k482x_current);
    case K482X_STRUCT_IND_POINT:
      return sizeof(k482x_ind_point);
    case K482X_STRUCT_LAYER:
      return sizeof(k482x_layer_info);
    default:
      // Zero marks an unknown id; no struct has that size.
      return 0;
  }
}

// Takes no handle and so does not go through Run; it has its own try block. It can be called
// twice: first with a null buffer and size 0 to learn the length, then with a buffer of length + 1
// bytes.
int32_t k482x_program_path(char* buffer, size_t size, size_t* length) {
  if (buffer == nullptr && size > 0) return K482X_ERR_NULL_ARGUMENT;
  try {
    const std::string path = k482::Utf16ToUtf8(k482::platform::ProgramPath());
    if (path.empty()) return K482X_ERR_CANNOT_READ;
    // Set before the room is checked, so that the caller learns the needed length from the very
    // call that fails.
    if (length != nullptr) *length = path.size();
    // Equal sizes are too small as well, because the NUL needs a byte: a path of 20 bytes fits
    // into 21 but not into 20. Nothing is written to the buffer in that case.
    if (size <= path.size()) return K482X_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return K482X_OK;
  } catch (...) {
    return StatusOfException();
  }
}

// --- life cycle and files --------------------------------------------------------------

k482x_drawing* k482x_create(void) {
  // Without a handle there is nowhere to keep a status, so every failure, memory or otherwise,
  // comes out as NULL.
  try {
    return new k482x_drawing;
  } catch (...) {
    return nullptr;
  }
}

void k482x_free(k482x_drawing* drawing) {
  // Deleting NULL does nothing, so a failed k482x_create may be passed here. All pointers obtained
  // from the handle end with this call.
  delete drawing;
}

int32_t k482x_clear(k482x_drawing* drawing) {
  // Emptying the model affects both kinds of copies: the generation makes the record caches stale,
  // and the flag below does the same for the command lines.
  return RunChanging(drawing, [](k482x_drawing& d) {
    d.commandsValid = false;
    d.drw.DataInit();
    return K482X_OK;
  });
}

int32_t k482x_read(k482x_drawing* drawing, const char* path) {
  if (drawing != nullptr && path == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return RunChanging(drawing, [&](k482x_drawing& d) {
    // The generation has gone up even if the file cannot be read, so records requested afterwards
    // are made from whatever the model then holds.
    return ReadStatus(d.drw.OpenTempFileResult(k482::Utf8ToUtf16(path)));
  });
}

int32_t k482x_read_names(k482x_drawing* drawing, const char* path, k482x_name_fn receiver,
                         void* user) {
  if (drawing != nullptr && (path == nullptr || receiver == nullptr)) {
    return K482X_ERR_NULL_ARGUMENT;
  }
  // Run and not RunChanging: the names go to the callback, and the record caches made before are
  // kept as valid.
  return Run(drawing, [&](k482x_drawing& d) {
    TCallbackNames names(receiver, user);
    const k482::TReadResult result = d.drw.ReadTempNamesResult(k482::Utf8ToUtf16(path), names);
    // Has to come before ReadStatus, which turns every failed receiver into an internal error.
    // Only a failure without the caller's stop may reach it.
    if (result == k482::TReadResult::ReceiverFailed && names.stopped()) return K482X_STOPPED;
    return ReadStatus(result);
  });
}

int32_t k482x_save(k482x_drawing* drawing, const char* path) {
  if (drawing != nullptr && path == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    // The model reports success or failure alone, so all reasons for a failed save share one
    // status; running out of memory is kept apart because it arrives as an exception.
    return d.drw.SaveTempFile(k482::Utf8ToUtf16(path)) ? K482X_OK : K482X_ERR_CANNOT_WRITE;
  });
}

// --- header values, current attributes, tables ----------------------------------------

int32_t k482x_get_header(k482x_drawing* drawing, k482x_header* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const TDrawData& m = d.drw;
    // Filled as a zeroed local and copied out last, so an exception in HandOut leaves the caller's
    // struct unchanged.
    k482x_header v{};
    // The name points into the handle and holds until the next k482x_get_header on the same
    // drawing.
    HandOut(d.fileName, m.ZumenFile, v.file_name, v.file_name_len);
    v.moji_code = m.MojiCode ? 1 : 0;
    v.zusun = m.Zusun ? 1 : 0;
    v.width_lines = m.WidF ? 1 : 0;
    v.ipoint_count = m.IPointN;
    v.jikukaku = m.Jikukaku;
    // The bound is the length of the model's array, so the array in the C struct must be at least
    // as long. The same goes for text_types below.
    for (size_t i = 0; i < m.LGrpScale.size(); ++i) v.lgrp_scale[i] = m.LGrpScale[i];
    v.zumen_xsize = m.ZumenXsize;
    v.zumen_ysize = m.ZumenYsize;
    v.area_x1 = m.AreaX1;
    v.area_y1 = m.AreaY1;
    v.area_x2 = m.AreaX2;
    v.area_y2 = m.AreaY2;
    for (size_t i = 0; i < m.Mojisyu.size(); ++i) {
      // The last member has no counterpart in the model and is given as 0; k482x_set_header
      // ignores it on the way back.
      v.text_types[i] = {m.Mojisyu[i].w, m.Mojisyu[i].h, m.Mojisyu[i].d, m.Mojisyu[i].col, 0};
    }
    *out = v;
    return K482X_OK;
  });
}

int32_t k482x_set_header(k482x_drawing* drawing, const k482x_header* values) {
  if (drawing != nullptr && values == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    // The file name and the count of indicated points are not taken over, though the struct has
    // them: those two are for reading only. A struct from k482x_get_header can be altered and
    // passed back without regard to them.
    TDrawData& m = d.drw;
    // Any value other than zero counts as true, while k482x_get_header always gives back 0 or 1.
    m.MojiCode = values->moji_code != 0;
    m.Zusun = values->zusun != 0;
    m.WidF = values->width_lines != 0;
    m.Jikukaku = values->jikukaku;
    for (size_t i = 0; i < m.LGrpScale.size(); ++i) m.LGrpScale[i] = values->lgrp_scale[i];
    m.ZumenXsize = values->zumen_xsize;
    m.ZumenYsize = values->zumen_ysize;
    m.AreaX1 = values->area_x1;
    m.AreaY1 = values->area_y1;
    m.AreaX2 = values->area_x2;
    m.AreaY2 = values->area_y2;
    for (size_t i = 0; i < m.Mojisyu.size(); ++i) {
      const k482x_text_type& t = values->text_types[i];
      m.Mojisyu[i] = {t.w, t.h, t.d, t.col};
    }
    return K482X_OK;
  });
}

int32_t k482x_get_current(k482x_drawing* drawing, k482x_current* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const TDrawData& m = d.drw;
    k482x_current v{};
    // Points into curFont. Passing the struct straight back to k482x_set_current works, since that
    // function reads the slot and does not write to it.
    HandOut(d.curFont, m.CurFont, v.font, v.font_len);
    v.lgrp = m.CurLGrp;
    v.lay = m.CurLay;
    v.col = m.CurCol;
    v.ltp = m.CurLtp;
    v.wid = m.CurWid;
    v.mjs = m.CurMjs;
    v.mjs_w = m.CurMjsW;
    v.mjs_h = m.CurMjsH;
    v.mjs_d = m.CurMjsD;
    v.mjs_c = m.CurMjsC;
    *out = v;
    return K482X_OK;
  });
}

int32_t k482x_set_current(k482x_drawing* drawing, const k482x_current* values) {
  if (drawing != nullptr && values == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    // A null font keeps the current one, so the other values can be set alone. The font is read up
    // to its NUL and font_len is not consulted.
    TDrawData& m = d.drw;
    // The font first: it alone may run out of memory, and then nothing is set.
    if (values->font != nullptr) m.CurFont = k482::Utf8ToUtf16(values->font);
    m.CurLGrp = values->lgrp;
    m.CurLay = values->lay;
    m.CurCol = values->col;
    m.CurLtp = values->ltp;
    m.CurWid = values->wid;
    m.CurMjs = values->mjs;
    m.CurMjsW = values->mjs_w;
    m.CurMjsH = values->mjs_h;
    m.CurMjsD = values->mjs_d;
    m.CurMjsC = values->mjs_c;
    return K482X_OK;
  });
}

int32_t k482x_get_rgb_table(k482x_drawing* drawing, const int32_t** values, int32_t* count) {
  if (drawing != nullptr && (values == nullptr || count == nullptr)) {
    return K482X_ERR_NULL_ARGUMENT;
  }
  // Points at the model's own table, so the caller sees later changes to it without asking again.
  return Run(drawing, [&](k482x_drawing& d) {
    *values = d.drw.RGB.data();
    *count = static_cast<int32_t>(d.drw.RGB.size());
    return K482X_OK;
  });
}

int32_t k482x_get_ind_point(k482x_drawing* drawing, int32_t no, k482x_ind_point* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    // The negative case is decided before the cast; the comparison after it then needs only the
    // upper bound. With 3 points, 0 to 2 are accepted.
    if (no < 0 || static_cast<size_t>(no) >= d.drw.IPoints.size()) return K482X_ERR_RANGE;
    const k482::TIndPoint& p = d.drw.IPoints[static_cast<size_t>(no)];
    *out = {p.flg ? 1 : 0, p.sta, p.x, p.y};
    return K482X_OK;
  });
}

int32_t k482x_get_layer_group(k482x_drawing* drawing, int32_t lgrp, k482x_layer_info* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const TDrawData& m = d.drw;
    const size_t i = static_cast<size_t>(lgrp);
    // Three lengths are checked because the index is used on three containers: the handle's slot
    // and the model's names and states. A negative lgrp has already become a huge i above, which
    // does no harm as it is refused first.
    if (lgrp < 0 || i >= d.lgrpNames.size() || i >= m.LGrpStat.size() || i >= m.LGrpName.size()) {
      return K482X_ERR_RANGE;
    }
    k482x_layer_info v{};
    HandOut(d.lgrpNames[i], m.LGrpName[i], v.name, v.name_len);
    v.state = m.LGrpStat[i];
    *out = v;
    return K482X_OK;
  });
}

int32_t k482x_get_layer(k482x_drawing* drawing, int32_t lgrp, int32_t lay, k482x_layer_info* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const TDrawData& m = d.drw;
    // Each number is checked by itself and not only the combined index: group 0 with layer 16
    // would otherwise give 16 and quietly name layer 0 of group 1.
    if (lgrp < 0 || lgrp > 15 || lay < 0 || lay > 15) return K482X_ERR_RANGE;
    // Group 3, layer 5 gives 53. The greatest index is 15 * 16 + 15 = 255, the last of the 256
    // slots in layNames.
    const size_t i = static_cast<size_t>(lgrp * 16 + lay);
    if (i >= m.LayStat.size() || i >= m.LayName.size()) return K482X_ERR_RANGE;
    k482x_layer_info v{};
    HandOut(d.layNames[i], m.LayName[i], v.name, v.name_len);
    v.state = m.LayStat[i];
    *out = v;
    return K482X_OK;
  });
}

// --- entities ------------------------------------------------------------------------

int32_t k482x_count(k482x_drawing* drawing, int32_t kind, int32_t* count) {
  if (drawing != nullptr && count == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const TDrawData& m = d.drw;
    // The position in this array is the kind number, with the total of all entities at 0. The
    // order must follow the K482X_KIND_ values, and a new last kind must also replace SOLID_G in
    // the test below.
    const int32_t counts[] = {m.EntN,     m.EntLineN, m.EntCircN, m.EntArcN,
                              m.EntTextN, m.EntPntN,  m.EntMarkN, m.EntDimN,
                              m.EntBlkN,  m.EntSld2N, m.EntSld3N, m.EntSld4N,
                              m.EntSldCN, m.EntSldEN, m.EntSldON, m.EntSldGN};
    // Zero is valid here as the total, whereas KindRecords has no case for it.
    if (kind < 0 || kind > K482X_KIND_SOLID_G) return K482X_ERR_BAD_KIND;
    *count = counts[kind];
    return K482X_OK;
  });
}

int32_t k482x_entity_index(k482x_drawing* drawing, const k482x_entity_ref** refs, int32_t* count) {
  if (drawing != nullptr && (refs == nullptr || count == nullptr)) return K482X_ERR_NULL_ARGUMENT;
  // The entries are shown in place, by way of the layout asserted at the top, so the pointer has
  // the short life of the model's array: the next added entity may move it.
  return Run(drawing, [&](k482x_drawing& d) {
    *refs = reinterpret_cast<const k482x_entity_ref*>(d.drw.EntNo.data());
    *count = static_cast<int32_t>(UsedCount(d.drw.EntNo, d.drw.EntN));
    return K482X_OK;
  });
}

int32_t k482x_records(k482x_drawing* drawing, int32_t kind, const void** records, int32_t* count) {
  return Records(drawing, kind, records, count);
}

int32_t k482x_copy_records(k482x_drawing* drawing, int32_t kind, int32_t first, int32_t count,
                           void* buffer, size_t buffer_size) {
  // Copying zero records needs no buffer, so null is accepted for it.
  if (drawing != nullptr && buffer == nullptr && count > 0) return K482X_ERR_NULL_ARGUMENT;
  const void* records = nullptr;
  int32_t available = 0;
  // For the kinds with texts this may first make the cache, so even a small copy can cost a
  // conversion of all the records of that kind.
  const int32_t status = Records(drawing, kind, &records, &available);
  if (status != K482X_OK) return status;
  // Compared by subtraction, since first + count could overflow. Of 10 records, first 8 with count
  // 3 is refused because 3 > 2; first 10 with count 0 is a valid empty range.
  if (first < 0 || count < 0 || first > available || count > available - first) {
    return K482X_ERR_RANGE;
  }
  const size_t size = k482x_struct_size(kind);
  // A division instead of a product, which might overflow. A buffer of 100 bytes for records of 48
  // holds 2, so a count of 3 is refused. The size cannot be zero here, as Records has accepted the
  // kind.
  if (buffer_size / size < static_cast<size_t>(count)) return K482X_ERR_BUFFER_TOO_SMALL;
  // With nothing to copy both pointers may be null, which memcpy does not permit even for a length
  // of zero.
  if (count > 0) {
    // The records are copied, the texts they refer to are not: the pointers in copied texts,
    // dimensions and blocks still lead into the handle's cache and go stale together with it.
    std::memcpy(buffer, static_cast<const char*>(records) + size * static_cast<size_t>(first),
                size * static_cast<size_t>(count));
  }
  return K482X_OK;
}

int32_t k482x_lines(k482x_drawing* drawing, const k482x_line** records, int32_t* count) {
  // In each of these views the kind and the type of records have to belong together; the compiler
  // accepts a wrong pair, because the pointer comes through void.
  return TypedRecords(drawing, K482X_KIND_LINE, records, count);
}
int32_t k482x_circles(k482x_drawing* drawing, const k482x_circle** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_CIRCLE, records, count);
}
int32_t k482x_arcs(k482x_drawing* drawing, const k482x_arc** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_ARC, records, count);
}
int32_t k482x_texts(k482x_drawing* drawing, const k482x_text** records, int32_t* count) {
  // These records come from a cache. They and their strings stay in place until a request for
  // texts that follows a change of the entities.
  return TypedRecords(drawing, K482X_KIND_TEXT, records, count);
}
int32_t k482x_points(k482x_drawing* drawing, const k482x_point** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_POINT, records, count);
}
int32_t k482x_marks(k482x_drawing* drawing, const k482x_mark** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_MARK, records, count);
}
int32_t k482x_dims(k482x_drawing* drawing, const k482x_dim** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_DIM, records, count);
}
int32_t k482x_blocks(k482x_drawing* drawing, const k482x_block** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_BLOCK, records, count);
}
int32_t k482x_solids2(k482x_drawing* drawing, const k482x_solid2** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID2, records, count);
}
int32_t k482x_solids3(k482x_drawing* drawing, const k482x_solid3** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID3, records, count);
}
int32_t k482x_solids4(k482x_drawing* drawing, const k482x_solid4** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID4, records, count);
}
int32_t k482x_solids_c(k482x_drawing* drawing, const k482x_solid_c** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID_C, records, count);
}
int32_t k482x_solids_e(k482x_drawing* drawing, const k482x_solid_c** records, int32_t* count) {
  // The same C type as k482x_solids_c but another array of the model, so the kind is all that
  // keeps the two apart.
  return TypedRecords(drawing, K482X_KIND_SOLID_E, records, count);
}
int32_t k482x_solids_o(k482x_drawing* drawing, const k482x_solid_d** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID_O, records, count);
}
int32_t k482x_solids_g(k482x_drawing* drawing, const k482x_solid_d** records, int32_t* count) {
  return TypedRecords(drawing, K482X_KIND_SOLID_G, records, count);
}

// --- command buffer ------------------------------------------------------------------

int32_t k482x_command_count(k482x_drawing* drawing, int32_t* count) {
  if (drawing != nullptr && count == nullptr) return K482X_ERR_NULL_ARGUMENT;
  // Counts without converting anything, so a caller may ask for it after each command at little
  // cost.
  return Run(drawing, [&](k482x_drawing& d) {
    *count = static_cast<int32_t>(UsedCount(d.drw.t_Mem, d.drw.t_MemN));
    return K482X_OK;
  });
}

int32_t k482x_command_at(k482x_drawing* drawing, int32_t i, const char** line, int32_t* length) {
  if (drawing != nullptr && line == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    const size_t n = UsedCount(d.drw.t_Mem, d.drw.t_MemN);
    // Checked against the model's buffer and before the conversion, so an index out of range costs
    // nothing.
    if (i < 0 || static_cast<size_t>(i) >= n) return K482X_ERR_RANGE;
    // The first request converts the whole buffer, and reading the lines one after another then
    // converts each of them once. Mixing single writes with single reads makes every read convert
    // everything again.
    if (!d.commandsValid) {
      d.commands.clear();
      d.commands.reserve(n);
      for (size_t k = 0; k < n; ++k) d.commands.push_back(k482::Utf16ToUtf8(d.drw.t_Mem[k]));
      // Set last: if a conversion throws, the flag stays false and the half-filled list is never
      // used.
      d.commandsValid = true;
    }
    const std::string& text = d.commands[static_cast<size_t>(i)];
    *line = text.c_str();
    // The length is optional, unlike the counts of the record functions, as the line ends with a
    // NUL and can be read without it.
    if (length != nullptr) *length = static_cast<int32_t>(text.size());
    return K482X_OK;
  });
}

int32_t k482x_pline_count(k482x_drawing* drawing, int32_t* count) {
  if (drawing != nullptr && count == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    *count = d.drw.t_PLineN;
    return K482X_OK;
  });
}

int32_t k482x_s_init(k482x_drawing* drawing) {
  // Goes through RunWriter like every call that touches the buffer, so the lines handed out by
  // k482x_command_at are converted anew afterwards.
  return RunWriter(drawing, [](TDrawData& m) { m.S_Init(); });
}

int32_t k482x_stop_exchange(k482x_drawing* drawing) {
  return RunWriter(drawing, [](TDrawData& m) { m.StopExchange(); });
}

int32_t k482x_send(k482x_drawing* drawing, const char* line) {
  // The text is converted to a temporary string that lives just for this call.
  return RunWriterText(drawing, line, [](TDrawData& m, const std::u16string& s) { m.SendMem(s); });
}

int32_t k482x_comment(k482x_drawing* drawing, const char* text) {
  return RunWriterText(drawing, text,
                       [](TDrawData& m, const std::u16string& s) { m.S_Comment(s); });
}

// --- attribute commands ----------------------------------------------------------------

int32_t k482x_s_area(k482x_drawing* drawing) {
  // This and the following commands only forward their values, unchecked by this layer. Numbers
  // are captured by value, and each call counts as a write to the buffer even if the model decides
  // that no line is needed.
  return RunWriter(drawing, [](TDrawData& m) { m.S_Area(); });
}
int32_t k482x_s_lgrp(k482x_drawing* drawing, int32_t lgrp) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_LGrp(lgrp); });
}
int32_t k482x_s_lay(k482x_drawing* drawing, int32_t lay) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Lay(lay); });
}
int32_t k482x_s_col(k482x_drawing* drawing, int32_t col, int32_t mode) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Col(col, mode); });
}
int32_t k482x_s_ltp(k482x_drawing* drawing, int32_t ltp, int32_t mode) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Ltp(ltp, mode); });
}
int32_t k482x_s_wid(k482x_drawing* drawing, int32_t wid) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Wid(wid); });
}
int32_t k482x_s_mjs(k482x_drawing* drawing, int32_t mjs, double mw, double mh, double md,
                    int32_t col, int32_t mode) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Mjs(mjs, mw, mh, md, col, mode); });
}
int32_t k482x_s_mbs(k482x_drawing* drawing, int32_t mbs) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Mbs(mbs); });
}
int32_t k482x_s_font(k482x_drawing* drawing, const char* font) {
  return RunWriterText(drawing, font, [](TDrawData& m, const std::u16string& s) { m.S_Font(s); });
}
int32_t k482x_s_pcol(k482x_drawing* drawing, int32_t col, int32_t mode) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_PCol(col, mode); });
}
int32_t k482x_s_scol(k482x_drawing* drawing, int32_t rgb) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SCol(rgb); });
}
int32_t k482x_s_scol_rgb(k482x_drawing* drawing, int32_t r, int32_t g, int32_t b) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SColRGB(r, g, b); });
}
int32_t k482x_s_attr(k482x_drawing* drawing, int32_t bits) {
  // The overload with a single value; k482x_s_attr5 below reaches the one with five. C has no
  // overloading, hence the two names.
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Attr(bits); });
}
int32_t k482x_s_attr5(k482x_drawing* drawing, int32_t at1, int32_t at2, int32_t at3, int32_t at4,
                      int32_t at5) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Attr(at1, at2, at3, at4, at5); });
}

// --- entity commands -------------------------------------------------------------------

int32_t k482x_s_line(k482x_drawing* drawing, double x1, double y1, double x2, double y2) {
  // The entity commands write to the command buffer and leave the model's entities alone, so
  // record pointers remain valid across them. To add an entity to the model, use k482x_a_line and
  // its kin.
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Line(x1, y1, x2, y2); });
}
int32_t k482x_s_pline_start(k482x_drawing* drawing) {
  return RunWriter(drawing, [](TDrawData& m) { m.S_PLineStart(); });
}
int32_t k482x_s_pline_end(k482x_drawing* drawing) {
  return RunWriter(drawing, [](TDrawData& m) { m.S_PLineEnd(); });
}
int32_t k482x_s_pline_set(k482x_drawing* drawing, double x1, double y1, double x2, double y2) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_PLineSet(x1, y1, x2, y2); });
}
int32_t k482x_s_pline(k482x_drawing* drawing) {
  return RunWriter(drawing, [](TDrawData& m) { m.S_PLine(); });
}
int32_t k482x_s_pline_reset(k482x_drawing* drawing) {
  return RunWriter(drawing, [](TDrawData& m) { m.S_PLineReset(); });
}
int32_t k482x_s_ten(k482x_drawing* drawing, double x, double y) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Ten(x, y); });
}
int32_t k482x_s_mark(k482x_drawing* drawing, double x, double y, double bai, double ang,
                     int32_t cod) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Mark(x, y, bai, ang, cod); });
}
int32_t k482x_s_circle(k482x_drawing* drawing, double x, double y, double r) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Circle(x, y, r); });
}
int32_t k482x_s_arc(k482x_drawing* drawing, double x, double y, double r, double sa, double ea,
                    double h, double ka) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Arc(x, y, r, sa, ea, h, ka); });
}
int32_t k482x_s_text(k482x_drawing* drawing, int32_t no, double x1, double y1, double x2, double y2,
                     const char* text) {
  // The numbers are captured by copy, while the converted text arrives as an argument from
  // RunWriterText, which has already refused a null one.
  return RunWriterText(drawing, text, [=](TDrawData& m, const std::u16string& s) {
    m.S_Text(no, x1, y1, x2, y2, s);
  });
}
int32_t k482x_s_dim(k482x_drawing* drawing, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, const char* text) {
  return RunWriterText(drawing, text, [=](TDrawData& m, const std::u16string& s) {
    m.S_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, s);
  });
}
int32_t k482x_s_solid2(k482x_drawing* drawing, double x1, double y1, double x2, double y2) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Solid2(x1, y1, x2, y2); });
}
int32_t k482x_s_solid3(k482x_drawing* drawing, double x1, double y1, double x2, double y2,
                       double x3, double y3) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Solid3(x1, y1, x2, y2, x3, y3); });
}
int32_t k482x_s_solid4(k482x_drawing* drawing, double x1, double y1, double x2, double y2,
                       double x3, double y3, double x4, double y4) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_Solid4(x1, y1, x2, y2, x3, y3, x4, y4); });
}
int32_t k482x_s_solid_c(k482x_drawing* drawing, double x, double y, double r, double h, double ka,
                        double sa, double da, int32_t cod) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SolidC(x, y, r, h, ka, sa, da, cod); });
}
int32_t k482x_s_solid_d(k482x_drawing* drawing, double x, double y, double r, double h, double ka,
                        double sa, double da, int32_t cod) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SolidD(x, y, r, h, ka, sa, da, cod); });
}
int32_t k482x_s_solid_o(k482x_drawing* drawing, double x, double y, double r, double h, double ka,
                        double sa, double da, double ri) {
  // The last value is a double here, where the calls for solid_c and solid_d take an integer; the
  // two pairs are not interchangeable.
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SolidO(x, y, r, h, ka, sa, da, ri); });
}
int32_t k482x_s_solid_g(k482x_drawing* drawing, double x, double y, double r, double h, double ka,
                        double sa, double da, double ri) {
  return RunWriter(drawing, [=](TDrawData& m) { m.S_SolidG(x, y, r, h, ka, sa, da, ri); });
}

// --- re-emitting walks -----------------------------------------------------------------

int32_t k482x_s_ent_all(k482x_drawing* drawing, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
                        int32_t wid, int32_t tcol, int32_t mbs, int32_t scol, k482x_poll_fn poll,
                        void* user) {
  // The selection values pass through unchanged. The poll object is made by RunWalk, so the walk
  // sees one interface whether the caller gave a function or not.
  return RunWalk(drawing, poll, user, [=](TDrawData& m, k482::TEscPoll& esc) {
    m.S_EntAll(esc, lgrp, lay, col, ltp, wid, tcol, mbs, scol);
  });
}

int32_t k482x_s_ent_allp(k482x_drawing* drawing, int32_t lgrp, int32_t lay, int32_t col,
                         int32_t ltp, int32_t wid, int32_t tcol, int32_t mbs, int32_t scol,
                         k482x_poll_fn poll, void* user) {
  // Differs from k482x_s_ent_all in grouping the lines of a polyline by their curve number, where
  // the other writes the same entities without regrouping.
  return RunWalk(drawing, poll, user, [=](TDrawData& m, k482::TEscPoll& esc) {
    m.S_EntAllp(esc, lgrp, lay, col, ltp, wid, tcol, mbs, scol);
  });
}

// --- attribute setters ------------------------------------------------------------------

int32_t k482x_a_lgrp(k482x_drawing* drawing, int32_t lgrp) {
  // Setters prepare the working attributes, which an adder uses when it is given no attributes of
  // its own. They change no entity that exists already.
  return RunSetter(drawing, [=](TDrawData& m) { m.A_LGrp(lgrp); });
}
int32_t k482x_a_lay(k482x_drawing* drawing, int32_t lay) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Lay(lay); });
}
int32_t k482x_a_col(k482x_drawing* drawing, int32_t col, int32_t mode) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Col(col, mode); });
}
int32_t k482x_a_ltp(k482x_drawing* drawing, int32_t ltp, int32_t mode) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Ltp(ltp, mode); });
}
int32_t k482x_a_wid(k482x_drawing* drawing, int32_t wid) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Wid(wid); });
}
int32_t k482x_a_mjs(k482x_drawing* drawing, int32_t mjs, double mw, double mh, double md,
                    int32_t col, int32_t mode) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Mjs(mjs, mw, mh, md, col, mode); });
}
int32_t k482x_a_mbs(k482x_drawing* drawing, int32_t mbs) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Mbs(mbs); });
}
int32_t k482x_a_font(k482x_drawing* drawing, const char* font) {
  // Tested here because RunSetter, unlike RunWriterText, knows nothing of texts.
  if (drawing != nullptr && font == nullptr) return K482X_ERR_NULL_ARGUMENT;
  // The lambda captures the pointer and not the text. That is enough, as it runs before this
  // function returns.
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Font(k482::Utf8ToUtf16(font)); });
}
int32_t k482x_a_pcol(k482x_drawing* drawing, int32_t col, int32_t mode) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_PCol(col, mode); });
}
int32_t k482x_a_scol(k482x_drawing* drawing, int32_t rgb) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_SCol(rgb); });
}
int32_t k482x_a_scol_rgb(k482x_drawing* drawing, int32_t r, int32_t g, int32_t b) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_SColRGB(r, g, b); });
}
int32_t k482x_a_attr(k482x_drawing* drawing, int32_t bits) {
  return RunSetter(drawing, [=](TDrawData& m) { m.A_Attr(bits); });
}

int32_t k482x_get_working_attr(k482x_drawing* drawing, k482x_attr* out) {
  if (drawing != nullptr && out == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    // Filled by the model through the reference in the next call; it shows what an adder without
    // attributes would start from.
    k482::TEntAttr at;
    d.drw.SetEntAttr(at);
    *out = ToC(at);
    return K482X_OK;
  });
}

int32_t k482x_get_display_colors(k482x_drawing* drawing, int32_t* col, int32_t* scol) {
  // Both outputs are optional, so a caller can ask for one colour alone and no null argument is
  // reported.
  return Run(drawing, [&](k482x_drawing& d) {
    if (col != nullptr) *col = d.drw.aCol;
    if (scol != nullptr) *scol = d.drw.aSCol;
    return K482X_OK;
  });
}

int32_t k482x_get_color_disp(k482x_drawing* drawing, int32_t col, int32_t* rgb) {
  if (drawing != nullptr && rgb == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return Run(drawing, [&](k482x_drawing& d) {
    *rgb = d.drw.GetColorDisp(col);
    return K482X_OK;
  });
}

// --- entity adders -------------------------------------------------------------------------

int32_t k482x_a_line(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1, double x2,
                     double y2) {
  // The pattern of all adders: the first lambda is for a null at and uses the working attributes,
  // the second gets the caller's. Both must pass the same values in the same order, since only one
  // of them runs in a given call.
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Line(x1, y1, x2, y2); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Line(a, x1, y1, x2, y2); });
}
int32_t k482x_a_ten(k482x_drawing* drawing, const k482x_attr* at, double x, double y) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Ten(x, y); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Ten(a, x, y); });
}
int32_t k482x_a_mark(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double bai,
                     double ang, int32_t cod) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Mark(x, y, bai, ang, cod); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Mark(a, x, y, bai, ang, cod); });
}
int32_t k482x_a_circle(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r) {
  // K482X_NOT_ADDED is returned if the model refused the values and its entity count stayed the
  // same; it is not an exception and leaves the handle usable.
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Circle(x, y, r); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Circle(a, x, y, r); });
}
int32_t k482x_a_arc(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r,
                    double sa, double ea, double h, double ka) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Arc(x, y, r, sa, ea, h, ka); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Arc(a, x, y, r, sa, ea, h, ka); });
}
int32_t k482x_a_text(k482x_drawing* drawing, const k482x_attr* at, int32_t no, double x1, double y1,
                     double x2, double y2, const char* text) {
  // Refused before RunAdder, so a missing text does not raise the generation and the caches stay
  // valid.
  if (drawing != nullptr && text == nullptr) return K482X_ERR_NULL_ARGUMENT;
  // The conversion sits inside the lambdas, so that running out of memory is caught; it is done
  // before the model's adder is entered.
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Text(no, x1, y1, x2, y2, k482::Utf8ToUtf16(text)); },
      [=](TDrawData& m, k482::TEntAttr a) {
        m.A_Text(a, no, x1, y1, x2, y2, k482::Utf8ToUtf16(text));
      });
}
int32_t k482x_a_dim(k482x_drawing* drawing, const k482x_attr* at, double lx1, double ly1,
                    double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                    const char* text) {
  // The text of a dimension may be empty as far as this layer is concerned, but not null.
  if (drawing != nullptr && text == nullptr) return K482X_ERR_NULL_ARGUMENT;
  return RunAdder(
      drawing, at,
      [=](TDrawData& m) {
        m.A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, k482::Utf8ToUtf16(text));
      },
      [=](TDrawData& m, k482::TEntAttr a) {
        m.A_Dim(a, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, k482::Utf8ToUtf16(text));
      });
}
int32_t k482x_a_solid2(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                       double x2, double y2) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Solid2(x1, y1, x2, y2); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Solid2(a, x1, y1, x2, y2); });
}
int32_t k482x_a_solid3(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                       double x2, double y2, double x3, double y3) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Solid3(x1, y1, x2, y2, x3, y3); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Solid3(a, x1, y1, x2, y2, x3, y3); });
}
int32_t k482x_a_solid4(k482x_drawing* drawing, const k482x_attr* at, double x1, double y1,
                       double x2, double y2, double x3, double y3, double x4, double y4) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_Solid4(x1, y1, x2, y2, x3, y3, x4, y4); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_Solid4(a, x1, y1, x2, y2, x3, y3, x4, y4); });
}
int32_t k482x_a_solid_c(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r,
                        double h, double ka, double sa, double da, int32_t cod) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_SolidC(x, y, r, h, ka, sa, da, cod); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_SolidC(a, x, y, r, h, ka, sa, da, cod); });
}
int32_t k482x_a_solid_d(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r,
                        double h, double ka, double sa, double da, int32_t cod) {
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_SolidD(x, y, r, h, ka, sa, da, cod); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_SolidD(a, x, y, r, h, ka, sa, da, cod); });
}
int32_t k482x_a_solid_o(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r,
                        double h, double ka, double sa, double da, double ri) {
  // The given attributes are passed by value as the model's type, already converted by FromC, so
  // the lambda never touches the caller's struct.
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_SolidO(x, y, r, h, ka, sa, da, ri); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_SolidO(a, x, y, r, h, ka, sa, da, ri); });
}
int32_t k482x_a_solid_g(k482x_drawing* drawing, const k482x_attr* at, double x, double y, double r,
                        double h, double ka, double sa, double da, double ri) {
  // Takes the same arguments as the adder before it; the method called is the only difference, so
  // the two are easily mixed up when one is edited.
  return RunAdder(
      drawing, at, [=](TDrawData& m) { m.A_SolidG(x, y, r, h, ka, sa, da, ri); },
      [=](TDrawData& m, k482::TEntAttr a) { m.A_SolidG(a, x, y, r, h, ka, sa, da, ri); });
}

}  // extern "C"
