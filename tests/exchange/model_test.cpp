// The drawing model's life cycle, the entity index, the command buffer and writing
// the exchange file back.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/exchange/reader_feed.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::U16;
using test::WriteBytes;
using A = TDrawDataTestAccess;

// Shared by the tests of construction and of DataInit, so both are held to the same values. RGB is
// left out because DataInit does not reset it; a check of it here would fail after the reset.
void ExpectInitialHeader(const TDrawData& d) {
  EXPECT_FALSE(d.MojiCode);
  EXPECT_EQ(d.Jikukaku, 0.0);
  EXPECT_TRUE(d.ZumenFile.empty());
  for (const double scale : d.LGrpScale) EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  // Text types are numbered from 1, so entry 0 of the table is not looked at.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].w, 3.0);
    EXPECT_EQ(d.Mojisyu[k].h, 3.0);
    EXPECT_EQ(d.Mojisyu[k].d, 0.0);
    EXPECT_EQ(d.Mojisyu[k].col, 2);
  }
  EXPECT_FALSE(d.Zusun);
  EXPECT_EQ(d.AreaX1, 0.0);
  EXPECT_EQ(d.AreaY2, 0.0);
  EXPECT_EQ(d.CurLGrp, 0);
  EXPECT_EQ(d.CurLay, 0);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurLtp, 1);
  EXPECT_EQ(d.CurWid, 0);
  EXPECT_EQ(d.CurMjs, 1);
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.CurMjsH, 2.0);
  EXPECT_EQ(d.CurMjsD, 0.0);
  EXPECT_EQ(d.CurMjsC, 1);
  EXPECT_TRUE(d.CurFont.empty());
  // The point table has its full 100 entries from the start, while the count of points is still 0:
  // size and count are separate things here.
  EXPECT_EQ(d.IPoints.size(), 100u);
  EXPECT_EQ(d.IPointN, 0);
  EXPECT_FALSE(d.WidF);
  EXPECT_EQ(d.LGrpStat, std::vector<int32_t>(16, 0));
  EXPECT_EQ(d.LGrpName, std::vector<std::u16string>(16));
  EXPECT_EQ(d.LayStat, std::vector<int32_t>(256, 0));
  EXPECT_EQ(d.LayName, std::vector<std::u16string>(256));
}

// Counts and arrays are checked separately because one does not imply the other: after DataFree
// the arrays are empty while the counts still hold their old values.
void ExpectNoEntities(const TDrawData& d) {
  for (const int32_t count :
       {d.EntN, d.EntLineN, d.EntCircN, d.EntArcN, d.EntTextN, d.EntPntN, d.EntMarkN, d.EntDimN,
        d.EntBlkN, d.EntSld2N, d.EntSld3N, d.EntSld4N, d.EntSldCN, d.EntSldEN, d.EntSldON,
        d.EntSldGN, d.t_MemN, d.t_PLineN}) {
    EXPECT_EQ(count, 0);
  }
  EXPECT_TRUE(d.EntNo.empty());
  EXPECT_TRUE(d.EntLine.empty());
  EXPECT_TRUE(d.EntText.empty());
  EXPECT_TRUE(d.t_Mem.empty());
}

// The model is taken by non-const reference since the accessors give direct, writable access to
// private members. All ten flags must be true in the initial state, next to the working values
// themselves.
void ExpectInitialWorkingState(TDrawData& d) {
  for (bool* flag :
       {&A::FlgLGrp(d), &A::FlgLay(d), &A::FlgCol(d), &A::FlgLtp(d), &A::FlgWid(d), &A::FlgMjs(d),
        &A::FlgMbs(d), &A::FlgFont(d), &A::FlgPCol(d), &A::FlgSCol(d)}) {
    EXPECT_TRUE(*flag);
  }
  EXPECT_EQ(A::LGrp(d), 0);
  EXPECT_EQ(A::Lay(d), 0);
  EXPECT_EQ(A::Col(d), 1);
  EXPECT_EQ(A::Ltp(d), 1);
  EXPECT_EQ(A::Wid(d), 0);
  EXPECT_EQ(A::Mjs(d), 1);
  EXPECT_EQ(A::MjsW(d), 2.0);
  EXPECT_EQ(A::MjsH(d), 2.0);
  EXPECT_EQ(A::MjsD(d), 0.0);
  EXPECT_EQ(A::MjsC(d), 1);
  EXPECT_EQ(A::Mbs(d), 0);
  EXPECT_EQ(A::Font(d), U16("<ＭＳ ゴシック>"));
  EXPECT_EQ(A::PtCol(d), 1);
  EXPECT_EQ(A::SlCol(d), 0);
}

