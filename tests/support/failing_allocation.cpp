/*
 * Replaces the program's global operator new and delete so that one chosen allocation can be made
 * to fail. Both the plain and the aligned allocation paths pass through one counter before they
 * touch the heap, and the nothrow forms wrap the throwing ones, so a single countdown covers them
 * all. FailAllocation arms that countdown, runs the call and reports from a flag whether the
 * failure was reached.
 */
#include "tests/support/failing_allocation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

// Allocations left before the one that fails; negative while disarmed.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failureInjected{false};

// Counts one allocation; throws when it is the one to fail.
void CountAllocation() {
  long left = allocationsBeforeFailure.load();
  // A failed exchange reloads left, so the loop decides again on the fresh count and ends if
  // another thread has used up the countdown. With 2 at the start, three allocations take 2, 1 and
  // 0; the third throws and leaves -1, so later ones, such as those made while handling the error,
  // succeed.
  while (left >= 0) {
    if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
      if (left == 0) {
        failureInjected = true;
        throw std::bad_alloc();
      }
      break;
    }
  }
}

void* Allocate(std::size_t size) {
  CountAllocation();
  // malloc(0) may return null, which would look like exhaustion; operator new must give a non-null
  // pointer even for size 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Turns an injected failure into null as well, with failureInjected still set.
void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The aligned forms, for arrays aligned beyond what malloc gives (large pages).
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  CountAllocation();
  // posix_memalign rejects alignments that are not a multiple of the pointer size, so a smaller
  // one is raised: 4 becomes 8 where pointers have 8 bytes.
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
#ifdef _WIN32
  if (void* p = _aligned_malloc(size == 0 ? 1 : size, align)) return p;
#else
  void* p = nullptr;
  if (posix_memalign(&p, align, size == 0 ? 1 : size) == 0) return p;
#endif
  throw std::bad_alloc();
}

void* AllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void FreeAligned(void* p) noexcept {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace

// Every form is replaced, the aligned ones too, each pairing with its release
// (std::free; _aligned_free on Windows), so that sanitizers see matching allocation
// and release.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedOrNull(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept {
  FreeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  FreeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  FreeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  FreeAligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(p);
}

namespace k482::test {

bool FailAllocation(long n, const std::function<void()>& call) {
  failureInjected = false;
  // Armed last, just before the call; the std::function already exists, so building it is not
  // counted. A negative n leaves the countdown disarmed.
  allocationsBeforeFailure = n;
  call();
  // Needed when the call made n allocations or fewer, or later code would meet the failure.
  allocationsBeforeFailure = -1;
  return failureInjected;
}

}  // namespace k482::test
