#pragma once
// The growth rule shared by every entity array, the entity index and the command
// buffer: when an append makes the count 1 modulo 1000, the length becomes
// count + 999, so the length is always a multiple of 1000.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "exchange/codes.h"
#include "exchange/draw_data.h"

namespace k482 {

// Appends one zeroed entry: count := count + 1, growing by the rule. Returns the
// new entry (position count - 1). When memory runs out, std::bad_alloc leaves the
// array and its count as they were.
template <typename T>
T& AppendGrown(std::vector<T>& array, int32_t& count) {
  const int32_t grown = count + 1;
  if (grown % 1000 == 1) {
    const size_t length = static_cast<size_t>(grown) + 999;
    // The length follows the rule; the capacity grows geometrically so that a
    // million appends do not copy the array a thousand times.
    if (array.capacity() < length) array.reserve(std::max(length, array.capacity() * 2));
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