TEST(DrawModel, CreatedWithTheInitialValues) {
  TDrawData d;
  ExpectInitialHeader(d);
  ExpectNoEntities(d);
  ExpectInitialWorkingState(d);
  EXPECT_EQ(A::IPNo(d), 0);
  EXPECT_EQ(A::Attr(d), 0);
  EXPECT_EQ(A::CrvNo(d), 0);
  EXPECT_FALSE(A::CrvFl(d));
  EXPECT_FALSE(A::DimFl(d));
  for (const int32_t value : d.RGB) EXPECT_EQ(value, 0);

  // The dimension line starts as a unit line from (0, 0) to (1, 0) with colour and line type 1. It
  // must be usable at once, because a dimension text read without a line before it is stored with
  // this one.
  const TEntLine& sun = d.EntSunLine;
  EXPECT_EQ(sun.att.Col, 1);
  EXPECT_EQ(sun.att.Ltp, 1);
  EXPECT_EQ(sun.att.LGrp + sun.att.Lay + sun.att.Wid + sun.att.Attr + sun.att.IPNo, 0);
  EXPECT_EQ(sun.CrvNo, 0);
  EXPECT_EQ(sun.x1, 0.0);
  EXPECT_EQ(sun.y1, 0.0);
  EXPECT_EQ(sun.x2, 1.0);
  EXPECT_EQ(sun.y2, 0.0);
}

TEST(DrawModel, DataInitReturnsToTheInitialStateButKeepsRgb) {
  TDrawData d;
  // The feed moves header, working and entity state away from the initial values, so that a member
  // the reset forgets shows up in the checks below.
  test::Feed(d, U16("hzs 100 200\n"
                    "hrgb 1 2 3 4 5 6 7 8\n"
                    "lg3 1\nly4 2\nlgn x\nlc5\npl\nz2\nhhp7\n"
                    "cn$Font\nhp5 1 2\n"
                    "msg\n1 2 3 4\nci 1 2 3\n0 0 1 1\n"));
  d.SendMem(u"lg1");
  d.aCol = 4;
  ASSERT_GT(d.EntN, 0);

  d.DataInit();
  ExpectInitialHeader(d);
  ExpectNoEntities(d);
  ExpectInitialWorkingState(d);
  EXPECT_EQ(A::CrvNo(d), 0);
  EXPECT_EQ(d.EntSunLine.x1, 0.0);
  EXPECT_EQ(d.EntSunLine.x2, 1.0);
  EXPECT_EQ(d.aCol, 0);
  EXPECT_FALSE(d.IPoints[5].flg);
  // The eight numbers of the "hrgb" line fill entries 1 to 8, so entry 1 holds 1 and entry 8 holds
  // 8, and they outlive the reset.
  EXPECT_EQ(d.RGB[1], 1);
  EXPECT_EQ(d.RGB[8], 8);
}

// After DataFree a count no longer bounds its array: EntLineN is still 1 while EntLine is empty,
// so indexing by the count would read past the end until DataInit has run.
TEST(DrawModel, DataFreeReleasesTheArraysAndKeepsTheCounts) {
  TDrawData d;
  test::Feed(d, u"0 0 1 1\nci 1 2 3");
  d.SendMem(u"hq");
  d.DataFree();
  EXPECT_TRUE(d.EntLine.empty());
  EXPECT_TRUE(d.EntCirc.empty());
  EXPECT_TRUE(d.EntNo.empty());
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_TRUE(d.LayName.empty());
  EXPECT_TRUE(d.IPoints.empty());
  EXPECT_EQ(d.EntLineN, 1);
  EXPECT_EQ(d.EntN, 2);
  EXPECT_EQ(d.t_MemN, 1);

  d.DataInit();  // fit for use again
  // Setting layer 3 needs the layer arrays, which DataInit has brought back to 256 entries.
  test::Feed(d, u"ly3 7");
  EXPECT_EQ(d.LayStat[3], 7);
}

// The vector's size is the capacity and the separate count says how much is used. Entry 1000 fills
// the first block exactly without growing it; entry 1001 adds a whole further block, giving 2000.
TEST(DrawModel, EntityIndexAndCommandBufferGrowInBlocksOfThousand) {
  TDrawData d;
  for (int i = 0; i < 1000; ++i) d.SetEntNo(1, i);
  EXPECT_EQ(d.EntN, 1000);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  d.SetEntNo(2, 0);
  EXPECT_EQ(d.EntN, 1001);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntNo[1000].yn, 2);
  EXPECT_EQ(d.EntNo[999].no, 999);
  EXPECT_EQ(d.EntNo[1001].yn, 0);  // unused entries start zeroed

  d.SendMem(u"first");
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  // One command is already stored, so these 1000 bring the count to 1001, the first value that
  // needs a second block.
  for (int i = 1; i < 1001; ++i) d.SendMem(u"x");
  EXPECT_EQ(d.t_MemN, 1001);
  EXPECT_EQ(d.t_Mem.size(), 2000u);
  EXPECT_EQ(d.t_Mem[0], u"first");
}

