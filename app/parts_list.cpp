#include "app/parts_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "app/page_array.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "util/comma_text.h"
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

  // A writer of the same form for a piece of the table, written meanwhile on another
  // thread, whole lines only, and then appended to this one (Append). None when the
  // form takes its lines one after the other only.
  virtual std::unique_ptr<TableWriter> NewPiece() { return nullptr; }
  virtual void Append(TableWriter& piece) { (void)piece; }

  virtual ~TableWriter() = default;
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

// The table as the clipboard text (every line followed by CR LF) in UTF-8: the cells
// are converted as they are written, straight into the text's bytes. Quotes, tabs and
// the variant mark never pair with a surrogate, so converting cell by cell gives the
// bytes that converting each whole line would.
//
// The bytes go into blocks, each left as it is when the next is begun: nothing
// written is copied or zero-filled on the way, and no block is more than a cell's
// room beyond what it holds. Take joins them into the one text, giving each block
// back once it is copied.
class Utf8Writer final : public TableWriter {
 public:
  void Text(std::u16string_view text) override {
    char* out = CellRoom(text.size());
    *out++ = '"';
    out = Escaped(text, out);
    *out++ = '"';
    Wrote(out);
  }
  void Variant(std::u16string_view name) override {
    char* out = CellRoom(name.size() + kVariantMark.size());
    out = Put(out, "\"\xE3\x80\x80\xEF\xBC\x88");  // the quote, then U+3000 U+FF08
    out = Escaped(name, out);
    *out++ = '"';
    Wrote(out);
  }
  void Count(int32_t n) override {
    char* out = CellRoom(0);
    Wrote(std::to_chars(out, out + kDigitsRoom, n).ptr);
  }
  void EndLine() override {
    Wrote(Put(Room(2), "\r\n"));
    lineStarts_ = true;
  }
  void FileEnd() override {
    Wrote(Put(Room(5), "\xE3\x80\x80\r\n"));
    lineStarts_ = true;
  }
  std::unique_ptr<TableWriter> NewPiece() override { return std::make_unique<Utf8Writer>(); }
  void Append(TableWriter& piece) override {
    auto& written = static_cast<Utf8Writer&>(piece);
    written_ += written.written_;
    for (Block& block : written.blocks_) blocks_.push_back(std::move(block));
    written.blocks_.clear();
    written.written_ = 0;
    lineStarts_ = true;
  }
  // The text written; the writer is left empty.
  std::string Take() {
    std::string text;
    text.reserve(written_);
    for (Block& block : blocks_) {
      text.append(block.bytes.get(), block.size);
      block = Block();
    }
    blocks_.clear();
    written_ = 0;
    lineStarts_ = true;
    return text;
  }

 private:
  static constexpr size_t kDigitsRoom = 16;  // an int32_t's digits and sign, and more
  // A block's room: from the first's to the largest, twice the one before's.
  static constexpr size_t kFirstBlock = size_t{16} << 10;
  static constexpr size_t kLargestBlock = size_t{1} << 20;
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;  // the bytes written; the rest is room
    size_t room = 0;
  };

  // Room for a cell of units code units (a quote doubled takes two bytes, less than
  // kUtf8PerUnit) and its tab, quotes and digits, the tab written when the cell is not
  // the line's first.
  char* CellRoom(size_t units) {
    char* out = Room(kUtf8PerUnit * units + kDigitsRoom);
    if (!lineStarts_) *out++ = '\t';
    lineStarts_ = false;
    return out;
  }
  char* Room(size_t bytes) {
    if (blocks_.empty() || blocks_.back().room - blocks_.back().size < bytes) {
      const size_t before = blocks_.empty() ? 0 : blocks_.back().room;
      const size_t room = std::max(std::clamp(2 * before, kFirstBlock, kLargestBlock), bytes);
      blocks_.push_back({std::make_unique_for_overwrite<char[]>(room), 0, room});
    }
    Block& block = blocks_.back();
    return block.bytes.get() + block.size;
  }
  void Wrote(const char* end) {
    Block& block = blocks_.back();
    const auto size = static_cast<size_t>(end - block.bytes.get());
    written_ += size - block.size;
    block.size = size;
  }
  template <size_t kSize>
  static char* Put(char* out, const char (&bytes)[kSize]) {
    return std::copy_n(bytes, kSize - 1, out);
  }
  // text in UTF-8 with each double quote doubled, as AppendEscaped does.
  static char* Escaped(std::u16string_view text, char* out) {
    for (size_t quote = text.find(u'"'); quote != text.npos; quote = text.find(u'"')) {
      out = EncodeUtf8(text.substr(0, quote + 1), out);
      *out++ = '"';
      text.remove_prefix(quote + 1);
    }
    return EncodeUtf8(text, out);
  }

  std::vector<Block> blocks_;
  size_t written_ = 0;       // the bytes of all blocks
  bool lineStarts_ = true;   // the next cell is its line's first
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

// Makes match keys into a buffer of the caller's, with one of its own for the name
// without its blanks: no text is allocated per key once the buffers have grown. Most
// names hold no blank; they go to the casing as they are.
class TKeyMaker {
 public:
  const std::u16string& Into(std::u16string_view name, std::u16string& key) {
    const auto blank = [](char16_t c) { return c <= 0x20 || c == kIdeographicSpace; };
    if (std::any_of(name.begin(), name.end(), blank)) {
      stripped_.clear();
      for (const char16_t c : name) {
        if (!blank(c)) stripped_.push_back(c);
      }
      name = stripped_;
    }
    platform::UpperLocale(name, key);
    return key;
  }

