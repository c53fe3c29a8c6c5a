// k482-frame: an external tool of the host CAD program on the drawing-exchange
// library. It draws a rectangle around the selected entities and writes their
// number at its lower left corner.
//
// The host writes the selected entities to JWC_TEMP.TXT in the tool's folder, starts
// the tool and, when it ends, applies the command lines it finds in that file. The
// selected entities stay in the drawing, so the answer holds only what is new: the
// layer group and layer to draw on, the rectangle and the text.
//
// `k482-frame --version` prints the version of k482 it was built on. A failure ends
// the tool with status 1 and one line on standard error.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "util/myfunc.h"
#include "util/version.h"

namespace {

// The used entries of one of the model's arrays: the count beside it, not its size.
template <class T>
std::span<const T> Used(const std::vector<T>& entries, int32_t count) {
  return {entries.data(), static_cast<size_t>(count)};
}

// The smallest rectangle around the points given.
struct Extent {
  double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;

  // Points as x, y, x, y, ...
  void Add(std::initializer_list<double> xy) {
    for (const double* p = xy.begin(); p + 1 < xy.end(); p += 2) {
      x1 = std::min(x1, p[0]);
      y1 = std::min(y1, p[1]);
      x2 = std::max(x2, p[0]);
      y2 = std::max(y2, p[1]);
    }
  }
  // Circles, arcs and arc solids count with their whole circle.
  void AddCircle(double cx, double cy, double r) { Add({cx - r, cy - r, cx + r, cy + r}); }
};

// Every stored coordinate of every entity: end points and corners, the point of a
// text, block, point or mark, the centre and radius of anything round.
Extent SelectedExtent(const k482::TDrawData& drw) {
  Extent e;
  for (const auto& l : Used(drw.EntLine, drw.EntLineN)) e.Add({l.x1, l.y1, l.x2, l.y2});
  for (const auto& c : Used(drw.EntCirc, drw.EntCircN)) e.AddCircle(c.cx, c.cy, c.cr);
  for (const auto& a : Used(drw.EntArc, drw.EntArcN)) e.AddCircle(a.cx, a.cy, a.cr);
  for (const auto& t : Used(drw.EntText, drw.EntTextN)) e.Add({t.x1, t.y1});
  for (const auto& p : Used(drw.EntPnt, drw.EntPntN)) e.Add({p.px, p.py});
  for (const auto& m : Used(drw.EntMark, drw.EntMarkN)) e.Add({m.px, m.py});
  for (const auto& d : Used(drw.EntDim, drw.EntDimN)) {
    e.Add({d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2, d.txt.x1, d.txt.y1});
  }
  for (const auto& b : Used(drw.EntBlk, drw.EntBlkN)) e.Add({b.px, b.py});
  for (const auto& s : Used(drw.EntSld2, drw.EntSld2N)) e.Add({s.x1, s.y1, s.x2, s.y2});
  for (const auto& s : Used(drw.EntSld3, drw.EntSld3N)) {
    e.Add({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
  }
  for (const auto& s : Used(drw.EntSld4, drw.EntSld4N)) {
    e.Add({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4});
  }
  for (const auto& s : Used(drw.EntSldC, drw.EntSldCN)) e.AddCircle(s.cx, s.cy, s.cr);
  for (const auto& s : Used(drw.EntSldE, drw.EntSldEN)) e.AddCircle(s.cx, s.cy, s.cr);
  for (const auto& s : Used(drw.EntSldO, drw.EntSldON)) e.AddCircle(s.cx, s.cy, s.cr);
  for (const auto& s : Used(drw.EntSldG, drw.EntSldGN)) e.AddCircle(s.cx, s.cy, s.cr);
  return e;
}

int Fail(const char* what) {
  std::fprintf(stderr, "k482-frame: %s\n", what);
  return 1;
}

int Frame() {
  std::u16string file = k482::platform::ProgramPath();
  file.erase(file.find_last_of(u"\\/") + 1);
  file += u"JWC_TEMP.TXT";

  k482::TDrawData drw;
  switch (drw.OpenTempFileResult(file)) {
    case k482::TReadResult::Read:
      break;
    case k482::TReadResult::OutOfMemory:
      throw std::bad_alloc();
    case k482::TReadResult::CannotRead:
    case k482::TReadResult::ReceiverFailed:
      return Fail("cannot read JWC_TEMP.TXT");
  }
  drw.S_Init();  // the commands start from a known state, whatever the file set
  if (drw.EntN > 0) {
    const Extent e = SelectedExtent(drw);
    drw.S_LGrp(drw.CurLGrp);  // draw where the user is drawing
    drw.S_Lay(drw.CurLay);
    drw.S_PLineReset();  // one polyline of four sides
    drw.S_PLineSet(e.x1, e.y1, e.x2, e.y1);
    drw.S_PLineSet(e.x2, e.y1, e.x2, e.y2);
    drw.S_PLineSet(e.x2, e.y2, e.x1, e.y2);
    drw.S_PLineSet(e.x1, e.y2, e.x1, e.y1);
    drw.S_PLine();
    drw.S_Text(0, e.x1, e.y1, 1, 0, u"要素数 " + k482::IntToText(drw.EntN));
  }
  // Without commands the file says "hq": nothing to change.
  return drw.SaveTempFile(file) ? 0 : Fail("cannot write JWC_TEMP.TXT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--version") {
    std::printf("k482-frame %s\n", k482::kVersion);
    return 0;
  }
  try {
    return Frame();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::length_error&) {
    return Fail("out of memory");  // a size beyond any memory
  }
}
