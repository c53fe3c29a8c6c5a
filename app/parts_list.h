#pragma once
// The parts-list job without a window: the name tally of the selected texts and
// blocks, its ordering, and the parts table built from the user's spec-list files.
//
// The window runs the stages one by one and paints its status line in between:
//
//   TNameTally tally;                                    // "データを取得中です"
//   TallyNames(tally, drw, cb1 == 1, cb2 == 1);
//   tally.SortNames();                                   // "...並べ替え処理中です"
//   auto lines = BuildPartsTable(tally, specFiles);      // "データ生成中です"
//   tally.Release();
//   clipboard = ClipboardText(lines);
//
// Results are exactly those of the simple algorithms (a linear search per name, a
// selection sort, a scan of the tally per spec line); the work is near-linear.
//
// Failures. A spec-list file that cannot be read is a result (TSpecList::ok(),
// PutSpecTable's false, BuildPartsTable's unreadable list): the builders skip it.
// Memory running out is never taken for that: wherever it runs out here - a spec
// list being read included - std::bad_alloc passes to the caller, which ends the job
// at its own boundary (the window's OK path, k482-table's main), since a table that
// lacks a file's rows is no answer. MatchKey's std::runtime_error passes the same
// way. TallyTempFile, which reads the exchange file, reports by its result instead.

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/name_index.h"
#include "exchange/draw_data.h"

namespace k482 {

// One tally entry.
struct TNList {
  std::u16string nam;  // the name, exactly as in the drawing
  int32_t n = 0;       // how many entities bear it
  bool flg = true;     // not yet written to the parts table
};

// The name tally: NList with NListN entries in use. The array's length grows in
// blocks of 500: when an added entry makes the count 1 modulo 500 the length
// becomes count + 499. Names are unique (exact comparison).
//
// Change the entries only through these members and the table builders: a hash
// index from name to position is kept beside the array.
class TNameTally {
 public:
  std::vector<TNList> NList;
  int32_t NListN = 0;

  // Empties the tally (length 0, count 0).
  void Clear();
  // Same as Clear, and gives the memory back.
  void Release();
  // Counts one occurrence of name: code units compared exactly (case, width and
  // blanks all count). A new name is appended with n = 1 and flg = true.
  void AddName(std::u16string_view name);
  // Ascending order by UTF-16 code units (unsigned, a proper prefix first): the
  // result of the selection sort that exchanges nam and n and leaves every flg in
  // its place. Strictly ascending, since names are unique. A large tally is sorted
  // in two halves on two threads.
  void SortNames();

 private:
  void RenumberIfSorted();
  void CountAt(int32_t pos, std::u16string_view name);
  // n more occurrences of name.
  void CountOn(std::u16string_view name, int32_t n);
  template <typename NameAt>
  void AddAll(int32_t count, NameAt nameAt);
  friend void TallyNames(TNameTally& tally, const TDrawData& drw, bool texts, bool blocks);
  friend class TFieldTally;  // TallyTempFile's counting of the file's name fields

  TNameIndex index_;        // name -> position in NList
  bool indexValid_ = true;  // false after SortNames until the next AddName
};

// Adds, in the model's order, the strings of the text entities (texts) and then
// the names of the block entities (blocks) to the tally.
void TallyNames(TNameTally& tally, const TDrawData& drw, bool texts, bool blocks);

// The same tally straight from the exchange file at path, without building the
// drawing, for a job that needs nothing else of it: memory for a block of the file
// instead of a record per entity. It comes back in order: the tally of OpenTempFile
// and TallyNames after SortNames (which leaves it as it is). The names are counted
// as the file writes them, each distinct one decoded once, on a second thread while
// the reading goes on (on this one should the system refuse a thread). The result
// tells how the reading ended, memory running out included; unless it is
// TReadResult::Read the tally is left as it was. Names already in the tally are
// counted on (the tally then needs SortNames again).
TReadResult TallyTempFile(TNameTally& tally, std::u16string_view path, bool texts, bool blocks);

// A spec-list file read ahead of the table, with every line's match key made: the
// part of the table's work that needs no tally, which a job may do on another thread
// while the drawing is read. Every line is cut to its first 4096 code units. The
// file's text is kept as it is, each line split into its cells again when its row
// is written.
class TSpecList {
 public:
  // The file at path, loaded with its byte-order mark or in the ANSI code page;
  // ok() is false when it could not be read. Memory running out while it is read
  // throws std::bad_alloc.
  static TSpecList Load(std::u16string_view path);
  // The lines of a file already loaded.
  static TSpecList Cut(std::span<const std::u16string> lines);

  bool ok() const { return ok_; }
  const std::u16string& path() const { return path_; }

  // Gives back the lines' places and keys, which only matching needs: the list can
  // then give its rows' text and cells only, no longer be matched.
  void ReleaseKeys() {
    lines_ = std::vector<Line>();
    keys_ = std::vector<char16_t>();
  }

