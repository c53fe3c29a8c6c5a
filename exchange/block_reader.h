#pragma once
// Reading the exchange file block by block: blocks of about 1 MiB that end right
// after a line break or at the end of the file. The byte-order mark is taken off the
// first block and names the encoding.
//
// Where the bytes of the encoding can be cut as they are (ByteRuleOf: UTF-8, an
// ANSI code page whose rule is known), a block ends after a line break that stands
// alone - in code page 932 a lead byte followed by CR or LF is one character
// (U+30FB, as Windows decodes it), which ends no line - and the reader cuts the
// blocks' bytes into lines without decoding them. Otherwise (UTF-16, another code
// page) a block ends after a CR or LF byte (unit), which always ends a character
// (never a lead byte; a trail byte ends its pair); the blocks are decoded, and the
// decoded text after a block's last line end is carried into the next block.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "exchange/parsed_lines.h"
#include "platform/platform.h"
#include "util/textfile.h"

namespace k482 {

// A block's bytes, read where they stay: its room is made once and grows only as
// needed, without being filled before every read.
class TByteBlock {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void Assign(std::string_view bytes) {
    size_ = 0;
    std::copy(bytes.begin(), bytes.end(), Room(bytes.size()));
    size_ = bytes.size();
  }
  // Room for `more` bytes after the block's, to be counted in with Grew.
  char* Room(size_t more);
  void Grew(size_t more) { size_ += more; }
  void Keep(size_t size) { size_ = size; }  // the first `size` bytes stay
  void Drop(size_t front);                  // the first `front` bytes go

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t room_ = 0;
};

// The blocks of a file as bytes.
class TBlockReader {
 public:
  // Bytes read into a block before its last break is looked for.
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  // blockBytes other than kBlockBytes let tests put block edges where they want.
  explicit TBlockReader(platform::InputFile& file, size_t blockBytes = kBlockBytes)
      : file_(file), blockBytes_(blockBytes) {}

  // The next block into block (whose buffer is reused); false at the end of the
  // file, or when reading fails (failed() then tells).
  bool Next(TByteBlock& block);

  // Known once Next has been called: the encoding, and the rule of its bytes when
  // they can be cut as they are (then every block ends at a line end).
  TextEncoding encoding() const { return encoding_; }
  const std::optional<TUnitRule>& rule() const { return rule_; }
  size_t markBytes() const { return markBytes_; }  // of the byte-order mark, taken off
  bool failed() const { return failed_; }
  // The file has been read to its end (or failed): Next has no further block.
  bool ended() const { return ended_ && carry_.empty(); }

 private:
  void Fill(TByteBlock& block, size_t size);
  size_t BreakEnd(std::string_view block, size_t from) const;

  platform::InputFile& file_;
  size_t blockBytes_;
  std::string carry_;  // what followed the last break of the block before
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::optional<TUnitRule> rule_;
  size_t markBytes_ = 0;
  bool started_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// The blocks of a file in order, each ending at a line end of the file's text (CR,
// LF or NUL) but the last, so that a line is never split between two blocks: its
// bytes (bytes()) where they can be cut as they are (rule()), else its decoded text
// (text(); decoded()). While the caller reads the lines of one block, a worker
// thread reads (and decodes) the next: one thread for the whole file, started after
// the first block when there is more to read, and joined when the object goes.
// Should the system refuse a thread, the blocks are read on the caller's thread.
class TFileBlocks {
 public:
  explicit TFileBlocks(platform::InputFile& file, size_t blockBytes = TBlockReader::kBlockBytes)
      : blocks_(file, blockBytes) {}
  ~TFileBlocks();
  TFileBlocks(const TFileBlocks&) = delete;
  TFileBlocks& operator=(const TFileBlocks&) = delete;

  // Moves to the next block, valid until the next call; false after the last one.
  // What the worker throws (std::bad_alloc) comes out here.
  bool Next();
  std::string_view bytes() const { return slots_[taken_].bytes.view(); }
  std::u16string_view text() const { return slots_[taken_].text; }