 private:
  std::u16string stripped_;
};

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

void TNameTally::CountOn(std::u16string_view name, int32_t n) {
  RenumberIfSorted();
  const int32_t pos = index_.Add(name);
  CountAt(pos, name);
  NList[pos].n = AddCount(NList[pos].n, n - 1);
}

void TNameTally::AddName(std::u16string_view name) {
  RenumberIfSorted();
  CountAt(index_.Add(name), name);
}

namespace {

// The positions 0 .. count - 1 in ascending order of their names (nameAt(i)) by
// UTF-16 code units, unsigned, a proper prefix first; equal names by position.
//
// The sort moves small records: the first eight code units of the name packed into
// two numbers (compared as a whole they order like the units themselves, a missing
// unit as 0), and the position. They are put in order of those sixteen bytes by a
// radix sort, a byte at a time from the last, each pass stable, so that records of
// equal bytes keep the order of their positions; a byte that every record shares
// (the upper byte of most units in a text of one script) takes no pass. Only records
// of equal packed units then need the names themselves.
template <typename NameAt>
std::vector<int32_t> AscendingOrder(int32_t count, NameAt nameAt) {
  struct Item {
    uint64_t head[2];
    int32_t pos;
  };
  std::vector<Item> items(count);
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string_view nam = nameAt(i);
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

  // Byte d of the packed units, 0 the last one's lower byte.
  constexpr int kBytes = 16;
  const auto byteOf = [](const Item& item, int d) {
    return static_cast<uint8_t>(item.head[d < 8 ? 1 : 0] >> (8 * (d % 8)));
  };
  std::vector<std::array<uint32_t, 256>> counts(kBytes);
  for (const Item& item : items) {
    for (int d = 0; d < kBytes; ++d) ++counts[d][byteOf(item, d)];
  }
  std::vector<Item> moved;
  for (int d = 0; d < kBytes && count > 1; ++d) {
    std::array<uint32_t, 256>& at = counts[d];
    if (at[byteOf(items[0], d)] == static_cast<uint32_t>(count)) continue;  // shared
    uint32_t sum = 0;
    for (uint32_t& n : at) sum += std::exchange(n, sum);
    if (moved.empty()) moved.resize(items.size());
    for (const Item& item : items) moved[at[byteOf(item, d)]++] = item;
    items.swap(moved);
  }

  // Runs of equal packed units, by their names; equal names stay in position order.
  const auto sameHead = [](const Item& a, const Item& b) {
    return a.head[0] == b.head[0] && a.head[1] == b.head[1];
  };
  for (auto run = items.begin(); run != items.end();) {
    auto end = run + 1;
    while (end != items.end() && sameHead(*run, *end)) ++end;
    if (end - run > 1) {
      std::stable_sort(run, end, [&](const Item& a, const Item& b) {
        return nameAt(a.pos).compare(nameAt(b.pos)) < 0;
      });
    }
    run = end;
  }
  std::vector<int32_t> order(count);
  for (int32_t i = 0; i < count; ++i) order[i] = items[i].pos;
  return order;
}

}  // namespace

void TNameTally::SortNames() {
  // The index numbers the names as they stand; a later AddName numbers them again,
  // and until then its memory is better given back.
  index_.Release();
  indexValid_ = false;

  // Unique names make every correct sort give the selection sort's order; the
  // selection sort exchanges only nam and n, so flg stays where it was. A tally
  // that stands in order already (as TallyTempFile leaves it) stays as it is.
  const auto names = NList.begin();
  if (std::is_sorted(names, names + NListN,
                     [](const TNList& a, const TNList& b) { return a.nam < b.nam; })) {
    return;
  }
  std::vector<int32_t> order =
      AscendingOrder(NListN, [&](int32_t i) -> std::u16string_view { return NList[i].nam; });

  // Entry i takes the name and count of entry order[i]: each cycle of that
  // permutation is followed once, a done entry marked by pointing at itself.
  for (int32_t i = 0; i < NListN; ++i) {
    if (order[i] == i) continue;
    std::u16string nam = std::move(NList[i].nam);
    const int32_t n = NList[i].n;
    int32_t j = i;
    for (int32_t from = order[j]; from != i; from = order[j]) {
      NList[j].nam = std::move(NList[from].nam);
      NList[j].n = NList[from].n;
      order[j] = j;
      j = from;
    }
    NList[j].nam = std::move(nam);
    NList[j].n = n;
    order[j] = j;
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

// Name fields read from the exchange file, side by side, to be counted at once.
using FieldBatch = TNameFieldBatch;

// Counts batches of fields on a thread of its own, in the order they are handed
// over, while the caller reads on: the reading and the counting, the two large parts
// of the job, then take a core each. A few batches wait in a ring, so that neither
// side waits for the other but when it runs ahead by the whole ring. Should the
// system refuse a thread, the caller counts each batch itself. What the counting
// throws is thrown again to the caller at its next Hand or at Finish.
class TallyWorker {
 public:
  explicit TallyWorker(std::function<void(const FieldBatch&)> count) : count_(std::move(count)) {
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No second thread: Hand counts on the caller's thread.
    }
  }
  ~TallyWorker() { Stop(); }
  TallyWorker(const TallyWorker&) = delete;
  TallyWorker& operator=(const TallyWorker&) = delete;

  // Takes the batch's fields (batch comes back empty, with room to fill again).
  void Hand(FieldBatch& batch) {
    if (!thread_.joinable()) {
      count_(batch);
      batch.Clear();
      return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ < kRing || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    std::swap(ring_[(next_ + waiting_) % kRing], batch);
    if (waiting_++ == 0) changed_.notify_all();  // the worker may wait for work
    lock.unlock();
    batch.Clear();
  }

  // Waits until every batch handed over is counted.
  void Finish() {
    Stop();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr size_t kRing = 4;

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return waiting_ > 0 || stop_; });
      if (waiting_ == 0) return;
      FieldBatch& batch = ring_[next_];
      lock.unlock();
      try {
        if (!failure_) count_(batch);
      } catch (...) {
        failure_ = std::current_exception();  // read by the caller after the lock below
      }
      lock.lock();
      next_ = (next_ + 1) % kRing;
      if (waiting_-- == kRing || failure_) changed_.notify_all();  // the caller may wait for room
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

  std::function<void(const FieldBatch&)> count_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<FieldBatch, kRing> ring_;  // ring_[next_] .. waiting_ batches on, to count
  size_t next_ = 0;
  size_t waiting_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once the rest is in place
};

}  // namespace

