/*
 * Replaces the global operator new and delete with versions on std::malloc and std::free that can
 * fail once at a chosen allocation. FailAllocation arms a countdown, runs the call and disarms it;
 * meanwhile each operator new goes through Allocate, which counts down. The countdown and the flag
 * are shared by the whole process, so two FailAllocation runs must not overlap.
 */
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the one that fails; negative while disarmed.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failureInjected{false};

void* Allocate(std::size_t size) {
  long left = allocationsBeforeFailure.load();
  while (left >= 0) {
    // A failed exchange reloads left, so no two threads take the same count. With n = 2 the
    // allocations see 2, 1 and 0: the third throws and leaves -1, so later ones succeed.
    if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
      if (left == 0) {
        failureInjected = true;
        throw std::bad_alloc();
      }
      break;
    }
  }
  // malloc(0) may return null, which would pass for exhausted memory.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Every form that pairs with std::free is replaced, so that sanitizers see matching
// allocation and release.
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

namespace k482::test {

bool FailAllocation(long n, const std::function<void()>& call) {
  failureInjected = false;
  allocationsBeforeFailure = n;
  // An exception that leaves call skips the return below, so call has to catch the bad_alloc
  // itself.
  call();
  allocationsBeforeFailure = -1;
  return failureInjected;
}

}  // namespace k482::test
