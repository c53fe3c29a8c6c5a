#include "exchange/block_reader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "exchange/fields.h"

namespace k482 {

char* TByteBlock::Room(size_t more) {
  // Room that is never written stays untouched memory, so a small file costs little
  // more than its bytes.
  if (room_ - size_ < more) {
    // A block that grows because one line has no end yet doubles, so that a line of
    // many blocks is copied a few times only; else the block is the carried bytes
    // and a block's read, with room for the carries of the blocks to come.
    const size_t room =
        size_ > room_ / 2 ? std::max(size_ + more, 2 * room_) : size_ + more + more / 8;
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    std::copy(data_.get(), data_.get() + size_, grown.get());
    data_ = std::move(grown);
    room_ = room;
  }
  return data_.get() + size_;
}

void TByteBlock::Drop(size_t front) {
  std::copy(data_.get() + front, data_.get() + size_, data_.get());
  size_ -= front;
}

bool TBlockReader::Next(TByteBlock& block) {
  block.Assign(carry_);
  carry_.clear();
  size_t searched = block.size();  // what follows the last break has no break
  while (!ended_) {
    Fill(block, block.size() + blockBytes_);
    if (failed_) return false;
    if (!started_) {
      started_ = true;
      markBytes_ = FindEncoding(block.view(), encoding_);
      block.Drop(markBytes_);
      rule_ = ByteRuleOf(encoding_);
    }
    if (ended_) break;
    const size_t end = BreakEnd(block.view(), searched);
    if (end != std::string::npos) {
      carry_.assign(block.view().substr(end));
      block.Keep(end);
      return true;
    }
    searched = block.size();
  }
  return !block.empty();
}

// Reads from the file, straight into the block, until it holds size bytes or the
// file ends.
void TBlockReader::Fill(TByteBlock& block, size_t size) {
  while (block.size() < size) {
    const size_t want = size - block.size();
    const ptrdiff_t got = file_.Read(block.Room(want), want);
    if (got <= 0) {
      failed_ = got < 0;
      ended_ = true;
      break;
    }
    block.Grew(static_cast<size_t>(got));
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
  DecodeBytes(slot.bytes.view(), blocks_.encoding(), slot.text);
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

TParsedBlocks::~TParsedBlocks() {
  Stop();
}

bool TParsedBlocks::ParseNext(std::unique_lock<std::mutex>& lock) {
  // A block goes into the slot of the one kSlots before it once the caller is done
  // with that one; the blocks are read in the order they are claimed, under the lock.
  if (exhausted_ || claimed_ >= next_ + static_cast<int64_t>(kSlots)) return false;
  const int64_t number = claimed_++;
  Slot& slot = slots_[static_cast<size_t>(number) % kSlots];
  slot.number = number;
  slot.done = false;
  slot.error = nullptr;
  bool read = false;
  try {
    read = blocks_.Next(slot.bytes);
  } catch (...) {
    slot.error = std::current_exception();
    exhausted_ = true;  // nothing is read after the failure
  }
  if (!read && !slot.error) {
    exhausted_ = true;  // no such block: the caller ends when it gets here
    --claimed_;
    slot.number = -1;
    changed_.notify_all();
    return false;
  }
  lock.unlock();
  try {
    if (!slot.error) ParseLines(slot.bytes.view(), *blocks_.rule(), encoding(), slot.parsed);
  } catch (...) {
    slot.error = std::current_exception();
  }
  lock.lock();
  slot.done = true;
  if (slot.parsed.ended) exhausted_ = true;  // a NUL ended the text: nothing after counts
  changed_.notify_all();
  return true;
}

const TParsedBlock* TParsedBlocks::Next() {
  std::unique_lock lock(mutex_);
  if (!started_) {
    started_ = true;
    // The first block tells the encoding; a file to be decoded first is no file for
    // this reading, and no block of it is parsed.
    Slot& first = slots_[0];
    first.number = claimed_++;
    if (!blocks_.Next(first.bytes)) {
      exhausted_ = true;
      return nullptr;
    }
    if (!decodable()) {
      exhausted_ = true;
      return nullptr;
    }
    firstBytes_ = first.bytes.size() + blocks_.markBytes();
    lock.unlock();
    ParseLines(first.bytes.view(), *blocks_.rule(), encoding(), first.parsed);
    lock.lock();
    first.done = true;
    if (first.parsed.ended) exhausted_ = true;
    if (!exhausted_ && !blocks_.ended()) {
      try {
        worker_ = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        // No second thread: the caller parses every block.
      }
    }
  } else {
    if (ended_) return nullptr;
    // The caller is done with the block it had: its slot is free for the worker.
    ++next_;
    changed_.notify_all();
  }
  for (;;) {
    Slot& slot = slots_[static_cast<size_t>(next_) % kSlots];
    if (slot.number == next_ && slot.done) {
      if (slot.error) {
        exhausted_ = true;
        std::rethrow_exception(slot.error);
      }
      // A NUL ended the text in this block: blocks claimed after it do not count.
      if (slot.parsed.ended) ended_ = true;
      return &slot.parsed;
    }
    if (next_ >= claimed_ && exhausted_) return nullptr;
    // While the block it wants is being parsed, the caller parses one that follows.
    if (ParseNext(lock)) continue;
    const bool ready = slot.number == next_ && slot.done;
    if (!ready && !(next_ >= claimed_ && exhausted_)) changed_.wait(lock);
  }
}

void TParsedBlocks::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!ParseNext(lock)) {
      if (exhausted_) return;
      changed_.wait(lock);
    }
  }
}

void TParsedBlocks::Stop() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    exhausted_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

}  // namespace k482