// The tally of the name fields of an exchange file. Most names occur many times
// (ten times each in a typical parts list), so the fields are counted as the file
// holds them, and each distinct field is decoded once, when it is first seen, into
// a text that keeps the names side by side. Once the file is read, the names are
// put in order and the tally is made from them, names that were written in more
// than one way (different fields reading as one name) counted together.
class TFieldTally {
 public:
  TFieldTally(bool texts, bool blocks) : texts_(texts), blocks_(blocks) {}

  void Count(const FieldBatch& batch) {
    code_ = batch.code;
    // The fields of the kinds counted: all of them, or those picked.
    const bool all = texts_ && blocks_;
    if (!all) {
      picked_.clear();
      for (int32_t i = 0; i < batch.Count(); ++i) {
        if (batch.blocks[static_cast<size_t>(i)] ? blocks_ : texts_) picked_.push_back(i);
      }
    }
    const auto fieldAt = [&](int32_t k) { return batch.Field(all ? k : picked_[k]); };
    fields_.AddAll(
        all ? batch.Count() : static_cast<int32_t>(picked_.size()), fieldAt,
        [&](int32_t k, int32_t id) {
          if (id == static_cast<int32_t>(counts_.size())) {
            Decode(fieldAt(k));
            counts_.push_back(0);
          }
          counts_[id] = AddCount(counts_[id], 1);
        },
        [&](int32_t id) {
          if (id < static_cast<int32_t>(counts_.size())) TNameIndex::PrefetchAt(&counts_[id]);
        });
  }

  // The tally of the names counted, in ascending order.
  void Into(TNameTally& tally) {
    fields_.Release();
    const int32_t distinct = static_cast<int32_t>(counts_.size());
    const auto nameOf = [&](int32_t id) {
      const uint32_t begin = id == 0 ? 0 : ends_[id - 1];
      return std::u16string_view(names_.data() + begin, ends_[id] - begin);
    };
    const std::vector<int32_t> order = AscendingOrder(distinct, nameOf);
    // Equal names stand together: each run of them is one entry. Where each entry
    // goes is found first, so that the names can be written by two threads.
    std::vector<int32_t> at(distinct);
    int32_t entries = 0;
    for (int32_t k = 0; k < distinct; ++k) {
      if (k == 0 || nameOf(order[k]) != nameOf(order[k - 1])) ++entries;
      at[k] = entries - 1;
    }
    if (tally.NListN > 0) {
      // Counted on top of the names the tally holds.
      for (int32_t k = 0; k < distinct; ++k) tally.CountOn(nameOf(order[k]), counts_[order[k]]);
      return;
    }
    tally.Clear();
    tally.NList.resize((static_cast<size_t>(entries) + kTallyBlock - 1) / kTallyBlock *
                       kTallyBlock);
    tally.NListN = entries;
    tally.indexValid_ = entries == 0;  // the index numbers no name
    const auto fill = [&](int32_t from, int32_t to) {
      for (int32_t k = from; k < to; ++k) {
        TNList& entry = tally.NList[at[k]];
        if (entry.n == 0) entry.nam.assign(nameOf(order[k]));
        entry.n = AddCount(entry.n, counts_[order[k]]);
      }
    };
    // Each half starts at an entry's first name, so that no entry is filled by both.
    int32_t half = distinct / 2;
    while (half > 0 && half < distinct && at[half] == at[half - 1]) ++half;
    constexpr int32_t kFillAlone = 16384;  // below this a thread costs more than it saves
    if (distinct < kFillAlone) {
      fill(0, distinct);
    } else {
      RunBeside([&] { fill(half, distinct); }, [&] { fill(0, half); });
    }
  }

 private:
  void Decode(std::string_view field) {
    code_.NameInto(field, name_);
    if (names_.size() + name_.size() > UINT32_MAX) throw std::length_error("names too long");
    ReserveMore(names_, name_.size());
    names_.insert(names_.end(), name_.begin(), name_.end());
    ends_.push_back(static_cast<uint32_t>(names_.size()));
  }

