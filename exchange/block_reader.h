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
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"
#include "util/textfile.h"

namespace k482 {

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
  bool Next(std::string& block);

  // Known once Next has been called: the encoding, and the rule of its bytes when
  // they can be cut as they are (then every block ends at a line end).
  TextEncoding encoding() const { return encoding_; }
  const std::optional<TUnitRule>& rule() const { return rule_; }
  bool failed() const { return failed_; }
  // The file has been read to its end (or failed): Next has no further block.
  bool ended() const { return ended_ && carry_.empty(); }

 private:
  void Fill(std::string& block, size_t size);
  size_t BreakEnd(std::string_view block, size_t from) const;

  platform::InputFile& file_;
  size_t blockBytes_;
  std::string carry_;  // what followed the last break of the block before
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::optional<TUnitRule> rule_;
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
  std::string_view bytes() const { return slots_[taken_].bytes; }
  std::u16string_view text() const { return slots_[taken_].text; }

  // Known once Next has been called.
  TextEncoding encoding() const { return blocks_.encoding(); }
  bool decoded() const { return !blocks_.rule(); }
  TUnitRule rule() const { return blocks_.rule().value_or(TUnitRule()); }
  // Reading the file failed; known once Next has returned false.
  bool failed() const { return blocks_.failed(); }

 private:
  struct Slot {
    std::string bytes;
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

}  // namespace k482
