// Exchange files far larger than a selection usually gives: a few megabytes of
// entities in every encoding (the reader decodes them in blocks, so lines stand
// across block ends), lines of a megabyte, a line of half a million fields, a last
// line without a break. Every entity must come out as written. How much memory
// the reader needs for hundreds of megabytes is measured in bench/, not here.

#include <gtest/gtest.h>

#include <string>

#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using test::TempDir;
using test::WriteBytes;

constexpr int kLines = 200000;

// Line i of the generated drawing: a line entity, a circle, a text, a block or a
// point, with values that tell i.
std::u16string GeneratedLine(int i) {
  const std::u16string n = IntToText(i);
  switch (i % 5) {
    case 0:
      return n + u" " + n + u".5 -" + n + u" 2.25";
    case 1:
      return u"ci " + n + u" 1 " + IntToText(i % 7 + 1);
    case 2:
      return u"ch " + n + u" 0 1 0 \"名前" + n;
    case 3:
      return u"BL " + n + u" -1 部品" + IntToText(i % 100);
    default:
      return u"pt " + n + u" 3";
  }
}

std::u16string GeneratedText() {
  std::u16string text = u"lg2\r\nly7\r\n";
  for (int i = 0; i < kLines; ++i) text += GeneratedLine(i) + (i % 3 == 0 ? u"\n" : u"\r\n");
  return text;
}

std::string Encode(const std::u16string& text, int encoding) {
  if (encoding == 0) return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
  if (encoding == 1) return platform::EncodeAnsi(text);
  std::string bytes = encoding == 2 ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += encoding == 2 ? low : high;
    bytes += encoding == 2 ? high : low;
  }
  return bytes;
}

// The kinds of the entity index, and every record, as the generator wrote them.
void ExpectGenerated(const TDrawData& d) {
  ASSERT_EQ(d.EntN, kLines);
  ASSERT_EQ(d.EntLineN, kLines / 5);
  ASSERT_EQ(d.EntCircN, kLines / 5);
  ASSERT_EQ(d.EntTextN, kLines / 5);
  ASSERT_EQ(d.EntBlkN, kLines / 5);
  ASSERT_EQ(d.EntPntN, kLines / 5);
  EXPECT_EQ(d.EntLine.size(), 40000u);
  EXPECT_EQ(d.EntNo.size(), 200000u);
  const int32_t kinds[5] = {1, 2, 4, 8, 5};
  for (int i = 0; i < kLines; ++i) {
    const int32_t no = i / 5;
    ASSERT_EQ(d.EntNo[i].yn, kinds[i % 5]) << i;
    ASSERT_EQ(d.EntNo[i].no, no) << i;
    const double x = i;
    switch (i % 5) {
      case 0: {
        const TEntLine& l = d.EntLine[no];
        ASSERT_TRUE(l.x1 == x && l.y1 == x + 0.5 && l.x2 == -x && l.y2 == 2.25) << i;
        ASSERT_EQ(l.att.LGrp, 2);
        ASSERT_EQ(l.att.Lay, 7);
        break;
      }
      case 1:
        ASSERT_TRUE(d.EntCirc[no].cx == x && d.EntCirc[no].cr == i % 7 + 1) << i;
        break;
      case 2:
        ASSERT_EQ(d.EntText[no].st, u"名前" + IntToText(i)) << i;
        ASSERT_EQ(d.EntText[no].x1, x) << i;
        break;
      case 3:
        ASSERT_EQ(d.EntBlk[no].nam, u"部品" + IntToText(i % 100)) << i;
        ASSERT_EQ(d.EntBlk[no].px, x) << i;
        break;
      default:
        ASSERT_EQ(d.EntPnt[no].px, x) << i;
        break;
    }
  }
}

TEST(LargeExchangeFile, EveryEntityOfMegabytesInEveryEncoding) {
  const std::u16string text = GeneratedText();
  const char* names[] = {"UTF-8", "ANSI", "UTF-16 LE", "UTF-16 BE"};
  for (int encoding = 0; encoding < 4; ++encoding) {
    SCOPED_TRACE(names[encoding]);
    TempDir dir;
    const std::string bytes = Encode(text, encoding);
    ASSERT_GT(bytes.size(), 3u << 20) << "too small to span several blocks";
    WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
    TDrawData d;
    ASSERT_TRUE(d.OpenTempFile(dir.File("JWC_TEMP.TXT")));
    EXPECT_EQ(d.MojiCode, encoding == 0);
    ExpectGenerated(d);
  }
}

TEST(LargeExchangeFile, MegabyteLinesAndHalfAMillionFields) {
  const std::u16string longName(1 << 20, u'あ');
  std::u16string fields;
  for (int i = 0; i < 500000; ++i) fields += u"1 ";
  const std::u16string text = u"ch 0 0 1 0 \"" + longName + u"\r\n" +  // a text of a megabyte
                              fields + u"\r\n" +                       // far more than 400 fields
                              u"ci 1 2 3\r\n" +                        // read as usual afterwards
                              u"BL 0 0 \"" + longName;                 // the last line, no break
  for (const int encoding : {0, 2}) {
    SCOPED_TRACE(encoding == 0 ? "UTF-8" : "UTF-16");
    TempDir dir;
    WriteBytes(dir.path() / "JWC_TEMP.TXT", Encode(text, encoding));
    TDrawData d;
    ASSERT_TRUE(d.OpenTempFile(dir.File("JWC_TEMP.TXT")));
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_TRUE(d.EntText[0].st == longName) << d.EntText[0].st.size() << " code units";
    ASSERT_EQ(d.EntCircN, 1);
    EXPECT_EQ(d.EntCirc[0].cr, 3.0);
    ASSERT_EQ(d.EntBlkN, 1);
    EXPECT_TRUE(d.EntBlk[0].nam == longName) << d.EntBlk[0].nam.size() << " code units";
    EXPECT_EQ(d.EntN, 3) << "the line of many fields stores nothing";
  }
}

}  // namespace
}  // namespace k482
