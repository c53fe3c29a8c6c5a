#include "exchange/block_reader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "exchange/fields.h"

namespace k482 {

namespace {

// Bytes asked of the file at once.
constexpr size_t kReadBytes = size_t{64} << 10;

}  // namespace

bool TBlockReader::Next(std::string& block) {
  block.assign(carry_);
  carry_.clear();
  size_t searched = block.size();  // what follows the last break has no break
  while (!ended_) {
    Fill(block, block.size() + blockBytes_);
    if (failed_) return false;
    if (!started_) {
      started_ = true;
      block.erase(0, FindEncoding(block, encoding_));
      rule_ = ByteRuleOf(encoding_);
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

// Appends from the file until block holds size bytes or the file ends. The bytes
// come through a small buffer, so that a small file takes no more memory than it
// needs and the block's buffer grows only with what it holds.
void TBlockReader::Fill(std::string& block, size_t size) {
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
// none. A line longer than a block is thus searched once, not once per read. Under
// a rule of the bytes, a break that belongs to the character before it is none;
// the block starts at a line's start, a character boundary.
size_t TBlockReader::BreakEnd(std::string_view block, size_t from) const {
  if (encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE) {
    const size_t low = encoding_ == TextEncoding::Utf16LE ? 0 : 1;  // the byte of CR or LF
    for (size_t i = block.size() & ~size_t{1}; i > (from & ~size_t{1});) {
      i -= 2;
      const auto unitLow = static_cast<unsigned char>(block[i + low]);
      if (block[i + 1 - low] == 0 && IsLineBreak(unitLow)) return i + 2;
    }
  } else {
    const TUnitRule rule = rule_.value_or(TUnitRule());
    for (size_t i = block.size(); i > from;) {
      --i;
      if (IsLineBreak(static_cast<unsigned char>(block[i])) &&
          !rule.Joined(block.data(), block.data() + i)) {
        return i + 1;
      }
    }
  }
  return std::string::npos;
}

TFileBlocks::~TFileBlocks() {
  Stop();
}

void TFileBlocks::Fill(Slot& slot) {
  slot.read = blocks_.Next(slot.bytes);
  if (!decoded()) return;  // the bytes are cut as they are, and end at a line end
  if (!slot.read) {
    // The file ended (or reading failed) after a block whose last line was
    // carried: that line, unfinished, is the last block.
    slot.read = !carry_.empty();
    slot.text.swap(carry_);
    carry_.clear();
    return;
  }
  DecodeBytes(slot.bytes, blocks_.encoding(), slot.text);
  // Nearly always the block ends with a line end and nothing is carried.
  if (!carry_.empty()) {
    slot.text.insert(0, carry_);
    carry_.clear();
  }
  if (blocks_.ended()) return;
  size_t kept = slot.text.size();
  while (kept > 0 && !IsLineEnd(slot.text[kept - 1])) --kept;
  carry_.assign(slot.text, kept);
  slot.text.resize(kept);
}

bool TFileBlocks::Next() {
  if (!started_) {
    started_ = true;
    Fill(slots_[0]);
    if (slots_[0].read && !blocks_.ended()) {
      try {
        worker_ = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        // No second thread: the caller reads every block itself.
      }
    }
  } else if (!slots_[taken_].read) {
    return false;  // the end was reached before
  } else if (worker_.joinable()) {
    // Taking the block the worker filled hands the caller's old slot to the worker.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
    ready_ = false;
    changed_.notify_one();
    if (error_) {
      lock.unlock();
      Stop();
      std::rethrow_exception(std::exchange(error_, nullptr));
    }
    taken_ ^= 1;
  } else {
    Fill(slots_[taken_]);
  }
  return slots_[taken_].read;
}

// The worker fills the slot the caller does not read, hands it over, and waits
// until the caller has taken it, which frees the caller's old slot to be filled next.
void TFileBlocks::Work() {
  size_t filling = taken_ ^ 1;
  for (;;) {
    std::exception_ptr error;
    try {
      Fill(slots_[filling]);
    } catch (...) {
      error = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    error_ = error;
    ready_ = true;
    changed_.notify_one();
    if (error || !slots_[filling].read) return;
    changed_.wait(lock, [this] { return !ready_ || stop_; });
    if (stop_) return;
    filling ^= 1;
  }
}

void TFileBlocks::Stop() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_one();
  worker_.join();
}

}  // namespace k482
