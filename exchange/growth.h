#pragma once
// The growth rule shared by every entity array, the entity index and the command
// buffer: when an append makes the count 1 modulo 1000, the length becomes
// count + 999, so the length is always a multiple of 1000.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"
#include "platform/platform.h"

namespace k482 {

// The rule's block: lengths are multiples of it.
inline constexpr int32_t kGrowthBlock = 1000;

// Makes the capacity at least `capacity` entries. Capacity is memory behind the
// array, never its length. A large array is offered large pages, which the system
// backs with far fewer faults.
template <typename T>
void ReserveCapacity(std::vector<T>& array, size_t capacity) {
  if (array.capacity() >= capacity) return;
  array.reserve(capacity);
  platform::AdviseLargePages(array.data(), array.capacity() * sizeof(T));
}

// Reserves room for `more` appends after count entries, as many as the rule's
// lengths will need. When memory runs out, std::bad_alloc leaves the array as it was.
template <typename T>
void ReserveGrown(std::vector<T>& array, int32_t count, int64_t more) {
  const int64_t needed = count + more;
  const int64_t blocks = (needed + kGrowthBlock - 1) / kGrowthBlock;
  ReserveCapacity(array, static_cast<size_t>(blocks * kGrowthBlock));
}

// to := from, in a buffer of exactly its length. A record's text is written once,
// when the record is made: assigning it into the empty text would round the buffer
// up to twice the room kept inside the text object, a third more memory for the
// names of a typical drawing.
inline void SetText(std::u16string& to, std::u16string_view from) {
  to = std::u16string(from);
}

// Appends one zeroed entry: count := count + 1, growing by the rule. Returns the
// new entry (position count - 1). When memory runs out, std::bad_alloc leaves the
// array and its count as they were.
template <typename T>
T& AppendGrown(std::vector<T>& array, int32_t& count) {
  const int32_t grown = count + 1;
  if (grown % kGrowthBlock == 1) {
    const size_t length = static_cast<size_t>(grown) + kGrowthBlock - 1;
    // The length follows the rule; the capacity grows geometrically so that a
    // million appends do not copy the array a thousand times.
    if (array.capacity() < length) ReserveCapacity(array, std::max(length, array.capacity() * 2));
    array.resize(length);
  }
  count = grown;
  return array[static_cast<size_t>(count) - 1];
}

// Appends one entity the way the reader and the adders both do: the index entry
// with the record's position, the record appended by the growth rule and cleared,
// and the working attributes copied into it. Returns the new record. When memory
// runs out, std::bad_alloc leaves the index and the array as they were.
template <typename T>
T& AppendEntity(TDrawData& d, EntKind kind, std::vector<T>& array, int32_t& count) {
  d.SetEntNo(kind, count);
  try {
    T& record = AppendGrown(array, count);
    record = T{};
    d.SetEntAttr(record.att);
    return record;
  } catch (...) {
    --d.EntN;  // the index entry goes with the record that could not be made
    throw;
  }
}

}  // namespace k482
