#pragma once
// A fixed-size array of plain values that lookups reach at random. A very large one
// is aligned to and offered large pages: lookups scattered over tens of megabytes
// would otherwise miss the address cache (the TLB) nearly every time, each miss a
// walk of the page tables on top of the cache miss itself. A smaller one is not: the
// large pages would outlive it in the heap (platform::AdviseLargePages), and each
// later allocation that touches one of them makes all of its 2 MiB resident, which
// for arrays of a few megabytes costs more memory than the lookups gain time (the
// parts job at 1,000,000 entities: about 5 MB more at its peak, no faster).
//
// Installed with the name index, which keeps its slots in one.

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/platform.h"

namespace k482 {

template <typename T>
class TPageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "the values are written over, never constructed");

 public:
  TPageArray() = default;
  // count values, not yet written: the owner writes each before reading it.
  explicit TPageArray(size_t count)
      : count_(count),
        large_(platform::LargePageBytes() != 0 &&
               count * sizeof(T) >= kLargePagesAtLeast * platform::LargePageBytes()) {
    if (count_ == 0) return;
    data_ = static_cast<T*>(::operator new[](Bytes(), Alignment()));
    if (large_) platform::AdviseLargePages(data_, Bytes());
  }
  // A copy holds the same values.
  TPageArray(const TPageArray& other) : TPageArray(other.count_) {
    std::copy_n(other.data_, count_, data_);
  }
  TPageArray(TPageArray&& other) noexcept { Swap(other); }
  TPageArray& operator=(TPageArray other) noexcept {
    Swap(other);
    return *this;
  }
  ~TPageArray() {
    if (data_ != nullptr) ::operator delete[](data_, Alignment());
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return count_; }

 private:
  // The smallest array offered large pages, in large pages.
  static constexpr size_t kLargePagesAtLeast = 8;

  size_t Bytes() const { return count_ * sizeof(T); }
  std::align_val_t Alignment() const {
    return std::align_val_t(large_ ? platform::LargePageBytes() : alignof(T));
  }
  void Swap(TPageArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(large_, other.large_);
  }

  T* data_ = nullptr;
  size_t count_ = 0;
  bool large_ = false;
};

}  // namespace k482