  bool texts_, blocks_;          // the kinds of names counted
  std::vector<int32_t> picked_;  // the fields of a batch of those kinds, when not all
  TFieldIndex fields_;           // the distinct fields, numbered as first seen
  std::vector<int32_t> counts_;  // how often each field occurs
  std::vector<char16_t> names_;  // what each reads as, side by side
  std::vector<uint32_t> ends_;   // ... field id's name ending at ends_[id]
  TNameFieldCode code_;          // what the fields read as
  std::u16string name_;          // Decode's buffer
};

TReadResult TallyTempFile(TNameTally& tally, std::u16string_view path, bool texts, bool blocks) {
  // The reading's batches go to the worker as they are, and come back emptied.
  class Receiver final : public TNameFieldReceiver {
   public:
    explicit Receiver(TFieldTally& fields)
        : worker_([&fields](const FieldBatch& batch) { fields.Count(batch); }) {}
    void TakeFields(TNameFieldBatch& batch) override { worker_.Hand(batch); }
    // The batches taken, all counted.
    void Finish() { worker_.Finish(); }

   private:
    TallyWorker worker_;
  };
  if (!texts && !blocks) return TReadResult::Read;  // nothing to count: the file is not read
  try {
    TFieldTally fields(texts, blocks);
    {
      Receiver receiver(fields);
      TDrawData drw;  // holds the header and attribute state of the reading, no entity
      const TReadResult result = drw.ReadTempNameFieldsResult(path, receiver);
      if (result != TReadResult::Read) return result;
      receiver.Finish();
    }
    fields.Into(tally);
    return TReadResult::Read;
  } catch (const std::bad_alloc&) {
    return TReadResult::OutOfMemory;
  } catch (const std::length_error&) {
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
  TKeyMaker().Into(name, key);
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

// The distinct match keys of a tally, each with a number that its owner may change
// (the parts table keeps there the first entry of the key that may still be
// unwritten). Every key is known when the table is built, so it never grows.
//
// Laid out as TNameIndex is: open addressing with linear probing, at most half full; a
// slot is eight bytes, the upper 32 bits of the key's TNameIndex::Hash above and the
// place of the key's record + 1 below (0: a free slot); the records side by side, each
// the number and the key's length in 32 bits, then the key. The number stands in the
// record, beside the key it is found by, so that a lookup reads two places: the slot
// and the record.
class TKeyTable {
 public:
  static constexpr uint32_t kNoRecord = UINT32_MAX;
  static constexpr int32_t kNoNumber = -1;

  // The code units of the record of a key of this many.
  static size_t RecordUnits(size_t keyUnits) { return kHeaderUnits + keyUnits; }
  // Writes the record of key, with its first number, at at; returns its end.
  static char16_t* PutRecord(char16_t* at, std::u16string_view key, int32_t number) {
    const Header header{number, static_cast<uint32_t>(key.size())};
    std::memcpy(at, &header, sizeof header);
    return std::copy(key.begin(), key.end(), at + kHeaderUnits);
  }

  // The table of the records that records holds, which it takes: those of each part,
  // records[part.first .. part.second), one after the other, hashes[i] being the hash
  // of the i-th record's key. Only the first record of each key enters the table; for
  // every later one, repeated(the first one's number, the later one's) is called.
  template <typename Repeated>
  void Build(TPageArray<char16_t> records, std::span<const std::pair<size_t, size_t>> parts,
             std::span<const uint64_t> hashes, Repeated repeated) {
    // Places count in 32 bits, less the free mark and kNoRecord.
    if (records.size() >= UINT32_MAX - 1) throw std::length_error("match keys too long");
    records_ = std::move(records);
    size_t slotCount = kMinSlots;
    while (slotCount < 2 * (hashes.size() + 1)) slotCount *= 2;
    slots_ = TPageArray<uint64_t>(slotCount);
    std::fill_n(slots_.data(), slotCount, uint64_t{0});
    mask_ = slotCount - 1;

    // The records come in order; their slots, scattered over the table, are fetched
    // some records ahead.
    constexpr size_t kAhead = 16;
    size_t i = 0;
    for (const auto& [begin, end] : parts) {
      for (size_t place = begin; place < end; ++i) {
        if (i + kAhead < hashes.size()) PrefetchSlot(hashes[i + kAhead]);
        const auto record = static_cast<uint32_t>(place);
        const Header header = HeaderAt(record);
        uint64_t& slot = slots_[SlotOf(KeyAt(record), hashes[i])];
        if (slot == 0) {
          slot = (hashes[i] & kTagMask) | (place + 1);
        } else {
          repeated(NumberAt(RecordOf(slot)), header.number);
        }
        place += kHeaderUnits + header.length;
      }
    }
  }

  // The record of key, whose TNameIndex::Hash is hash, or kNoRecord.
  uint32_t Find(std::u16string_view key, uint64_t hash) const {
    if (mask_ == 0) return kNoRecord;
    const uint64_t slot = slots_[SlotOf(key, hash)];
    return slot == 0 ? kNoRecord : RecordOf(slot);
  }
  int32_t NumberAt(uint32_t record) const { return HeaderAt(record).number; }
  void SetNumber(uint32_t record, int32_t number) {
    std::memcpy(records_.data() + record, &number, sizeof number);
  }

  // Hints for a lookup some steps ahead, in the order of its reads: the key's home
  // slot; the record that slot points at (a read of the slot); the number in that
  // record when the slot's tag is the key's (a read of the record), else kNoNumber.
  void PrefetchSlot(uint64_t hash) const {
    if (mask_ != 0) TNameIndex::PrefetchAt(slots_.data() + (hash & mask_));
  }
  void PrefetchRecord(uint64_t hash) const {
    if (mask_ == 0) return;
    const uint64_t slot = slots_[hash & mask_];
    if (slot != 0) TNameIndex::PrefetchAt(records_.data() + RecordOf(slot));
  }
  int32_t LikelyNumber(uint64_t hash) const {
    if (mask_ == 0) return kNoNumber;
    const uint64_t slot = slots_[hash & mask_];
    if (slot == 0 || (slot & kTagMask) != (hash & kTagMask)) return kNoNumber;
    return NumberAt(RecordOf(slot));
  }

 private:
  static constexpr uint64_t kPlaceMask = 0xFFFFFFFFu;
  static constexpr uint64_t kTagMask = ~kPlaceMask;
  static constexpr size_t kMinSlots = 1024;
  struct Header {
    int32_t number;
    uint32_t length;
  };
  static constexpr size_t kHeaderUnits = sizeof(Header) / sizeof(char16_t);

  static uint32_t RecordOf(uint64_t slot) { return static_cast<uint32_t>((slot & kPlaceMask) - 1); }
  Header HeaderAt(uint32_t record) const {
    Header header;
    std::memcpy(&header, records_.data() + record, sizeof header);
    return header;
  }
  std::u16string_view KeyAt(uint32_t record) const {
    return std::u16string_view(records_.data() + record + kHeaderUnits, HeaderAt(record).length);
  }

  // The slot of key, or the free slot where it would go.
  size_t SlotOf(std::u16string_view key, uint64_t hash) const {
    const uint64_t tag = hash & kTagMask;
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const uint64_t slot = slots_[i];
      if (slot == 0) return i;
      if ((slot & kTagMask) == tag && KeyAt(RecordOf(slot)) == key) return i;
    }
  }

  TPageArray<uint64_t> slots_;
  size_t mask_ = 0;  // the slots less one; 0 before the table is built
  TPageArray<char16_t> records_;
};

}  // namespace

