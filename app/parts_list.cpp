#include "app/parts_list.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

namespace {

constexpr int32_t kTallyBlock = 500;   // the tally's array grows by this many entries
constexpr int32_t kNameBatch = 256;    // names read from a file added to the tally at once
constexpr size_t kSpecLineMax = 4096;  // code units kept of each spec-list line
constexpr int32_t kFieldSlots = 200;   // fields kept of each spec-list line
constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr std::u16string_view kVariantMark = u"\u3000\uFF08";  // ideographic space, full-width (
constexpr std::u16string_view kCountTitle = u"数量";
constexpr std::u16string_view kNameTitle = u"名前";
constexpr std::u16string_view kMissingCell = u"-";

int32_t AddCount(int32_t a, int32_t b) {
  // Counts cannot reach 2^31 in practice; wrap like 32-bit arithmetic if they did.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// text with each double quote doubled, so that a cell pastes whole into a spreadsheet.
void AppendEscaped(std::u16string& line, std::u16string_view text) {
  for (size_t quote = text.find(u'"'); quote != text.npos; quote = text.find(u'"')) {
    line.append(text.substr(0, quote + 1));  // up to and with the quote, then once more
    line.push_back(u'"');
    text.remove_prefix(quote + 1);
  }
  line.append(text);
}

void AppendTextCell(std::u16string& line, std::u16string_view text) {
  line.push_back(u'"');
  AppendEscaped(line, text);
  line.push_back(u'"');
}

// A table line, cell by cell, one tab between two cells. No cell is empty (a text
// cell has its quotes, a count its digits), so the line is empty only before its
// first cell.
class TableLine {
 public:
  TableLine() = default;
  explicit TableLine(std::u16string cells) : text_(std::move(cells)) {}

  TableLine& Text(std::u16string_view text) {
    NextCell();
    AppendTextCell(text_, text);
    return *this;
  }
  // The first cell of a variant row: the name behind the variant mark.
  TableLine& Variant(std::u16string_view name) {
    NextCell();
    text_.push_back(u'"');
    text_.append(kVariantMark);
    AppendEscaped(text_, name);
    text_.push_back(u'"');
    return *this;
  }
  // Cells that a row has no value for.
  TableLine& Missing(int32_t cells) {
    for (int32_t k = 0; k < cells; ++k) Text(kMissingCell);
    return *this;
  }
  TableLine& Count(int32_t n) {
    NextCell();
    text_ += IntToText(n);
    return *this;
  }
  std::u16string Take() { return std::move(text_); }

 private:
  void NextCell() {
    if (!text_.empty()) text_.push_back(u'\t');
  }
  std::u16string text_;
};

// Entries in use of one of the model's arrays.
template <typename Entity>
int32_t InUse(const std::vector<Entity>& entities, int32_t count) {
  return std::min(count, static_cast<int32_t>(entities.size()));
}

}  // namespace

// --- the tally -------------------------------------------------------------------

void TNameTally::Clear() {
  NList.clear();
  NListN = 0;
  index_.Clear();
  indexValid_ = true;
}

void TNameTally::Release() {
  Clear();
  NList.shrink_to_fit();
  index_.Release();
}

void TNameTally::RenumberIfSorted() {
  if (indexValid_) return;
  // SortNames moved the names; number them again as they stand now.
  index_.Clear();
  for (int32_t pos = 0; pos < NListN; ++pos) index_.Add(NList[pos].nam);
  indexValid_ = true;
}

// One more occurrence of name, which the index numbers pos.
void TNameTally::CountAt(int32_t pos, std::u16string_view name) {
  if (pos < NListN) {
    NList[pos].n = AddCount(NList[pos].n, 1);
    return;
  }
  ++NListN;
  if (NListN % kTallyBlock == 1) NList.resize(static_cast<size_t>(NListN) + kTallyBlock - 1);
  TNList& entry = NList[pos];
  entry.nam.assign(name);
  entry.n = 1;
  entry.flg = true;
}

void TNameTally::AddName(std::u16string_view name) {
  RenumberIfSorted();
  CountAt(index_.Add(name), name);
}

void TNameTally::SortNames() {
  // Unique names make every correct sort give the selection sort's order; the
  // selection sort exchanges only nam and n, so flg stays where it was.
  //
  // The sort moves small records: the first eight code units of the name packed
  // into two numbers (compared as a whole they order like the units themselves),
  // and the entry's position. Only equal packed units need the names themselves;
  // std::u16string compares unsigned code units with a proper prefix first.
  struct Item {
    uint64_t head[2];
    int32_t pos;
  };
  std::vector<Item> items(NListN);
  for (int32_t i = 0; i < NListN; ++i) {
    const std::u16string& nam = NList[i].nam;
    Item& item = items[i];
    for (size_t half = 0; half < 2; ++half) {
      uint64_t head = 0;
      for (size_t k = 4 * half; k < 4 * half + 4; ++k) {
        head = (head << 16) | (k < nam.size() ? nam[k] : 0u);
      }
      item.head[half] = head;
    }
    item.pos = i;
  }
  std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    return NList[a.pos].nam < NList[b.pos].nam;
  });
  std::vector<TNList> ordered(NListN);
  for (int32_t i = 0; i < NListN; ++i) {
    ordered[i].nam = std::move(NList[items[i].pos].nam);
    ordered[i].n = NList[items[i].pos].n;
  }
  for (int32_t i = 0; i < NListN; ++i) {
    NList[i].nam = std::move(ordered[i].nam);
    NList[i].n = ordered[i].n;
  }
  indexValid_ = false;
}

