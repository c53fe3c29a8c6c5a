#pragma once
// k482-table's own heap settings. They belong to the program, not to the libraries:
// a library call changes no setting of the whole process.

#include <cstddef>

namespace k482::cli {

// While it lives, the heap holds `bytes` more, grown at once with its pages made
// present (large pages where offered), and keeps what it holds: nothing goes back
// to the system, blocks up to 32 MiB come from the heap as well, and every thread
// allocates from it. For a job that allocates about that much in many pieces and
// frees them again, which then takes a few page faults instead of one per 4 KiB.
// Linux with glibc, through settings of the whole process: M_MMAP_THRESHOLD and
// M_TRIM_THRESHOLD, whose defaults are put back after, and M_ARENA_MAX = 1, which
// glibc keeps for the rest of the process. Elsewhere nothing happens.
class HeapReserve {
 public:
  explicit HeapReserve(size_t bytes) noexcept;
  ~HeapReserve();
  HeapReserve(const HeapReserve&) = delete;
  HeapReserve& operator=(const HeapReserve&) = delete;
};

}  // namespace k482::cli
