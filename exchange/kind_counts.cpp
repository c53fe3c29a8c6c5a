/*
 * Turns expected record counts into one capacity request per entity array, and one for the index
 * EntNo that covers all kinds together.
 */
#include "exchange/kind_counts.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "exchange/growth.h"

namespace k482 {

namespace {

template <typename T>
void Reserve(std::vector<T>& array, int32_t count, int64_t more) {
  // A count of zero or less leaves the array untouched.
  if (more > 0) ReserveGrown(array, count, more);
}

}  // namespace

void ReserveKinds(TDrawData& d, const TKindCounts& counts) {
  TKindCounts c = counts;
  // Set in the copy before the sum below, which must include it: 5 "cs" and 3 "msg" lines give 3
  // dimensions.
  c.ofKind[kKindDim] = std::min(counts.csLines, counts.msgLines);
  const auto& k = c.ofKind;
  // The int64_t seed keeps the sum in 64 bits; a plain 0 would add up in int.
  Reserve(d.EntNo, d.EntN, std::accumulate(k.begin(), k.end(), int64_t{0}));
  Reserve(d.EntLine, d.EntLineN, k[kKindLine]);
  Reserve(d.EntCirc, d.EntCircN, k[kKindCircle]);
  Reserve(d.EntArc, d.EntArcN, k[kKindArc]);
  Reserve(d.EntText, d.EntTextN, k[kKindText]);
  Reserve(d.EntPnt, d.EntPntN, k[kKindPoint]);
  Reserve(d.EntMark, d.EntMarkN, k[kKindMark]);
  Reserve(d.EntDim, d.EntDimN, k[kKindDim]);
  Reserve(d.EntBlk, d.EntBlkN, k[kKindBlock]);
  // Solid lines with coinciding corners are stored with fewer corners, so a nine-field line can
  // land in EntSld2 or EntSld3 instead of EntSld4.
  Reserve(d.EntSld2, d.EntSld2N, k[kKindSolid2]);
  Reserve(d.EntSld3, d.EntSld3N, k[kKindSolid3]);
  Reserve(d.EntSld4, d.EntSld4N, k[kKindSolid4]);
  Reserve(d.EntSldC, d.EntSldCN, k[kKindSolidC]);
  Reserve(d.EntSldE, d.EntSldEN, k[kKindSolidE]);
  Reserve(d.EntSldO, d.EntSldON, k[kKindSolidO]);
  Reserve(d.EntSldG, d.EntSldGN, k[kKindSolidG]);
}

}  // namespace k482
