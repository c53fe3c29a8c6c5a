#include "cli/heap_settings.h"

// A standard header first: it brings in the C library's own, which tells __GLIBC__.
#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace k482::cli {

#if defined(__GLIBC__)
namespace {

// glibc's defaults (mallopt(3)), restored afterwards.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
// The largest block glibc lets the heap serve instead of a mapping of its own.
constexpr int kLargestHeapBlock = 32 << 20;

}  // namespace

HeapSettings::HeapSettings() noexcept {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_ARENA_MAX, 1);  // glibc fixes the number of arenas once it has chosen it
}

HeapSettings::~HeapSettings() {
  mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}
#else
HeapSettings::HeapSettings() noexcept = default;
HeapSettings::~HeapSettings() = default;
#endif

}  // namespace k482::cli
