#pragma once
// k482-table's own heap settings. They belong to the program, not to the libraries:
// a library call changes no setting of the whole process.

namespace k482::cli {

// While it lives, the heap keeps what it holds and serves blocks up to 32 MiB itself,
// and every thread allocates from it: the job allocates its large arrays and texts
// one after the other, freeing each before the next, and so reuses the same memory
// instead of mapping fresh pages (and faulting them in) for each. Linux with glibc,
// through settings of the whole process: M_MMAP_THRESHOLD and M_TRIM_THRESHOLD,
// whose defaults are put back after, and M_ARENA_MAX = 1, which glibc keeps for the
// rest of the process. Elsewhere nothing happens.
class HeapSettings {
 public:
  HeapSettings() noexcept;
  ~HeapSettings();
  HeapSettings(const HeapSettings&) = delete;
  HeapSettings& operator=(const HeapSettings&) = delete;
};

}  // namespace k482::cli
