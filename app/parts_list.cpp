#include "app/parts_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "platform/unicode.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

namespace {

constexpr int32_t kTallyBlock = 500;   // the tally's array grows by this many entries
constexpr int32_t kNameBatch = 4096;   // names read from a file handed to the tally at once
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

// Where the builder writes the table, cell by cell: a tab between two cells of a
// line. The cells are those of the lines a table holds; the writers only differ in
// the form the lines are kept in.
class TableWriter {
 public:
  virtual void Text(std::u16string_view text) = 0;
  // The first cell of a variant row: the name behind the variant mark.
  virtual void Variant(std::u16string_view name) = 0;
  virtual void Count(int32_t n) = 0;
  virtual void EndLine() = 0;
  // The file-end line: the ideographic space alone, no quotes.
  virtual void FileEnd() = 0;

  // Cells that a row has no value for.
  void Missing(int32_t cells) {
    for (int32_t k = 0; k < cells; ++k) Text(kMissingCell);
  }

 protected:
  ~TableWriter() = default;
};

// The table as lines of UTF-16, one string each (the window's and TPartsTable's form).
class LinesWriter final : public TableWriter {
 public:
  explicit LinesWriter(std::vector<std::u16string>& lines) : lines_(lines) {}
  void Text(std::u16string_view text) override {
    NextCell();
    AppendTextCell(line_, text);
  }
  void Variant(std::u16string_view name) override {
    NextCell();
    line_.push_back(u'"');
    line_.append(kVariantMark);
    AppendEscaped(line_, name);
    line_.push_back(u'"');
  }
  void Count(int32_t n) override {
    NextCell();
    line_ += IntToText(n);
  }
  void EndLine() override {
    lines_.push_back(std::move(line_));
    line_.clear();
  }
  void FileEnd() override { lines_.emplace_back(1, kIdeographicSpace); }