  // Known once Next has been called.
  TextEncoding encoding() const { return blocks_.encoding(); }
  bool decoded() const { return !blocks_.rule(); }
  TUnitRule rule() const { return blocks_.rule().value_or(TUnitRule()); }
  // Reading the file failed; known once Next has returned false.
  bool failed() const { return blocks_.failed(); }

 private:
  struct Slot {
    TByteBlock bytes;
    std::u16string text;
    bool read = false;  // false past the end of the file
  };
  void Fill(Slot& slot);
  void Work();
  void Stop();

  TBlockReader blocks_;
  // The unfinished last line of the block decoded before; touched only by Fill,
  // which runs on one thread at a time.
  std::u16string carry_;
  std::array<Slot, 2> slots_;
  size_t taken_ = 0;  // the slot the caller reads; the worker fills the other
  bool started_ = false;
  std::thread worker_;
  // Between the caller and the worker, under mutex_: the worker has filled the
  // other slot and the caller has not taken it yet (ready_), the caller is going
  // (stop_), the worker failed (error_).
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  bool stop_ = false;
  std::exception_ptr error_;
};

// The blocks of a file whose bytes can be cut as they are, parsed (exchange/
// parsed_lines) and handed to the caller in order: for a reading into the model,
// whose lines are applied one after the other but parsed alike anywhere. A worker
// thread reads and parses the blocks ahead; the caller, while the next block is not
// parsed yet, parses one of those that follow, so that both threads parse while the
// caller also applies (a few blocks at most stand parsed ahead). The worker starts
// once the first block is read when there is more to read, and is joined when the
// object goes; should the system refuse a thread, the caller parses every block.
class TParsedBlocks {
 public:
  // Blocks of a quarter of the usual size: a block parsed ahead holds more than its
  // bytes (records, numbers, texts), and the caller's next one stays in the cache.
  static constexpr size_t kBlockBytes = TBlockReader::kBlockBytes / 4;

  explicit TParsedBlocks(platform::InputFile& file, size_t blockBytes = kBlockBytes)
      : blocks_(file, blockBytes) {}
  ~TParsedBlocks();
  TParsedBlocks(const TParsedBlocks&) = delete;
  TParsedBlocks& operator=(const TParsedBlocks&) = delete;

  // The next block's lines, valid until the next call; null after the last block,
  // or when the file's bytes cannot be cut as they are (decodable() then tells).
  // What parsing or reading threw (std::bad_alloc) comes out here.
  const TParsedBlock* Next();

  // Known once Next has been called.
  TextEncoding encoding() const { return blocks_.encoding(); }
  bool decodable() const { return blocks_.rule().has_value(); }
  // The bytes of the first block, mark included (0 before Next).
  size_t firstBytes() const { return firstBytes_; }
  // Reading the file failed; known once Next has returned null.
  bool failed() const { return blocks_.failed(); }

 private:
  static constexpr size_t kSlots = 4;  // blocks parsed or being parsed at once
  struct Slot {
    TByteBlock bytes;
    TParsedBlock parsed;
    int64_t number = -1;  // of the block it holds
    bool done = false;    // parsed (or failed: error)
    std::exception_ptr error;
  };
  // Claims the next block, reads it and parses it; false when there is none to
  // claim. Called and returning with lock held, which it lets go while parsing.
  bool ParseNext(std::unique_lock<std::mutex>& lock);
  void Work();
  void Stop();

  TBlockReader blocks_;
  std::array<Slot, kSlots> slots_;
  // Under mutex_: the next block to hand to the caller, the next to claim, whether
  // the file has no more blocks (or a NUL ended its text), and the caller going.
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t next_ = 0;
  int64_t claimed_ = 0;
  bool exhausted_ = false;
  bool ended_ = false;  // the caller has had the block in which a NUL ended the text
  bool stop_ = false;
  bool started_ = false;
  size_t firstBytes_ = 0;
  std::thread worker_;
};

}  // namespace k482