template <typename NameAt>
void TNameTally::AddAll(int32_t count, NameAt nameAt) {
  RenumberIfSorted();
  index_.AddAll(
      count, nameAt, [&](int32_t i, int32_t pos) { CountAt(pos, nameAt(i)); },
      [&](int32_t pos) {
        if (pos < NListN) TNameIndex::PrefetchAt(&NList[pos]);
      });
}

void TallyNames(TNameTally& tally, const TDrawData& drw, bool texts, bool blocks) {
  if (texts) {
    tally.AddAll(InUse(drw.EntText, drw.EntTextN),
                 [&](int32_t i) -> const std::u16string& { return drw.EntText[i].st; });
  }
  if (blocks) {
    tally.AddAll(InUse(drw.EntBlk, drw.EntBlkN),
                 [&](int32_t i) -> const std::u16string& { return drw.EntBlk[i].nam; });
  }
}

TReadResult TallyTempFile(TNameTally& tally, std::u16string_view path, bool texts, bool blocks) {
  // The names are added in batches, so that the index can fetch ahead as TallyNames
  // lets it; a name read is gone with its line, so a batch keeps a copy.
  class Receiver final : public TNameReceiver {
   public:
    Receiver(TNameTally& tally, bool texts, bool blocks)
        : tally_(tally), texts_(texts), blocks_(blocks) {}
    void TextName(std::u16string_view st) override {
      if (texts_) Take(st);
    }
    void BlockName(std::u16string_view nam) override {
      if (blocks_) Take(nam);
    }
    void Flush() {
      tally_.AddAll(names_, [this](int32_t i) {
        return std::u16string_view(chars_).substr(ends_[i], ends_[i + 1] - ends_[i]);
      });
      chars_.clear();
      names_ = 0;
    }

   private:
    void Take(std::u16string_view name) {
      chars_.append(name);
      ends_[++names_] = chars_.size();
      if (names_ == kNameBatch) Flush();
    }

    TNameTally& tally_;
    bool texts_, blocks_;
    std::u16string chars_;                       // the batch's names side by side
    std::array<size_t, kNameBatch + 1> ends_{};  // name i is chars_[ends_[i] .. ends_[i + 1])
    int32_t names_ = 0;
  };
  try {
    Receiver receiver(tally, texts, blocks);
    TDrawData drw;  // holds the header and attribute state of the reading, no entity
    const TReadResult result = drw.ReadTempNamesResult(path, receiver);
    if (result == TReadResult::Read) receiver.Flush();
    return result;
  } catch (const std::bad_alloc&) {
    return TReadResult::OutOfMemory;
  }
}

// --- cells and keys ------------------------------------------------------------------

std::u16string TextCell(std::u16string_view text) {
  std::u16string cell;
  cell.reserve(text.size() + 2);
  AppendTextCell(cell, text);
  return cell;
}

std::u16string MatchKey(std::u16string_view name) {
  return UpperText(StripBlanks(name));
}

JobFailure JobFailureOf(const std::exception& failure) noexcept {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
      dynamic_cast<const std::length_error*>(&failure) != nullptr) {
    return JobFailure::OutOfMemory;
  }
  // The exact type: std::system_error and others derive from std::runtime_error.
  if (typeid(failure) == typeid(std::runtime_error)) return JobFailure::CaseMapping;
  return JobFailure::Other;
}