TEST(DrawModel, AttributeCaptureAndCopy) {
  TDrawData d;
  // Seven different values, so that two attributes swapped in the capture cannot pass unnoticed.
  A::IPNo(d) = 7;
  A::LGrp(d) = 1;
  A::Lay(d) = 2;
  A::Col(d) = 3;
  A::Ltp(d) = 4;
  A::Wid(d) = 5;
  A::Attr(d) = 6;
  TEntAttr at;
  d.SetEntAttr(at);
  EXPECT_EQ(at.IPNo, 7);
  EXPECT_EQ(at.LGrp, 1);
  EXPECT_EQ(at.Lay, 2);
  EXPECT_EQ(at.Col, 3);
  EXPECT_EQ(at.Ltp, 4);
  EXPECT_EQ(at.Wid, 5);
  EXPECT_EQ(at.Attr, 6);

  TEntAttr copy;
  // The target comes first and the source second.
  d.CopyEntAttr(copy, at);
  EXPECT_EQ(copy.IPNo, 7);
  EXPECT_EQ(copy.Lay, 2);
  EXPECT_EQ(copy.Attr, 6);
}

// An assignment that runs out of memory (each allocation in turn fails) leaves the
// target as it was; once memory suffices the target equals the source.
TEST(DrawModel, AssignmentIsWholeOrNothing) {
  // The source has 3000 entities, beyond one block of the index, and each text is 34 characters,
  // too long for the usual in-place string storage. Copying it therefore allocates in many places,
  // each of which can be made to fail.
  TDrawData source;
  for (int32_t i = 0; i < 1500; ++i) {
    source.A_Line(0, 0, i + 1, 0);
    source.A_Text(1, 0, 0, 1, 0, u"部品名-" + std::u16string(30, u'x'));
  }
  source.SendMem(u"lg1");
  long n = 0;
  // Each round lets a later allocation fail, and the loop ends at the first n for which none
  // failed, so every allocation of the assignment has had its turn. The target is built anew each
  // time, so no round inherits the state of the one before.
  for (; n < 100000; ++n) {
    TDrawData target;
    target.A_Circle(0, 0, 1);
    target.SendMem(u"ly2");
    // The exception is caught inside the callback and only noted, so it does not unwind through
    // the helper; a failed allocation must still have reached the caller as bad_alloc.
    bool threw = false;
    const bool failed = test::FailAllocation(n, [&] {
      try {
        target = source;
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    if (!failed) {
      EXPECT_EQ(target.EntN, source.EntN);
      EXPECT_EQ(target.EntText[1499].st, source.EntText[1499].st);
      EXPECT_EQ(target.t_Mem[0], u"lg1");
      break;
    }
    ASSERT_TRUE(threw);
    ASSERT_EQ(target.EntN, 1) << "allocation " << n;
    ASSERT_EQ(target.EntCircN, 1) << "allocation " << n;
    // The index must keep its own 1000 entries; a larger size would mean that part of the source
    // had already been moved in.
    ASSERT_EQ(target.EntNo.size(), 1000u) << "allocation " << n;
    ASSERT_EQ(target.EntLineN + target.EntTextN, 0) << "allocation " << n;
    ASSERT_EQ(target.t_Mem[0], u"ly2") << "allocation " << n;
  }
  // The lower bound shows that several allocations really were made to fail, the upper one that
  // the loop ended with a successful assignment and not by running out of rounds.
  EXPECT_GT(n, 3);
  EXPECT_LT(n, 100000);
}

TEST(DrawModel, SInitResetsTheWriterStateOnly) {
  TDrawData d;
  // The line entity uses up "z1" and "hhp9". "z4" and "hhp8" follow it with no entity to take
  // them, so bit value 8 and point 8 are still pending at S_Init, and the second "pl" has brought
  // the polyline number to 2.
  test::Feed(d, U16("lg3\nly4\nlc10 255\nlt2\nlw3\ncn0 1 1 1 4\ncc5\ncn$X\npn6\n"
                    "pl\nz1\nhhp9\n0 0 1 1\npl\nz4\nhhp8\n"));
  d.SendMem(u"keep");
  d.S_Init();
  ExpectInitialWorkingState(d);
  // Line-bound state, the polyline number and mode, the buffer and the drawing stay.
  EXPECT_EQ(A::IPNo(d), 8);
  EXPECT_EQ(A::Attr(d), 8);
  EXPECT_EQ(A::CrvNo(d), 2);
  EXPECT_TRUE(A::CrvFl(d));
  EXPECT_EQ(d.t_MemN, 1);
  EXPECT_EQ(d.EntLineN, 1);
  // The header's current layer group stays 3 although the working layer group is back at 0: they
  // are separate members.
  EXPECT_EQ(d.CurLGrp, 3);
}

TEST(DrawModel, StopExchangeEmptiesOnlyTheCommandBuffer) {
  TDrawData d;
  test::Feed(d, u"lc4\n0 0 1 1");
  // Cleared by hand, because the initial value is true: only a false flag can show that
  // StopExchange did not reset the writer state.
  A::FlgCol(d) = false;
  d.SendMem(u"lc5");
  d.S_Comment(u"note");
  EXPECT_EQ(d.t_Mem[1], u"h#note");
  d.StopExchange();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_EQ(A::Col(d), 4);
  EXPECT_FALSE(A::FlgCol(d));
  EXPECT_EQ(d.EntLineN, 1);
}

// Shift_JIS bytes of 部品 (the second byte of 品 is the same as "i").
constexpr std::string_view kBuhinSjis = "\x95\x94\x95\x69";

// An empty buffer still gives a file, with "hq" as its one line, while the buffer itself gets no
// such entry in the other cases' output.
TEST(SaveTempFile, EmptyBufferWritesHqAlone) {
  TempDir dir;
  TDrawData d;
  ASSERT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), "hq\r\n");
}

TEST(SaveTempFile, EncodingFollowsMojiCode) {
  struct Case {
    bool mojiCode;
    std::string expected;
  };
  // The same three commands in both encodings. Without MojiCode the name takes four Shift_JIS
  // bytes and no mark precedes the text; with it the file opens with the UTF-8 byte order mark and
  // the name takes six bytes. Line ends are CR LF either way.
  const Case cases[] = {
      {false, "lg1\r\nch 0 0 1 0 \"" + std::string(kBuhinSjis) + "\"\r\nly2\r\n"},
      {true, "\xEF\xBB\xBFlg1\r\nch 0 0 1 0 \"\xE9\x83\xA8\xE5\x93\x81\"\r\nly2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mojiCode);
    TempDir dir;
    TDrawData d;
    d.MojiCode = c.mojiCode;
    d.SendMem(u"lg1");
    // A line ending in a quote mark stays a line of its own.
    d.SendMem(U16("ch 0 0 1 0 \"部品\""));
    d.SendMem(u"ly2");
    ASSERT_TRUE(d.SaveTempFile(dir.File("out.txt")));
    EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), c.expected);
    EXPECT_EQ(d.t_MemN, 3);  // writing leaves the buffer as it is
  }
}