 private:
  // No cell is empty (a text cell has its quotes, a count its digits), so the line
  // is empty only before its first cell.
  void NextCell() {
    if (!line_.empty()) line_.push_back(u'\t');
  }
  std::vector<std::u16string>& lines_;
  std::u16string line_;
};

// AppendUtf8 of text, with its ASCII runs (part numbers, sizes, most of a table)
// copied without the conversion's per-unit steps. Runs end at ASCII units, which
// never split a surrogate pair.
void AppendCellUtf8(std::u16string_view text, std::string& out) {
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    size_t ascii = i;
    while (ascii < size && text[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      const size_t at = out.size();
      out.resize(at + (ascii - i));
      for (size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char>(text[k]);
    }
    size_t other = ascii;
    while (other < size && text[other] >= 0x80) ++other;
    if (other > ascii) AppendUtf8(text.substr(ascii, other - ascii), out);
    i = other;
  }
}

// The table as the clipboard text (every line followed by CR LF) in UTF-8, all in
// one string: the cells are converted as they are written. Quotes, tabs and the
// variant mark never pair with a surrogate, so converting cell by cell gives the
// bytes that converting each whole line would.
class Utf8Writer final : public TableWriter {
 public:
  explicit Utf8Writer(std::string& text) : text_(text) {}
  void Text(std::u16string_view text) override {
    NextCell();
    text_.push_back('"');
    Escaped(text);
    text_.push_back('"');
  }
  void Variant(std::u16string_view name) override {
    NextCell();
    text_ += "\"\xE3\x80\x80\xEF\xBC\x88";  // the quote, then U+3000 U+FF08
    Escaped(name);
    text_.push_back('"');
  }
  void Count(int32_t n) override {
    NextCell();
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(digits, end);
  }
  void EndLine() override {
    text_ += "\r\n";
    lineStart_ = text_.size();
  }
  void FileEnd() override {
    text_ += "\xE3\x80\x80\r\n";
    lineStart_ = text_.size();
  }

 private:
  void NextCell() {
    if (text_.size() != lineStart_) text_.push_back('\t');
  }
  // text with each double quote doubled, as AppendEscaped does.
  void Escaped(std::u16string_view text) {
    for (size_t quote = text.find(u'"'); quote != text.npos; quote = text.find(u'"')) {
      AppendCellUtf8(text.substr(0, quote + 1), text_);
      text_.push_back('"');
      text.remove_prefix(quote + 1);
    }
    AppendCellUtf8(text, text_);
  }
  std::string& text_;
  size_t lineStart_ = text_.size();
};

// Entries in use of one of the model's arrays.
template <typename Entity>
int32_t InUse(const std::vector<Entity>& entities, int32_t count) {
  return std::min(count, static_cast<int32_t>(entities.size()));
}

// Runs aside on a second thread while here runs on this one and returns when both
// are done; what aside threw is thrown afterwards, unless here threw first. Should
// the system refuse a thread, both run here, one after the other. For a large pass
// after the reading, when the second core has nothing else to do.
template <typename Aside, typename Here>
void RunBeside(Aside aside, Here here) {
  std::exception_ptr failure;
  std::thread thread;
  try {
    thread = std::thread([&] {
      try {
        aside();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    aside();
    here();
    return;
  }
  {
    struct Join {
      std::thread& thread;
      ~Join() { thread.join(); }
    } join{thread};
    here();
  }
  if (failure) std::rethrow_exception(failure);
}

// The key of MatchKey into key. Most names hold no blank: they go to the casing as
// they are, without a copy that strips nothing.
void MatchKeyInto(std::u16string_view name, std::u16string& key) {
  const bool blanks = std::any_of(name.begin(), name.end(),
                                  [](char16_t c) { return c <= 0x20 || c == kIdeographicSpace; });
  key = blanks ? UpperText(StripBlanks(name)) : UpperText(name);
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
  // The index numbers the names as they stand; a later AddName numbers them again,
  // and until then its memory is better given back.
  index_.Release();
  indexValid_ = false;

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
  const auto less = [this](const Item& a, const Item& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    return NList[a.pos].nam < NList[b.pos].nam;
  };
  // A large tally is sorted in two halves at once, then merged.
  constexpr int32_t kSortAlone = 16384;  // below this a thread costs more than it saves
  if (NListN < kSortAlone) {
    std::sort(items.begin(), items.end(), less);
  } else {
    const auto middle = items.begin() + items.size() / 2;
    RunBeside([&] { std::sort(middle, items.end(), less); },
              [&] { std::sort(items.begin(), middle, less); });
    std::inplace_merge(items.begin(), middle, items.end(), less);
  }

  // Entry i takes the name and count of entry items[i].pos: each cycle of that
  // permutation is followed once, a done entry marked by pointing at itself.
  for (int32_t i = 0; i < NListN; ++i) {
    if (items[i].pos == i) continue;
    std::u16string nam = std::move(NList[i].nam);
    const int32_t n = NList[i].n;
    int32_t j = i;
    for (int32_t from = items[j].pos; from != i; from = items[j].pos) {
      NList[j].nam = std::move(NList[from].nam);
      NList[j].n = NList[from].n;
      items[j].pos = j;
      j = from;
    }
    NList[j].nam = std::move(nam);
    NList[j].n = n;
    items[j].pos = j;
  }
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

namespace {

// Names read from the exchange file, side by side, to be added to the tally at once:
// a name read is gone with its line, so a batch keeps a copy.
struct NameBatch {
  std::u16string chars;              // the names side by side
  std::vector<uint32_t> ends = {0};  // name i is chars[ends[i] .. ends[i + 1])
  int32_t Count() const { return static_cast<int32_t>(ends.size()) - 1; }
  std::u16string_view Name(int32_t i) const {
    return std::u16string_view(chars.data() + ends[i], ends[i + 1] - ends[i]);
  }
  void Clear() {
    chars.clear();
    ends.resize(1);
  }
};

// Adds batches of names to the tally on a thread of its own, in the order they are
// handed over, while the caller reads on: the reading and the tally, the two large
// parts of the job, then take a core each. Should the system refuse a thread, the
// caller adds each batch itself. What the adding throws is thrown again to the caller
// at its next Hand or at Finish.
class TallyWorker {
 public:
  TallyWorker(TNameTally& tally, std::function<void(TNameTally&, const NameBatch&)> add)
      : tally_(tally), add_(std::move(add)) {
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No second thread: Hand adds on the caller's thread.
    }
  }
  ~TallyWorker() { Stop(); }
  TallyWorker(const TallyWorker&) = delete;
  TallyWorker& operator=(const TallyWorker&) = delete;

  // Takes the batch's names (batch comes back empty, with room to fill again).
  void Hand(NameBatch& batch) {
    if (!thread_.joinable()) {
      add_(tally_, batch);
      batch.Clear();
      return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    if (failure_) std::rethrow_exception(failure_);
    std::swap(pending_, batch);
    full_ = true;
    changed_.notify_all();
    lock.unlock();
    batch.Clear();
  }

  // Waits until every batch handed over is added.
  void Finish() {
    Stop();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return full_ || stop_; });
      if (!full_) return;
      lock.unlock();
      try {
        if (!failure_) add_(tally_, pending_);
      } catch (...) {
        failure_ = std::current_exception();  // read by the caller after the lock below
      }
      lock.lock();
      full_ = false;
      changed_.notify_all();
    }
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  TNameTally& tally_;
  std::function<void(TNameTally&, const NameBatch&)> add_;
  std::mutex mutex_;
  std::condition_variable changed_;
  NameBatch pending_;  // the batch being added while full_
  bool full_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once the rest is in place
};

}  // namespace

TReadResult TallyTempFile(TNameTally& tally, std::u16string_view path, bool texts, bool blocks) {
  class Receiver final : public TNameReceiver {
   public:
    Receiver(TNameTally& tally, bool texts, bool blocks)
        : worker_(tally,
                  [](TNameTally& into, const NameBatch& batch) {
                    into.AddAll(batch.Count(), [&](int32_t i) { return batch.Name(i); });
                  }),
          texts_(texts),
          blocks_(blocks) {}
    void TextName(std::u16string_view st) override {
      if (texts_) Take(st);
    }
    void BlockName(std::u16string_view nam) override {
      if (blocks_) Take(nam);
    }
    // The names taken, all added.
    void Finish() {
      if (batch_.Count() > 0) worker_.Hand(batch_);
      worker_.Finish();
    }

   private:
    void Take(std::u16string_view name) {
      if (batch_.chars.size() + name.size() > UINT32_MAX) throw std::bad_alloc();
      batch_.chars.append(name);
      batch_.ends.push_back(static_cast<uint32_t>(batch_.chars.size()));
      if (batch_.Count() == kNameBatch) worker_.Hand(batch_);
    }

    TallyWorker worker_;
    bool texts_, blocks_;
    NameBatch batch_;
  };
  try {
    Receiver receiver(tally, texts, blocks);
    TDrawData drw;  // holds the header and attribute state of the reading, no entity
    const TReadResult result = drw.ReadTempNamesResult(path, receiver);
    if (result == TReadResult::Read) receiver.Finish();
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
  std::u16string key;
  MatchKeyInto(name, key);
  return key;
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

namespace {

// name begins with base followed by "(": a variant of base, or of one of its variants.
bool InRunOf(const std::u16string& name, const std::u16string& base) {
  return name.size() > base.size() && name[base.size()] == u'(' &&
         name.compare(0, base.size(), base) == 0;
}

}  // namespace

// The table's builder, writing through a TableWriter. The simple algorithms scan the
// tally for every spec line and every run; here each question is answered from an
// index built once:
// - the entries of each match key, ascending, found through the index of keys; a
//   cursor per key passes entries already written (flg only ever goes from true to
//   false, so the first unwritten entry of a key never moves back);
// - the end of every entry's run, from one pass over the ordered names;
// - skip links over written entries (path-halving), so that the variants of a run
//   are found without passing written entries again.
class TPartsTable::State {
 public:
  State(TNameTally& tally, TableWriter& out);

  void PutSpecList(const TSpecList& list);
  void PutRestTable();

 private:
  int32_t TakeFirstMatch(std::u16string_view key, uint64_t hash);
  int32_t NextUnplaced(int32_t from);
  void Place(int32_t j);
  // Ends the row of entry j, whose cells but the count are written, with its group
  // count and writes its variants' rows when it has any, each with variantMissing
  // cells "-" before its count.
  void PutGroup(int32_t j, int32_t variantMissing);

  TNameTally& tally_;
  TableWriter& out_;
  TNameIndex keys_;                // the distinct match keys, numbered by key id
  std::vector<int32_t> keyStart_;  // entries of key k: keyEntries_[keyStart_[k] .. keyStart_[k+1])
  std::vector<int32_t> keyEntries_;
  std::vector<int32_t> keyCursor_;     // index into keyEntries_
  std::vector<int32_t> runEnd_;        // the run of entry j is j + 1 .. runEnd_[j] - 1
  std::vector<int32_t> nextUnplaced_;  // size N + 1; N is the end marker
  std::vector<int32_t> variants_;      // scratch: the unwritten entries of the current run
};

TPartsTable::State::State(TNameTally& tally, TableWriter& out) : tally_(tally), out_(out) {
  const int32_t count = tally.NListN;

  // Key ids in order of first appearance, then the entries grouped by key. Casing the
  // names is most of this: for a large tally the upper half's keys are made on a
  // second thread meanwhile.
  std::vector<int32_t> keyOf(count);
  std::vector<int32_t> sizes;
  keys_.Reserve(count);
  sizes.reserve(count);
  auto addKey = [&](int32_t j, const std::u16string& key) {
    keyOf[j] = keys_.Add(key);
    sizes.resize(keys_.Count());
    ++sizes[keyOf[j]];
  };
  constexpr int32_t kKeysAlone = 16384;  // below this a thread costs more than it saves
  const int32_t half = count < kKeysAlone ? count : count / 2;
  std::vector<std::u16string> upperKeys(count - half);
  auto upperHalf = [&] {
    for (int32_t j = half; j < count; ++j) MatchKeyInto(tally.NList[j].nam, upperKeys[j - half]);
  };
  auto lowerHalf = [&] {
    std::u16string key;
    for (int32_t j = 0; j < half; ++j) {
      MatchKeyInto(tally.NList[j].nam, key);
      addKey(j, key);
    }
  };
  if (half < count) {
    RunBeside(upperHalf, lowerHalf);
  } else {
    lowerHalf();
  }
  for (int32_t j = half; j < count; ++j) addKey(j, upperKeys[j - half]);
  std::vector<std::u16string>().swap(upperKeys);
  keyStart_.assign(sizes.size() + 1, 0);
  for (size_t k = 0; k < sizes.size(); ++k) keyStart_[k + 1] = keyStart_[k] + sizes[k];
  keyCursor_.assign(keyStart_.begin(), keyStart_.end() - 1);
  keyEntries_.resize(count);
  std::vector<int32_t>& fill = sizes;  // reused: where the next entry of each key goes
  std::copy(keyCursor_.begin(), keyCursor_.end(), fill.begin());
  for (int32_t j = 0; j < count; ++j) keyEntries_[fill[keyOf[j]]++] = j;

  // Runs. In the ordered tally the names in the run of X follow X without a gap, so
  // one pass finds every run's end. The open entries form a chain in which each name
  // is in the run of the one below it; so when a name is in the run of the top it is
  // in the runs of all of them, and when it is not, the top's run ends here.
  runEnd_.assign(count, count);
  std::vector<int32_t>& open = keyOf;  // reused as the stack of open entries
  open.clear();
  for (int32_t k = 0; k < count; ++k) {
    while (!open.empty() && !InRunOf(tally.NList[k].nam, tally.NList[open.back()].nam)) {
      runEnd_[open.back()] = k;
      open.pop_back();
    }
    open.push_back(k);
  }

  nextUnplaced_.resize(static_cast<size_t>(count) + 1);
  for (int32_t j = 0; j < count; ++j) nextUnplaced_[j] = tally.NList[j].flg ? j : j + 1;
  nextUnplaced_[count] = count;
}

int32_t TPartsTable::State::NextUnplaced(int32_t from) {
  auto& next = nextUnplaced_;
  while (next[from] != from) {
    next[from] = next[next[from]];
    from = next[from];
  }
  return from;
}

void TPartsTable::State::Place(int32_t j) {
  tally_.NList[j].flg = false;
  nextUnplaced_[j] = j + 1;
}

int32_t TPartsTable::State::TakeFirstMatch(std::u16string_view key, uint64_t hash) {
  const int32_t k = keys_.FindHashed(key, hash);
  if (k == TNameIndex::kNone) return -1;
  int32_t& cursor = keyCursor_[k];
  while (cursor < keyStart_[k + 1] && !tally_.NList[keyEntries_[cursor]].flg) ++cursor;
  return cursor < keyStart_[k + 1] ? keyEntries_[cursor] : -1;
}

void TPartsTable::State::PutGroup(int32_t j, int32_t variantMissing) {
  variants_.clear();
  int32_t groupCount = tally_.NList[j].n;
  for (int32_t k = NextUnplaced(j + 1); k < runEnd_[j]; k = NextUnplaced(k + 1)) {
    variants_.push_back(k);
    groupCount = AddCount(groupCount, tally_.NList[k].n);
  }
  out_.Count(groupCount);
  out_.EndLine();

  if (!variants_.empty()) {
    auto variantRow = [&](int32_t k) {
      const TNList& entry = tally_.NList[k];
      out_.Variant(entry.nam);
      out_.Missing(variantMissing);
      out_.Count(entry.n);
      out_.EndLine();
    };
    variantRow(j);
    for (int32_t k : variants_) {
      variantRow(k);
      Place(k);
    }
  }
  Place(j);
}

void TPartsTable::State::PutSpecList(const TSpecList& list) {
  // Lookups scattered over a large index wait for memory: the slot of a line some
  // lines ahead is fetched meanwhile.
  constexpr size_t kAhead = 8;
  const auto& cut = list.lines_;
  bool first = true;
  for (size_t r = 0; r < cut.size(); ++r) {
    if (r + kAhead < cut.size()) keys_.PrefetchSlot(cut[r + kAhead].hash);
    const TSpecList::Line& line = cut[r];
    const int32_t j = TakeFirstMatch(list.View(line.key), line.hash);
    if (j < 0) continue;

    if (first) {
      for (const auto& title : list.header_) out_.Text(title);
      out_.Text(kCountTitle);
      out_.EndLine();
      first = false;
    }
    for (int32_t m = 0; m < line.cells; ++m) out_.Text(list.View(list.cells_[line.first + m]));
    out_.Missing(list.columns_ - line.cells);
    PutGroup(j, std::max(list.columns_ - 1, 0));
  }
  if (!first) out_.FileEnd();
}

void TPartsTable::State::PutRestTable() {
  bool first = true;
  const int32_t count = tally_.NListN;
  for (int32_t j = NextUnplaced(0); j < count; j = NextUnplaced(j + 1)) {
    if (first) {
      out_.Text(kNameTitle);
      out_.Text(kCountTitle);
      out_.EndLine();
      first = false;
    }
    out_.Text(tally_.NList[j].nam);
    PutGroup(j, 0);
  }
}

// The lines' writer and the builder; the writer fills the table's lines_.
struct TPartsTable::Parts {
  Parts(TNameTally& tally, std::vector<std::u16string>& lines)
      : writer(lines), state(tally, writer) {}
  LinesWriter writer;
  State state;
};

TPartsTable::TPartsTable(TNameTally& tally) : parts_(std::make_unique<Parts>(tally, lines_)) {}

TPartsTable::~TPartsTable() = default;

// --- spec lists -------------------------------------------------------------------

TSpecList::Span TSpecList::Append(std::u16string_view text) {
  // Spans count in 32 bits: a list beyond that is more than memory holds in practice.
  if (text_.size() + text.size() > UINT32_MAX) throw std::length_error("spec list too large");
  const Span span{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())};
  text_.append(text);
  return span;
}

TSpecList TSpecList::Cut(std::span<const std::u16string> lines) {
  return CutLines(lines, [](size_t) {});
}

template <typename Done>
TSpecList TSpecList::CutLines(std::span<const std::u16string> lines, Done done) {
  TSpecList list;
  list.ok_ = true;
  // Room for all of it at once instead of regrowing: the cells of a line hold at most
  // its units, and are at most as many as the columns and the units (a field takes a
  // separator, an empty one included) allow.
  int32_t a = 0;  // columns of the file, from its first line
  // A line's own fields are the first c entries of the array.
  std::vector<std::u16string> fields(kFieldSlots);
  if (!lines.empty()) {
    a = std::max(SplitFields(std::u16string_view(lines[0]).substr(0, kSpecLineMax), fields), 0);
  }
  const int32_t columns = std::min(a, kFieldSlots);
  size_t units = 0, cells = 0;
  for (const auto& line : lines) {
    const size_t size = std::min(line.size(), kSpecLineMax);
    units += size;
    cells += std::min(static_cast<size_t>(columns), size + 1);
  }
  list.text_.reserve(units + units / 4);
  list.cells_.reserve(cells);
  list.lines_.reserve(lines.size());

  std::u16string key;
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::u16string_view line = std::u16string_view(lines[index]).substr(0, kSpecLineMax);
    if (index == 0) {
      // The header's fields, split above; the columns written are at most the fields
      // the array holds.
      list.columns_ = columns;
      list.header_.assign(fields.begin(), fields.begin() + list.columns_);
    }
    int32_t c = line.empty() ? 0 : SplitFields(line, fields);
    done(index);
    // A line of blanks and control characters has no first field: it matches nothing.
    if (c <= 0) continue;
    c = std::min({c, a, kFieldSlots});
    Line cut;
    MatchKeyInto(fields[0], key);
    cut.first = static_cast<uint32_t>(list.cells_.size());
    cut.cells = c;
    for (int32_t m = 0; m < c; ++m) list.cells_.push_back(list.Append(fields[m]));
    // A key that reads like the first cell (no blank, nothing to upper-case) shares
    // its text.
    cut.key = c > 0 && key == fields[0] ? list.cells_[cut.first] : list.Append(key);
    cut.hash = TNameIndex::Hash(key);
    list.lines_.push_back(cut);
  }
  if (list.cells_.size() > UINT32_MAX) throw std::length_error("spec list too large");
  return list;
}

TSpecList TSpecList::Load(std::u16string_view path) {
  TextFileContent content = LoadTextFile(path);
  // Running out of memory says nothing about the file: it ends the job, as it does
  // everywhere else in the builders, and is never taken for a file to skip.
  if (content.status == TextFileStatus::OutOfMemory) throw std::bad_alloc();
  // Each line read is given back once it is cut: the file's text and its cut form
  // are not held whole side by side.
  std::vector<std::u16string>& lines = content.lines;
  TSpecList list = content.ok()
                       ? CutLines(lines, [&](size_t index) { std::u16string().swap(lines[index]); })
                       : TSpecList();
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
  parts_->state.PutSpecList(list);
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
  parts_->state.PutRestTable();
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

std::string BuildClipboardUtf8(TNameTally& tally, std::vector<TSpecList> lists,
                               std::vector<std::u16string>* unreadable) {
  std::string text;
  Utf8Writer writer(text);
  TPartsTable::State state(tally, writer);
  for (TSpecList& list : lists) {
    if (list.ok()) {
      state.PutSpecList(list);
    } else if (unreadable != nullptr) {
      unreadable->push_back(list.path());
    }
    list = TSpecList();  // its rows are written: nothing of it is needed any more
  }
  state.PutRestTable();
  return text;
}

}  // namespace k482