std::u16string ClipboardText(std::span<const std::u16string> lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::u16string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

// --- the table ---------------------------------------------------------------------------

// What the builder knows about the ordered tally. The simple algorithms scan the
// tally for every spec line and every run; here each question is answered from an
// index built once:
// - the entries of each match key, ascending, found through the index of keys; a
//   cursor per key passes entries already written (flg only ever goes from true to
//   false, so the first unwritten entry of a key never moves back);
// - the end of every entry's run, from one pass over the ordered names;
// - skip links over written entries (path-halving), so that the variants of a run
//   are found without passing written entries again.
struct TPartsTable::State {
  TNameIndex keys;                // the distinct match keys, numbered by key id
  std::vector<int32_t> keyStart;  // entries of key k: keyEntries[keyStart[k] .. keyStart[k+1])
  std::vector<int32_t> keyEntries;
  std::vector<int32_t> keyCursor;     // index into keyEntries
  std::vector<int32_t> runEnd;        // the run of entry j is j + 1 .. runEnd[j] - 1
  std::vector<int32_t> nextUnplaced;  // size N + 1; N is the end marker
  std::vector<int32_t> variants;      // scratch: the unwritten entries of the current run
};

namespace {

// name begins with base followed by "(": a variant of base, or of one of its variants.
bool InRunOf(const std::u16string& name, const std::u16string& base) {
  return name.size() > base.size() && name[base.size()] == u'(' &&
         name.compare(0, base.size(), base) == 0;
}

}  // namespace

TPartsTable::TPartsTable(TNameTally& tally) : tally_(tally), state_(std::make_unique<State>()) {
  State& s = *state_;
  const int32_t count = tally.NListN;

  // Key ids in order of first appearance, then the entries grouped by key.
  std::vector<int32_t> keyOf(count);
  std::vector<int32_t> sizes;
  s.keys.Reserve(count);
  for (int32_t j = 0; j < count; ++j) {
    keyOf[j] = s.keys.Add(MatchKey(tally.NList[j].nam));
    sizes.resize(s.keys.Count());
    ++sizes[keyOf[j]];
  }
  s.keyStart.assign(sizes.size() + 1, 0);
  for (size_t k = 0; k < sizes.size(); ++k) s.keyStart[k + 1] = s.keyStart[k] + sizes[k];
  s.keyCursor.assign(s.keyStart.begin(), s.keyStart.end() - 1);
  s.keyEntries.resize(count);
  std::vector<int32_t> fill = s.keyCursor;
  for (int32_t j = 0; j < count; ++j) s.keyEntries[fill[keyOf[j]]++] = j;

  // Runs. In the ordered tally the names in the run of X follow X without a gap, so
  // one pass finds every run's end. The open entries form a chain in which each name
  // is in the run of the one below it; so when a name is in the run of the top it is
  // in the runs of all of them, and when it is not, the top's run ends here.
  s.runEnd.assign(count, count);
  std::vector<int32_t> open;
  for (int32_t k = 0; k < count; ++k) {
    while (!open.empty() && !InRunOf(tally.NList[k].nam, tally.NList[open.back()].nam)) {
      s.runEnd[open.back()] = k;
      open.pop_back();
    }
    open.push_back(k);
  }

  s.nextUnplaced.resize(static_cast<size_t>(count) + 1);
  for (int32_t j = 0; j < count; ++j) s.nextUnplaced[j] = tally.NList[j].flg ? j : j + 1;
  s.nextUnplaced[count] = count;
}

TPartsTable::~TPartsTable() = default;

int32_t TPartsTable::NextUnplaced(int32_t from) {
  auto& next = state_->nextUnplaced;
  while (next[from] != from) {
    next[from] = next[next[from]];
    from = next[from];
  }
  return from;
}

void TPartsTable::Place(int32_t j) {
  tally_.NList[j].flg = false;
  state_->nextUnplaced[j] = j + 1;
}

int32_t TPartsTable::TakeFirstMatch(std::u16string_view key, uint64_t hash) {
  State& s = *state_;
  const int32_t k = s.keys.FindHashed(key, hash);
  if (k == TNameIndex::kNone) return -1;
  int32_t& cursor = s.keyCursor[k];
  while (cursor < s.keyStart[k + 1] && !tally_.NList[s.keyEntries[cursor]].flg) ++cursor;
  return cursor < s.keyStart[k + 1] ? s.keyEntries[cursor] : -1;
}

void TPartsTable::PutGroup(int32_t j, std::u16string cells, int32_t variantMissing) {
  State& s = *state_;
  s.variants.clear();
  int32_t groupCount = tally_.NList[j].n;
  for (int32_t k = NextUnplaced(j + 1); k < s.runEnd[j]; k = NextUnplaced(k + 1)) {
    s.variants.push_back(k);
    groupCount = AddCount(groupCount, tally_.NList[k].n);
  }
  lines_.push_back(TableLine(std::move(cells)).Count(groupCount).Take());

  if (!s.variants.empty()) {
    auto variantRow = [&](int32_t k) {
      const TNList& entry = tally_.NList[k];
      lines_.push_back(
          TableLine().Variant(entry.nam).Missing(variantMissing).Count(entry.n).Take());
    };
    variantRow(j);
    for (int32_t k : s.variants) {
      variantRow(k);
      Place(k);
    }
  }
  Place(j);
}

// --- spec lists -------------------------------------------------------------------

TSpecList::Span TSpecList::Append(std::u16string_view text) {
  const Span span{text_.size(), text.size()};
  text_.append(text);
  return span;
}

TSpecList TSpecList::Cut(std::span<const std::u16string> lines) {
  TSpecList list;
  list.ok_ = true;
  // A line's own fields are the first c entries of the array.
  std::vector<std::u16string> fields(kFieldSlots);
  int32_t a = 0;  // columns of the file, from its first line
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::u16string_view line = std::u16string_view(lines[index]).substr(0, kSpecLineMax);
    if (index == 0) {
      a = std::max(SplitFields(line, fields), 0);
      // The columns written: at most the fields the array holds.
      list.columns_ = std::min(a, kFieldSlots);
      list.header_.assign(fields.begin(), fields.begin() + list.columns_);
    }
    if (line.empty()) continue;
    int32_t c = SplitFields(line, fields);
    // A line of blanks and control characters has no first field: it matches nothing.
    if (c <= 0) continue;
    c = std::min({c, a, kFieldSlots});
    Line cut;
    const std::u16string key = MatchKey(fields[0]);
    cut.key = list.Append(key);
    cut.hash = TNameIndex::Hash(key);
    cut.first = list.cells_.size();
    cut.cells = c;
    for (int32_t m = 0; m < c; ++m) list.cells_.push_back(list.Append(fields[m]));
    list.lines_.push_back(cut);
  }
  return list;
}