// The table's builder, writing through a TableWriter. The simple algorithms scan the
// tally for every spec line and every run; here each question is answered from an
// index built once:
// - the entries of each match key, ascending, chained from the key's record in the
//   table of keys, which points at the first of them that may be unwritten (flg only
//   ever goes from true to false, so the first unwritten entry of a key never moves
//   back);
// - the end of every entry's run, from one pass over the ordered names;
// - skip links over written entries (path-halving), so that the variants of a run
//   are found without passing written entries again.
// What a line's lookup and its group need of an entry lies in one small record of it,
// so that a spec line costs few reads scattered over the memory.
class TPartsTable::State {
 public:
  State(TNameTally& tally, TableWriter& out);

  // The rows of a spec list: its lines matched (MatchSpecList), then its rows written
  // (WriteSpecRows). Between the two the list's lines and keys may go
  // (TSpecList::ReleaseKeys), and the table of keys when no later list is matched
  // (ReleaseKeys): writing needs the lines' text only.
  void PutSpecList(const TSpecList& list) {
    MatchSpecList(list);
    WriteSpecRows(list);
  }
  void MatchSpecList(const TSpecList& list);
  void WriteSpecRows(const TSpecList& list) {
    if (!rows_.empty()) WriteRows(&list);
  }
  void ReleaseKeys() { keys_ = TKeyTable(); }
  // The rows of the entries still unwritten; it leaves none, so the table of keys is
  // given back first.
  void PutRestTable();

 private:
  static constexpr int32_t kNoEntry = TKeyTable::kNoNumber;
  struct Entry {
    int32_t next;     // the entry itself while unwritten, else a skip link towards the next one
    int32_t runEnd;   // the run of the entry is the entries after it up to runEnd - 1
    int32_t n;        // the tally's n
    int32_t sameKey;  // the next entry of the same match key, or kNoEntry
  };

  char16_t* MakeKeys(int32_t from, int32_t to, char16_t* at, std::span<uint64_t> hashes);
  void FindRuns();
  bool Unwritten(int32_t j) const { return entries_[j].next == j; }
  int32_t TakeFirstMatch(std::u16string_view key, uint64_t hash);
  int32_t NextUnplaced(int32_t from);
  void Place(int32_t j);

  // The rows of a spec list, or of the rest table, are first decided one by one (each
  // decision places entries, on which the next depends) and then written, a large
  // table in two halves on two cores where the writer's form allows. A row decided:
  // the list's line it stands for (none in the rest table), its entry, its group
  // count, and its variants' rows, variants_[the row before's variantsEnd .. variantsEnd): none, or
  // the entry and then the unwritten entries of its run.
  struct Row {
    uint32_t text;  // where the list's line stands in the list's text
    int32_t entry;
    int32_t groupCount;
    uint32_t variantsEnd;
    uint16_t textSize;
  };
  // Decides the row of entry j for the list's line `line` (none in the rest table)
  // and places it and its variants.
  void Decide(const TSpecList::Line* line, int32_t j);
  // Writes the rows decided, under the list's header and with its file-end line, or
  // under the rest table's header when list is null.
  void WriteRows(const TSpecList* list);
  void WriteRow(size_t k, const TSpecList* list, TableWriter& out, TCommaSplitter& splitter) const;

