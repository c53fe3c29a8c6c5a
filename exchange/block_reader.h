#pragma once
// Reading the exchange file's text block by block: blocks of about 1 MiB that end
// right after a CR or LF byte (unit) or at the end of the file, so that no character
// is split between two blocks. In the ANSI code pages, in UTF-8 and in UTF-16 a CR
// or LF byte (unit) always ends a character: it is never a lead byte, never part of
// a valid UTF-8 sequence, and the UTF-8 decoder does not take it into an invalid
// one. It does not always end a line, though: in code page 932 a lead byte followed
// by CR or LF is one character (U+30FB, as Windows decodes it). So the decoded
// blocks (TDecodedBlocks) carry a line left unfinished at a block's end into the
// next block. The byte-order mark is taken off the first block and names the
// encoding.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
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

  // Known once Next has been called.
  TextEncoding encoding() const { return encoding_; }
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
  bool started_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// The blocks of a file decoded to UTF-16, in order. Every block but the last ends
// with a line end of the decoded text (CR, LF or NUL), so that a line is never
// split between two blocks: the decoded text after a block's last line end is
// carried into the next block. Together the blocks are the decoding of the whole
// file at once. While the caller reads the lines of one block, a worker thread reads and decodes
// the next: one thread for the whole file, started after the first block when there is more to
// read, and joined when the object goes. Should the system refuse a thread, the blocks are read and
// decoded on the caller's thread instead.
class TDecodedBlocks {
 public:
  explicit TDecodedBlocks(platform::InputFile& file, size_t blockBytes = TBlockReader::kBlockBytes)
      : blocks_(file, blockBytes) {}
  ~TDecodedBlocks();
  TDecodedBlocks(const TDecodedBlocks&) = delete;
  TDecodedBlocks& operator=(const TDecodedBlocks&) = delete;

  // The next block's text, valid until the next call; nullptr after the last one.
  // What the worker throws (std::bad_alloc) comes out here.
  const std::u16string* Next();

  // Known once Next has returned the first block (or nullptr).
  TextEncoding encoding() const { return blocks_.encoding(); }
  // Reading the file failed; known once Next has returned nullptr.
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
