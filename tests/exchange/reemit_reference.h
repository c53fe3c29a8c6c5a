#pragma once
// The walk that rebuilds polylines, written loop for loop as the system describes
// it: the second pass scans the whole index once per curve number and, for every
// member, again for the next member of its curve. Its cost grows with curves times
// entities; it is the reference that the fast S_EntAllp must match line for line.
// Shared by the tests and the benchmark.

#include <algorithm>
#include <cstdint>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"

namespace k482::test {

// An Esc key that goes down at a chosen poll of a walk and stays down: poll number
// firstDown (1-based) and every later poll answer true; 0 keeps it up.
class ScriptedEsc final : public TEscPoll {
 public:
  explicit ScriptedEsc(int64_t firstDown = 0) : firstDown_(firstDown) {}
  bool Pressed() override {
    ++polls_;
    return firstDown_ > 0 && polls_ >= firstDown_;
  }
  int64_t polls() const { return polls_; }

 private:
  int64_t firstDown_;
  int64_t polls_ = 0;
};

inline void ReferenceEntAllp(TDrawData& d, TEscPoll& esc, int32_t a1, int32_t a2, int32_t a3,
                             int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  using A = TDrawDataTestAccess;
  if (d.Zusun) d.SendMem(u"bz");
  int32_t crv = 0;
  int32_t n = 0;
  bool aborted = false;

  for (int32_t i = 0; i < d.EntN; ++i) {
    if (i % 100 == 0 && esc.Pressed()) {
      aborted = true;
      break;
    }
    const TEntNo e = d.EntNo[i];
    switch (e.yn) {
      case 1:
        if (d.EntLine[e.no].CrvNo > 0) {
          n = std::max(n, d.EntLine[e.no].CrvNo);
        } else {
          A::S_EntLineP(d, e.no, i, crv, a1, a2, a3, a4, a5);
        }
        break;
      case 2:
        A::S_EntCirc(d, e.no, a1, a2, a3, a4, a5);
        break;
      case 3:
        A::S_EntArc(d, e.no, a1, a2, a3, a4, a5);
        break;
      case 4:
        A::S_EntText(d, e.no, a1, a2, a6, a7);
        break;
      case 5:
        A::S_EntPnt(d, e.no, a1, a2, a3, a5);
        break;
      case 6:
        A::S_EntMark(d, e.no, a1, a2, a3, a5);
        break;
      case 7:
        A::S_EntDim(d, e.no, a1, a2, a3, a4, a5, a6, a7);
        break;
      case 9:
        A::S_EntSld2(d, e.no, a1, a2, a3, a8, a5);
        break;
      case 10:
        A::S_EntSld3(d, e.no, a1, a2, a3, a8);
        break;
      case 11:
        A::S_EntSld4(d, e.no, a1, a2, a3, a8);
        break;
      case 12:
        A::S_EntSldC(d, e.no, a1, a2, a3, a8);
        break;
      case 13:
        A::S_EntSldE(d, e.no, a1, a2, a3, a8, a5);
        break;
      case 14:
        A::S_EntSldO(d, e.no, a1, a2, a3, a8);
        break;
      case 15:
        A::S_EntSldG(d, e.no, a1, a2, a3, a8);
        break;
      default:
        break;
    }
  }

  const auto isMember = [&d](int32_t i, int32_t j) {
    const TEntNo e = d.EntNo[i];
    return e.yn == 1 && d.EntLine[e.no].CrvNo == j;
  };
  if (!aborted) {
    for (int32_t j = 1; j <= n; ++j) {
      if (esc.Pressed()) {
        aborted = true;
        break;
      }
      crv = 0;
      for (int32_t i = 0; i < d.EntN; ++i) {
        if (!isMember(i, j)) continue;
        int32_t k = i + 1;
        while (k < d.EntN && !isMember(k, j)) ++k;
        const int32_t pos = k < d.EntN ? k - 1 : d.EntN + 1;
        A::S_EntLineP(d, d.EntNo[i].no, pos, crv, a1, a2, a3, a4, a5);
      }
    }
  }

  if (aborted) d.StopExchange();
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
}

}  // namespace k482::test