 private:
  friend class TPartsTable;
  // A line with a first field: where it stands in text_, and its key, which stands
  // in text_ as well when it reads as the field does there, else in keys_.
  struct Line {
    uint32_t text = 0;
    uint32_t key = 0;
    uint32_t keySize = 0;
    uint16_t textSize = 0;  // at most 4096
    bool keyInText = false;
    uint64_t hash = 0;  // the key's TNameIndex::Hash
  };
  std::u16string_view KeyOf(const Line& line) const {
    return std::u16string_view((line.keyInText ? text_.data() : keys_.data()) + line.key,
                               line.keySize);
  }
  // Takes the line of index (0 for the file's first) that stands at text_[begin ..
  // begin + size), which holds no NUL.
  struct Cutter;
  void CutLine(size_t index, uint32_t begin, uint32_t size, Cutter& cutter);

  bool ok_ = false;
  std::u16string path_;
  std::vector<std::u16string> header_;  // the first line's fields, as many as there are columns
  int32_t columns_ = 0;                 // of every row: the first line's fields, at most 200
  std::vector<Line> lines_;
  std::u16string text_;  // the file's text, or the lines side by side
  std::vector<char16_t> keys_;  // the lines' keys side by side
};

// TSpecList::Load of each path, in order.
std::vector<TSpecList> LoadSpecLists(std::span<const std::u16string> paths);

// The parts table for an ordered tally, appended file by file. Writing an entry
// clears its flg. The tally must stay as it is (apart from these writes) while the
// builder lives.
class TPartsTable {
 public:
  explicit TPartsTable(TNameTally& tally);
  ~TPartsTable();
  TPartsTable(const TPartsTable&) = delete;
  TPartsTable& operator=(const TPartsTable&) = delete;

  // The rows of one spec-list file: loaded with its byte-order mark or in the ANSI
  // code page, every line cut to its first 4096 code units. False when the file
  // could not be read; it then adds nothing. Memory running out, while the file is
  // read too, throws std::bad_alloc.
  bool PutSpecTable(std::u16string_view path);
  // The rows for the lines of a spec-list file already loaded (each is cut to its
  // first 4096 code units as well).
  void PutSpecLines(std::span<const std::u16string> lines);
  // The rows of a spec list cut ahead; one that could not be read adds nothing.
  void PutSpecList(const TSpecList& list);
  // The rows of the entries that no file listed.
  void PutRestTable();

  const std::vector<std::u16string>& Lines() const { return lines_; }
  std::vector<std::u16string> TakeLines() { return std::move(lines_); }

 private:
  class State;  // the builder, writing its rows through a writer of the table's form
  struct Parts;
  friend std::string BuildClipboardUtf8(TNameTally& tally, std::vector<TSpecList> lists,
                                        std::vector<std::u16string>* unreadable);

  std::vector<std::u16string> lines_;
  std::unique_ptr<Parts> parts_;
};

// The whole table: PutSpecTable for each file in order, then PutRestTable. The
// paths of files that could not be read are appended to unreadable when given.
std::vector<std::u16string> BuildPartsTable(TNameTally& tally,
                                            std::span<const std::u16string> specFiles,
                                            std::vector<std::u16string>* unreadable = nullptr);
// The same from spec lists loaded ahead.
std::vector<std::u16string> BuildPartsTable(TNameTally& tally, std::span<const TSpecList> lists,
                                            std::vector<std::u16string>* unreadable = nullptr);

// The table as the clipboard takes it: every line followed by CR LF.
std::u16string ClipboardText(std::span<const std::u16string> lines);

// The whole table as ClipboardText of BuildPartsTable gives it, but in UTF-8 and
// written straight into one text: no string per line, and each spec list freed as
// soon as its rows are written. What k482-table writes.
std::string BuildClipboardUtf8(TNameTally& tally, std::vector<TSpecList> lists,
                               std::vector<std::u16string>* unreadable = nullptr);

// A text cell: the text in double quotes, each double quote inside doubled so that
// the cell pastes whole into a spreadsheet.
std::u16string TextCell(std::u16string_view text);

// The key under which a name and a spec line's first field are matched: blanks and
// control characters removed, then upper-cased in the user's locale. Should the
// platform refuse the casing, UpperText's std::runtime_error passes through this
// and the table builders; besides it only std::bad_alloc is thrown here.
std::u16string MatchKey(std::u16string_view name);

// What made the job throw, for the message that tells the user: memory running out
// (std::bad_alloc, or std::length_error from a text asked to grow beyond any memory),
// the platform refusing to upper-case the match keys (MatchKey's plain
// std::runtime_error), or anything else.
enum class JobFailure { OutOfMemory, CaseMapping, Other };
JobFailure JobFailureOf(const std::exception& failure) noexcept;

}  // namespace k482