  TNameTally& tally_;
  TableWriter& out_;
  TKeyTable keys_;             // the distinct match keys, numbered by their first unwritten entry
  TPageArray<Entry> entries_;  // size N + 1; entry N is the end marker
  std::vector<Row> rows_;      // the rows decided and not yet written
  std::vector<int32_t> variants_;
  TCommaSplitter splitter_;  // a spec line's cells
};

// The records of the keys of entries from .. to - 1, written from at on; their
// hashes and their entries. Returns the records' end. The room a record needs is at
// most that of its name: blanks go, and the casing keeps the length.
char16_t* TPartsTable::State::MakeKeys(int32_t from, int32_t to, char16_t* at,
                                       std::span<uint64_t> hashes) {
  const int32_t count = tally_.NListN;
  TKeyMaker keys;
  std::u16string key;
  for (int32_t j = from; j < to; ++j) {
    const TNList& entry = tally_.NList[j];
    keys.Into(entry.nam, key);
    if (key.size() > entry.nam.size()) throw std::runtime_error("upper-casing lengthened a name");
    hashes[j] = TNameIndex::Hash(key);
    at = TKeyTable::PutRecord(at, key, j);
    entries_[j] = {entry.flg ? j : j + 1, count, entry.n, kNoEntry};
  }
  return at;
}

// Runs. In the ordered tally the names in the run of X follow X without a gap, so one
// pass finds every run's end. The open entries form a chain in which each name is in
// the run of the one below it; so when a name is in the run of the top it is in the
// runs of all of them, and when it is not, the top's run ends here.
void TPartsTable::State::FindRuns() {
  const int32_t count = tally_.NListN;
  std::vector<int32_t> open;
  for (int32_t k = 0; k < count; ++k) {
    while (!open.empty() && !InRunOf(tally_.NList[k].nam, tally_.NList[open.back()].nam)) {
      entries_[open.back()].runEnd = k;
      open.pop_back();
    }
    open.push_back(k);
  }
}

TPartsTable::State::State(TNameTally& tally, TableWriter& out)
    : tally_(tally), out_(out), entries_(static_cast<size_t>(tally.NListN) + 1) {
  const int32_t count = tally.NListN;
  entries_[count] = {count, count, 0, kNoEntry};

  // The keys: casing the names is most of this, so for a large tally the upper half's
  // are made on a second core meanwhile.
  constexpr int32_t kAlone = 16384;  // below this a thread costs more than it saves
  const bool beside = count >= kAlone;
  const int32_t half = beside ? count / 2 : count;
  std::vector<uint64_t> hashes(count);
  // The records of the two halves in one array, each half in the room its names give.
  size_t room = 0;
  for (int32_t j = 0; j < half; ++j) room += TKeyTable::RecordUnits(tally.NList[j].nam.size());
  const size_t upperStart = room;
  for (int32_t j = half; j < count; ++j) room += TKeyTable::RecordUnits(tally.NList[j].nam.size());
  TPageArray<char16_t> records(room);
  char16_t* const start = records.data();
  std::array<std::pair<size_t, size_t>, 2> parts{{{0, 0}, {upperStart, upperStart}}};
  if (beside) {
    RunBeside(
        [&] { parts[1].second = MakeKeys(half, count, start + upperStart, hashes) - start; },
        [&] { parts[0].second = MakeKeys(0, half, start, hashes) - start; });
  } else {
    parts[0].second = MakeKeys(0, count, start, hashes) - start;
  }

  // The table of keys, each key's entries chained in order; the runs meanwhile.
  auto table = [&] {
    std::vector<int32_t> lastOfKey(count, kNoEntry);  // by the key's first entry
    keys_.Build(std::move(records), parts, hashes, [&](int32_t first, int32_t j) {
      int32_t& last = lastOfKey[first];
      entries_[last == kNoEntry ? first : last].sameKey = j;
      last = j;
    });
  };
  if (beside) {
    RunBeside([&] { FindRuns(); }, table);
  } else {
    table();
    FindRuns();
  }
}

int32_t TPartsTable::State::NextUnplaced(int32_t from) {
  while (entries_[from].next != from) {
    int32_t& next = entries_[from].next;
    next = entries_[next].next;
    from = next;
  }
  return from;
}

void TPartsTable::State::Place(int32_t j) {
  tally_.NList[j].flg = false;
  entries_[j].next = j + 1;
}

int32_t TPartsTable::State::TakeFirstMatch(std::u16string_view key, uint64_t hash) {
  const uint32_t record = keys_.Find(key, hash);
  if (record == TKeyTable::kNoRecord) return kNoEntry;
  int32_t j = keys_.NumberAt(record);
  while (j != kNoEntry && !Unwritten(j)) j = entries_[j].sameKey;
  keys_.SetNumber(record, j);
  return j;
}

void TPartsTable::State::Decide(const TSpecList::Line* line, int32_t j) {
  const size_t first = variants_.size();
  variants_.push_back(j);
  int32_t groupCount = entries_[j].n;
  const int32_t runEnd = entries_[j].runEnd;
  for (int32_t k = NextUnplaced(j + 1); k < runEnd; k = NextUnplaced(k + 1)) {
    variants_.push_back(k);
    groupCount = AddCount(groupCount, entries_[k].n);
  }
  if (variants_.size() == first + 1) variants_.pop_back();  // no variant: no variant rows
  for (size_t v = first; v < variants_.size(); ++v) Place(variants_[v]);
  Place(j);
  Row row{0, j, groupCount, static_cast<uint32_t>(variants_.size()), 0};
  if (line != nullptr) {
    row.text = line->text;
    row.textSize = line->textSize;
  }
  rows_.push_back(row);
}