TSpecList TSpecList::Load(std::u16string_view path) {
  const TextFileContent content = LoadTextFile(path);
  // Running out of memory says nothing about the file: it ends the job, as it does
  // everywhere else in the builders, and is never taken for a file to skip.
  if (content.status == TextFileStatus::OutOfMemory) throw std::bad_alloc();
  TSpecList list = content.ok() ? Cut(content.lines) : TSpecList();
  list.path_ = path;
  return list;
}

std::vector<TSpecList> LoadSpecLists(std::span<const std::u16string> paths) {
  std::vector<TSpecList> lists;
  lists.reserve(paths.size());
  for (const auto& path : paths) lists.push_back(TSpecList::Load(path));
  return lists;
}

void TPartsTable::PutSpecList(const TSpecList& list) {
  State& s = *state_;
  // Lookups scattered over a large index wait for memory: the slot of a line some
  // lines ahead is fetched meanwhile.
  constexpr size_t kAhead = 8;
  const auto& cut = list.lines_;
  bool first = true;
  for (size_t r = 0; r < cut.size(); ++r) {
    if (r + kAhead < cut.size()) s.keys.PrefetchSlot(cut[r + kAhead].hash);
    const TSpecList::Line& line = cut[r];
    const int32_t j = TakeFirstMatch(list.View(line.key), line.hash);
    if (j < 0) continue;

    if (first) {
      TableLine head;
      for (const auto& title : list.header_) head.Text(title);
      lines_.push_back(head.Text(kCountTitle).Take());
      first = false;
    }
    TableLine row;
    for (int32_t m = 0; m < line.cells; ++m) row.Text(list.View(list.cells_[line.first + m]));
    PutGroup(j, row.Missing(list.columns_ - line.cells).Take(), std::max(list.columns_ - 1, 0));
  }
  if (!first) lines_.emplace_back(1, kIdeographicSpace);
}

void TPartsTable::PutSpecLines(std::span<const std::u16string> lines) {
  PutSpecList(TSpecList::Cut(lines));
}

bool TPartsTable::PutSpecTable(std::u16string_view path) {
  const TSpecList list = TSpecList::Load(path);
  if (!list.ok()) return false;
  PutSpecList(list);
  return true;
}

void TPartsTable::PutRestTable() {
  bool first = true;
  const int32_t count = tally_.NListN;
  for (int32_t j = NextUnplaced(0); j < count; j = NextUnplaced(j + 1)) {
    if (first) {
      lines_.push_back(TableLine().Text(kNameTitle).Text(kCountTitle).Take());
      first = false;
    }
    PutGroup(j, TableLine().Text(tally_.NList[j].nam).Take(), 0);
  }
}

std::vector<std::u16string> BuildPartsTable(TNameTally& tally,
                                            std::span<const std::u16string> specFiles,
                                            std::vector<std::u16string>* unreadable) {
  return BuildPartsTable(tally, LoadSpecLists(specFiles), unreadable);
}

std::vector<std::u16string> BuildPartsTable(TNameTally& tally, std::span<const TSpecList> lists,
                                            std::vector<std::u16string>* unreadable) {
  TPartsTable table(tally);
  for (const TSpecList& list : lists) {
    if (list.ok()) {
      table.PutSpecList(list);
    } else if (unreadable != nullptr) {
      unreadable->push_back(list.path());
    }
  }
  table.PutRestTable();
  return table.TakeLines();
}

}  // namespace k482
