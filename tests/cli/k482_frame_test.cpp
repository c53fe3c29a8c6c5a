// k482-frame, the example tool, run the way the host runs it: a copy of the program
// in a folder with JWC_TEMP.TXT, started without arguments. The file it hands back
// is read with the library: one polyline of four sides around the selected
// entities and one text with their number, on the current layer group and layer.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/cli/run_program.h"
#include "tests/support/test_support.h"
#include "util/version.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

// A rectangle by two corners, or a line by its end points.
struct Rect {
  double x1, y1, x2, y2;
  bool operator==(const Rect&) const = default;
  friend void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
  }
};

class FrameTool : public ::testing::Test {
 protected:
  // Runs the tool on a drawing and reads back what it wrote.
  test::Outcome Run(std::string_view drawing, std::optional<size_t> addressSpace = {}) {
    const fs::path program = test::BuiltProgram(K482_FRAME_EXE);
    const fs::path copy = folder_.path() / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    if (!drawing.empty()) test::WriteBytes(File(), drawing);
    return test::RunProgram({copy}, addressSpace);
  }

  fs::path File() const { return folder_.path() / "JWC_TEMP.TXT"; }

  // The model holds exactly the frame and the count, both on the layer given.
  static void ExpectFrame(const TDrawData& back, const Rect& r, int32_t count, int32_t lgrp,
                          int32_t lay) {
    ASSERT_EQ(back.EntN, 5);
    ASSERT_EQ(back.EntLineN, 4);
    ASSERT_EQ(back.EntTextN, 1);
    const std::array<Rect, 4> sides = {{{r.x1, r.y1, r.x2, r.y1},
                                        {r.x2, r.y1, r.x2, r.y2},
                                        {r.x2, r.y2, r.x1, r.y2},
                                        {r.x1, r.y2, r.x1, r.y1}}};
    for (size_t i = 0; i < sides.size(); ++i) {
      const TEntLine& l = back.EntLine[i];
      EXPECT_EQ(l.CrvNo, 1) << "side " << i;  // one polyline
      EXPECT_EQ((Rect{l.x1, l.y1, l.x2, l.y2}), sides[i]) << "side " << i;
      EXPECT_EQ(l.att.LGrp, lgrp);
      EXPECT_EQ(l.att.Lay, lay);
    }
    const TEntText& t = back.EntText[0];
    EXPECT_EQ(test::U8(t.st), "要素数 " + std::to_string(count));
    EXPECT_EQ(t.x1, r.x1);
    EXPECT_EQ(t.y1, r.y1);
    EXPECT_EQ(t.att.LGrp, lgrp);
    EXPECT_EQ(t.att.Lay, lay);
  }

  test::TempDir folder_;
};

// Every kind of entity widens the frame by the coordinates it stores: each drawing
// is a line from (0, 0) to (10, 10) and one entity that reaches beyond it.
TEST_F(FrameTool, TakesEveryKindOfEntityIntoTheFrame) {
  struct Case {
    const char* entity;
    Rect frame;
  };
  const Case cases[] = {
      {"ci 20 5 3", {0, 0, 23, 10}},                            // circle: centre and radius
      {"ci 5 -4 2 0 90 1 0", {0, -6, 10, 10}},                  // arc: its whole circle
      {"ch -7 5 30 30 \"A", {-7, 0, 10, 10}},                   // text: its point, not its vector
      {"pt 5 14", {0, 0, 10, 14}},                              // point
      {"pt 12 -3 1 0 1", {0, -3, 12, 10}},                      // mark
      {"msg\r\n-2 3 4 3\r\ncs 5 25 1 0 \"6", {-2, 0, 10, 25}},  // dimension: line and text
      {"BL 15 15 \"B", {0, 0, 15, 15}},                         // block
      {"sl 0 0 -5 -5", {-5, -5, 10, 10}},                       // two-point solid
      {"sl 0 0 5 0 5 -8", {0, -8, 10, 10}},                     // three-point solid
      {"sl 0 0 5 0 5 5 11 12", {0, 0, 11, 12}},                 // four-point solid
      {"sc 5 5 9 1 0 0 360 0", {-4, -4, 14, 14}},               // arc solids by centre and radius
      {"se 5 20 2 1 0 0 360 0", {0, 0, 10, 22}},
      {"so 30 5 4 1 0 0 360 2", {0, 0, 34, 10}},
      {"sg -1 5 3 1 0 0 360 1", {-4, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    const test::Outcome o = Run(std::string("lg2\r\nly7\r\n0 0 10 10\r\n") + c.entity + "\r\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    TDrawData back;
    ASSERT_TRUE(back.OpenTempFile(test::PathText(File())));
    ExpectFrame(back, c.frame, 2, 2, 7);
  }
}

// The bundled example drawing, in Shift_JIS: the frame on layer group 0, layer 3 (the
// first of each the file names), and the text in the same encoding.
TEST_F(FrameTool, FramesTheExampleDrawing) {
  const fs::path example = test::Fixture("../../examples/JWC_TEMP.TXT");
  TDrawData original;
  ASSERT_TRUE(original.OpenTempFile(test::PathText(example)));
  ASSERT_GT(original.EntN, 0);

  const test::Outcome o = Run(test::ReadBytes(example));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  TDrawData back;
  ASSERT_TRUE(back.OpenTempFile(test::PathText(File())));
  EXPECT_FALSE(back.MojiCode);
  ExpectFrame(back, {100, 40, 700, 450}, original.EntN, 0, 3);
}

TEST_F(FrameTool, AnEmptySelectionChangesNothing) {
  const test::Outcome o = Run("lg2\r\nly7\r\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(test::ReadBytes(File()), "hq\r\n");
}

TEST_F(FrameTool, WithoutTheExchangeFileWritesNothing) {
  const test::Outcome o = Run("");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "k482-frame: cannot read JWC_TEMP.TXT\n");
  EXPECT_FALSE(fs::exists(File()));
}

// A drawing too large for the memory the tool may take ends it with a message: an
// address-space limit just above the least that starts the program.
TEST_F(FrameTool, MemoryRunningOutIsTold) {
#if !defined(__linux__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs RLIMIT_AS, and an address space without a sanitizer's shadow";
#else
  constexpr size_t kMiB = size_t{1} << 20;
  const std::vector<fs::path> version = {test::BuiltProgram(K482_FRAME_EXE), "--version"};
  size_t below = 0, least = 256;  // in MiB, as in the table command's test
  while (least - below > 1) {
    const size_t middle = (below + least) / 2;
    (test::RunProgram(version, middle * kMiB).status == 0 ? least : below) = middle;
  }
  std::string drawing;
  for (int i = 0; i < 400000; ++i) drawing += "0 0 1 1\r\n";
  const test::Outcome o = Run(drawing, (least + 4) * kMiB);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "k482-frame: out of memory\n");
#endif
}

TEST_F(FrameTool, VersionIsTheLibrarysVersion) {
  test::Outcome o = test::RunProgram({test::BuiltProgram(K482_FRAME_EXE), "--version"});
  EXPECT_EQ(o.status, 0);
  std::erase(o.out, '\r');  // a line of text on either system
  EXPECT_EQ(o.out, std::string("k482-frame ") + kVersion + "\n");
}

}  // namespace
}  // namespace k482
