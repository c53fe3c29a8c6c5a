#include "cli/heap_reserve.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#endif

namespace k482::cli {

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
namespace {

// glibc's defaults (mallopt(3)), restored afterwards.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
// The largest block glibc lets the heap serve instead of a mapping of its own.
constexpr size_t kLargestHeapBlock = size_t{32} << 20;

}  // namespace

HeapReserve::HeapReserve(size_t bytes) noexcept {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_ARENA_MAX, 1);  // glibc fixes the number of arenas once it has chosen it
  // The heap grows by blocks taken and given back: freed, they join the free top of
  // the heap, which is then kept.
  const auto begin = reinterpret_cast<uintptr_t>(sbrk(0));
  constexpr size_t kPiece = kLargestHeapBlock / 2;
  std::array<void*, 64> pieces{};
  size_t taken = 0;
  for (size_t held = 0; held < bytes && taken < pieces.size(); held += kPiece) {
    pieces[taken] = std::malloc(kPiece);
    if (pieces[taken] == nullptr) break;
    ++taken;
  }
  for (size_t k = taken; k > 0; --k) std::free(pieces[k - 1]);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end <= begin) return;
  platform::AdviseLargePages(reinterpret_cast<void*>(begin), end - begin);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

HeapReserve::~HeapReserve() {
  mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}
#else
HeapReserve::HeapReserve(size_t) noexcept {}
HeapReserve::~HeapReserve() = default;
#endif

}  // namespace k482::cli