void TPartsTable::State::WriteRow(size_t k, const TSpecList* list, TableWriter& out,
                                  TCommaSplitter& splitter) const {
  const Row& row = rows_[k];
  int32_t variantMissing = 0;
  if (list == nullptr) {
    out.Text(tally_.NList[row.entry].nam);
  } else {
    // The line's own fields, as many as there are columns, and "-" for the rest.
    const int32_t columns = list->columns_;
    int32_t cells = 0;
    const std::u16string_view text(list->text_.data() + row.text, row.textSize);
    splitter.SplitCut(text, [&](std::u16string_view cell) {
      if (cells == columns) return false;
      out.Text(cell);
      return ++cells < columns;
    });
    out.Missing(columns - cells);
    variantMissing = std::max(columns - 1, 0);
  }
  out.Count(row.groupCount);
  out.EndLine();
  for (uint32_t v = k == 0 ? 0 : rows_[k - 1].variantsEnd; v < row.variantsEnd; ++v) {
    const int32_t entry = variants_[v];
    out.Variant(tally_.NList[entry].nam);
    out.Missing(variantMissing);
    out.Count(entries_[entry].n);
    out.EndLine();
  }
}

void TPartsTable::State::WriteRows(const TSpecList* list) {
  const auto write = [&](size_t from, size_t to, TableWriter& out, TCommaSplitter& splitter) {
    if (from == 0) {
      if (list == nullptr) {
        out.Text(kNameTitle);
      } else {
        for (const auto& title : list->header_) out.Text(title);
      }
      out.Text(kCountTitle);
      out.EndLine();
    }
    for (size_t k = from; k < to; ++k) WriteRow(k, list, out, splitter);
    if (to == rows_.size() && list != nullptr) out.FileEnd();
  };
  constexpr size_t kRowsAlone = 4096;  // below this a thread costs more than it saves
  std::unique_ptr<TableWriter> piece = rows_.size() < kRowsAlone ? nullptr : out_.NewPiece();
  if (piece == nullptr) {
    write(0, rows_.size(), out_, splitter_);
  } else {
    const size_t half = rows_.size() / 2;
    TCommaSplitter splitter;
    RunBeside([&] { write(half, rows_.size(), *piece, splitter); },
              [&] { write(0, half, out_, splitter_); });
    out_.Append(*piece);
  }
  rows_.clear();
  variants_.clear();
}

void TPartsTable::State::MatchSpecList(const TSpecList& list) {
  // A row for each line at the most, and for each entry.
  rows_.reserve(std::min(list.lines_.size(), static_cast<size_t>(tally_.NListN)));
  // A line's lookup reads three places scattered over megabytes: its key's slot, the
  // key's record, and the entry the record names. Each is fetched some lines ahead,
  // the next one a few lines later, once the read it needs has likely arrived.
  constexpr size_t kSlotAhead = 12, kRecordAhead = 8, kEntryAhead = 4;
  const auto& cut = list.lines_;
  const size_t lines = cut.size();
  for (size_t r = 0; r < lines; ++r) {
    if (r + kSlotAhead < lines) keys_.PrefetchSlot(cut[r + kSlotAhead].hash);
    if (r + kRecordAhead < lines) keys_.PrefetchRecord(cut[r + kRecordAhead].hash);
    if (r + kEntryAhead < lines) {
      const int32_t likely = keys_.LikelyNumber(cut[r + kEntryAhead].hash);
      if (likely != kNoEntry) TNameIndex::PrefetchAt(&entries_[likely]);
    }
    const TSpecList::Line& line = cut[r];
    const int32_t j = TakeFirstMatch(list.KeyOf(line), line.hash);
    if (j != kNoEntry) Decide(&line, j);
  }
}