// The older file is longer than the new text, so a tail left over from it would show. The second
// save writes the whole buffer again instead of appending, hence "lg1" appears once.
TEST(SaveTempFile, ReplacesAnOlderFileAndMayBeRepeated) {
  TempDir dir;
  const auto path = dir.path() / "JWC_TEMP.TXT";
  WriteBytes(path, "a much longer file that the host wrote before\r\n");
  TDrawData d;
  d.SendMem(u"lg1");
  ASSERT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(path), "lg1\r\n");
  d.SendMem(u"ly2");
  ASSERT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(path), "lg1\r\nly2\r\n");
}

TEST(SaveTempFile, FailedWriteLeavesNoFileForTheHost) {
  TempDir dir;
  const auto path = dir.path() / "JWC_TEMP.TXT";
  WriteBytes(path, "hq\r\n");  // the host's own file, not an answer
  TDrawData d;
  d.SendMem(u"lg1");
  test::OverrideWriteFailure(1, 2);
  EXPECT_FALSE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  // The older file must go as well: left in place, its "hq" could be read by the host as the
  // answer to this run.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no partial temporary either

  // The next write works again.
  EXPECT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
  EXPECT_EQ(ReadBytes(path), "lg1\r\n");
}

// A missing folder is reported by the return value, not by an exception, and is not created on the
// way.
TEST(SaveTempFile, UnwritablePlaceIsAbsorbed) {
  TempDir dir;
  TDrawData d;
  EXPECT_FALSE(d.SaveTempFile(dir.File("no-such-folder/JWC_TEMP.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

}  // namespace
}  // namespace k482
