#pragma once
// The entity index of a model checked as a whole, and the count and array length of
// each of the fifteen entity kinds, indexed by kind code (entry 0 unused).

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "exchange/draw_data.h"

namespace k482::test {

inline std::array<int32_t, 16> EntityCounts(const TDrawData& d) {
  return {0,          d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
          d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
          d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
}

inline std::array<size_t, 16> EntityLengths(const TDrawData& d) {
  return {0,
          d.EntLine.size(),
          d.EntCirc.size(),
          d.EntArc.size(),
          d.EntText.size(),
          d.EntPnt.size(),
          d.EntMark.size(),
          d.EntDim.size(),
          d.EntBlk.size(),
          d.EntSld2.size(),
          d.EntSld3.size(),
          d.EntSld4.size(),
          d.EntSldC.size(),
          d.EntSldE.size(),
          d.EntSldO.size(),
          d.EntSldG.size()};
}

// Every stored entity has one index entry, in storing order, whose position counts
// up within its kind; the index covers all entities and nothing else, and every count
// lies within its array.
inline void ExpectIndexInvariant(const TDrawData& d) {
  ASSERT_LE(static_cast<size_t>(d.EntN), d.EntNo.size());
  std::array<int32_t, 16> next{};
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TEntNo& e = d.EntNo[static_cast<size_t>(i)];
    ASSERT_GE(e.yn, 1) << "entry " << i;
    ASSERT_LE(e.yn, 15) << "entry " << i;
    EXPECT_EQ(e.no, next[static_cast<size_t>(e.yn)]++) << "entry " << i;
  }
  const auto counts = EntityCounts(d);
  const auto lengths = EntityLengths(d);
  int32_t sum = 0;
  for (size_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(next[k], counts[k]) << "kind " << k;
    EXPECT_LE(static_cast<size_t>(counts[k]), lengths[k]) << "kind " << k;
    sum += counts[k];
  }
  EXPECT_EQ(d.EntN, sum);
}

}  // namespace k482::test