void TPartsTable::State::PutRestTable() {
  ReleaseKeys();
  const int32_t count = tally_.NListN;
  for (int32_t j = NextUnplaced(0); j < count; j = NextUnplaced(j + 1)) Decide(nullptr, j);
  if (!rows_.empty()) WriteRows(nullptr);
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

namespace {

// Room for `more` items after those of items, which a walk through a text of total
// units fills and has walked done units of: when items must grow past the first
// part of the text, they grow by what the rest will likely add at the rate so far,
// and a sixteenth more, so that they end up nearly the right size, not up to twice
// it. Before (a header line says little of the rate) they grow as vectors do.
template <typename Items>
void ReserveAtRate(Items& items, size_t more, size_t done, size_t total) {
  const size_t needed = items.size() + more;
  if (needed <= items.capacity()) return;
  constexpr size_t kRateAfter = 16384;  // units walked before the rate is trusted
  if (done < kRateAfter || done >= total) {
    items.reserve(std::max(needed, 2 * items.capacity()));
    return;
  }
  const double rate = static_cast<double>(needed) / static_cast<double>(done);
  const double room = static_cast<double>(needed) +
                      rate * static_cast<double>(total - done) * (1.0 + 1.0 / 16) + 64;
  items.reserve(room < static_cast<double>(items.max_size()) ? static_cast<size_t>(room) : needed);
}

}  // namespace

// What cutting a spec list's lines needs besides the list: the splitter and the
// key maker with their buffers, the key being made, and the units of the list's
// text (by which lines_ and keys_ grow).
struct TSpecList::Cutter {
  TCommaSplitter splitter;
  TKeyMaker keys;
  std::u16string key;
  size_t textUnits = 0;
};

void TSpecList::CutLine(size_t index, uint32_t begin, uint32_t size, Cutter& cutter) {
  const std::u16string_view line(text_.data() + begin, size);
  if (index == 0) {
    // The header's fields; the columns written are at most the fields the array holds.
    const int32_t fields = cutter.splitter.SplitCut(line, [&](std::u16string_view field) {
      if (header_.size() < static_cast<size_t>(kFieldSlots)) header_.emplace_back(field);
    });
    columns_ = std::min(fields, kFieldSlots);
  }
  // A line of blanks and control characters has no first field: it matches nothing.
  cutter.splitter.SplitCut(line, [&](std::u16string_view field) {
    const std::u16string& key = cutter.keys.Into(field, cutter.key);
    Line cut{begin,
             0,
             static_cast<uint32_t>(key.size()),
             static_cast<uint16_t>(size),
             false,
             TNameIndex::Hash(key)};
    // A key that reads as its field stands in the line (no blank in it, nothing to
    // upper-case) shares the line's text.
    const std::less_equal<> atOrBefore;
    if (key == field && atOrBefore(line.data(), field.data()) &&
        atOrBefore(field.data() + field.size(), line.data() + line.size())) {
      cut.key = static_cast<uint32_t>(field.data() - text_.data());
      cut.keyInText = true;
    } else {
      if (keys_.size() + key.size() > UINT32_MAX) throw std::length_error("spec list too large");
      cut.key = static_cast<uint32_t>(keys_.size());
      ReserveAtRate(keys_, key.size(), begin + size, cutter.textUnits);
      keys_.insert(keys_.end(), key.begin(), key.end());
    }
    ReserveAtRate(lines_, 1, begin + size, cutter.textUnits);
    lines_.push_back(cut);
    return false;  // only the first field is needed here
  });
}

TSpecList TSpecList::Cut(std::span<const std::u16string> lines) {
  TSpecList list;
  list.ok_ = true;
  // Each line as the file's text would give it: its first kSpecLineMax units, up to a
  // NUL (which ends a file's text, and each line split into fields).
  const auto cutLine = [](const std::u16string& line) {
    const std::u16string_view first = std::u16string_view(line).substr(0, kSpecLineMax);
    return first.substr(0, first.find(static_cast<char16_t>(kTextEnd)));
  };
  size_t units = 0;
  for (const auto& line : lines) units += cutLine(line).size();
  if (units > UINT32_MAX) throw std::length_error("spec list too large");
  list.text_.reserve(units);  // the lines' views into it stay where they are
  Cutter cutter;
  cutter.textUnits = units;
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::u16string_view line = cutLine(lines[index]);
    const auto begin = static_cast<uint32_t>(list.text_.size());
    list.text_.append(line);
    list.CutLine(index, begin, static_cast<uint32_t>(line.size()), cutter);
  }
  return list;
}

TSpecList TSpecList::Load(std::u16string_view path) {
  TSpecList list;
  list.path_ = path;
  {
    std::string bytes;
    // Running out of memory says nothing about the file: it ends the job, as it does
    // everywhere else in the builders, and is never taken for a file to skip.
    if (!platform::ReadWholeFile(path, bytes)) return list;
    list.text_ = DecodeText(bytes);
  }
  // The decoding's room is a unit for each byte: a text of characters of several
  // bytes each (most of a Japanese one) would leave much of it unused for as long as
  // the list lives. (A copy, not shrink_to_fit, which would take memory running out
  // for nothing.)
  if (list.text_.capacity() - list.text_.size() > list.text_.size() / 8) {
    list.text_ = std::u16string(list.text_);
  }
  if (list.text_.size() > UINT32_MAX) throw std::length_error("spec list too large");
  list.ok_ = true;
  // The lines as ForEachLine cuts them, each cut once it is found.
  Cutter cutter;
  cutter.textUnits = list.text_.size();
  size_t index = 0;
  const char16_t* const begin = list.text_.data();
  ForEachLine(list.text_, [&](std::u16string_view line) {
    list.CutLine(index++, static_cast<uint32_t>(line.data() - begin),
                 static_cast<uint32_t>(std::min<size_t>(line.size(), kSpecLineMax)), cutter);
  });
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
  Utf8Writer writer;
  {
    TPartsTable::State state(tally, writer);
    const auto lastOk = std::find_if(lists.rbegin(), lists.rend(),
                                     [](const TSpecList& list) { return list.ok(); });
    const TSpecList* const last = lastOk == lists.rend() ? nullptr : &*lastOk;
    for (TSpecList& list : lists) {
      if (list.ok()) {
        state.MatchSpecList(list);
        list.ReleaseKeys();
        if (&list == last) state.ReleaseKeys();  // no later line is matched
        state.WriteSpecRows(list);
      } else if (unreadable != nullptr) {
        unreadable->push_back(list.path());
      }
      list = TSpecList();  // its rows are written: nothing of it is needed any more
    }
    state.PutRestTable();
  }  // the builder gone, its memory may take the text joined
  return writer.Take();
}

}  // namespace k482
