// Reading whole exchange files: encodings, framing, and what each encoding is
// written back as.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "tests/exchange/access.h"
#include "tests/exchange/entity_index.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {
namespace {

using test::Fixture;
using test::PathText;
using test::ReadBytes;
using test::TempDir;
using test::U16;
using test::WriteBytes;
using A = TDrawDataTestAccess;
using namespace std::string_literals;

// The same small drawing in the four encodings the host may use (and with CR LF,
// LF, CR and CR LF line ends).
void ExpectFixtureDrawing(TDrawData& d) {
  EXPECT_EQ(d.ZumenFile, U16("C:\\図面\\test drawing.cad"));
  EXPECT_EQ(d.Jikukaku, 0.5);
  EXPECT_EQ(d.LGrpScale[1], 2.0);
  EXPECT_EQ(d.LGrpScale[15], 0.25);
  EXPECT_EQ(d.ZumenXsize, 841.0);
  EXPECT_EQ(d.ZumenYsize, 594.0);
  EXPECT_EQ(d.Mojisyu[1].h, 1.5);
  EXPECT_EQ(d.Mojisyu[10].col, 10);
  EXPECT_EQ(d.AreaY1, -20.0);
  EXPECT_EQ(d.CurLGrp, 2);
  EXPECT_EQ(d.CurLay, 5);
  EXPECT_EQ(d.LGrpName[2], U16("機械 部品"));
  EXPECT_EQ(d.LayName[2 * 16 + 5], U16("配管"));
  EXPECT_EQ(d.CurCol, 3);
  EXPECT_EQ(d.CurMjs, 3);
  EXPECT_TRUE(d.WidF);
  EXPECT_EQ(d.CurFont, U16("ＭＳ 明朝"));

  EXPECT_EQ(d.EntN, 5);
  ASSERT_EQ(d.EntBlkN, 1);
  EXPECT_EQ(d.EntBlk[0].nam, U16("ボルト M6"));
  EXPECT_EQ(d.EntBlk[0].py, 20.0);
  ASSERT_EQ(d.EntTextN, 1);
  const TEntText& t = d.EntText[0];
  EXPECT_EQ(t.st, U16("部品表　一覧"));
  EXPECT_EQ(t.fo, U16("ＭＳ 明朝"));
  EXPECT_EQ(t.mw, 3.0);
  EXPECT_EQ(t.md, 0.5);
  EXPECT_EQ(t.att.Col, 3);
  EXPECT_EQ(t.att.LGrp, 2);
  EXPECT_EQ(t.att.Lay, 5);
  ASSERT_EQ(d.EntLineN, 2);
  EXPECT_EQ(d.EntLine[1].CrvNo, 1);
  EXPECT_EQ(d.EntLine[1].y2, 10.0);
  ASSERT_EQ(d.EntCircN, 1);
  EXPECT_EQ(d.EntCirc[0].cr, 2.0);
  EXPECT_EQ(d.EntNo[4].yn, 2);
}

// Shift_JIS of: ch 0 0 1 0 "部品表 (the second byte of 表 is a backslash)
const std::string kAnswerSjis = "ch 0 0 1 0 \"\x95\x94\x95\x69\x95\x5C\r\n";
const std::string kAnswerUtf8 =
    "\xEF\xBB\xBF"
    "ch 0 0 1 0 \"\xE9\x83\xA8\xE5\x93\x81\xE8\xA1\xA8\r\n";

TEST(OpenTempFile, EncodingsReadAlikeAndAreWrittenBackAsTheyCame) {
  struct Case {
    const char* fixture;
    bool mojiCode;
    const std::string* writtenBack;
  };
  const Case cases[] = {
      {"exchange/drawing_sjis.txt", false, &kAnswerSjis},
      {"exchange/drawing_utf8_bom.txt", true, &kAnswerUtf8},
      {"exchange/drawing_utf16le.txt", false, &kAnswerSjis},
      {"exchange/drawing_utf16be.txt", false, &kAnswerSjis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TDrawData d;
    ASSERT_TRUE(d.OpenTempFile(PathText(Fixture(c.fixture))));
    EXPECT_EQ(d.MojiCode, c.mojiCode);
    ExpectFixtureDrawing(d);

    d.S_Init();
    d.SendMem(U16("ch 0 0 1 0 \"部品表"));
    TempDir dir;
    ASSERT_TRUE(d.SaveTempFile(dir.File("JWC_TEMP.TXT")));
    EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), *c.writtenBack);
  }
}

// The mark alone names the encoding, also of a file that holds nothing after it; the
// answer to such a file goes back in UTF-8 with the mark.
TEST(OpenTempFile, AFileOfTheMarkAloneIsUtf8) {
  TempDir dir;
  const struct {
    const char* bytes;
    bool mojiCode;
  } cases[] = {{"\xEF\xBB\xBF", true}, {"\xFF\xFE", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(dir.path() / "f.txt", c.bytes);
    TDrawData d;
    EXPECT_TRUE(d.OpenTempFile(dir.File("f.txt")));
    EXPECT_EQ(d.MojiCode, c.mojiCode);
    EXPECT_EQ(d.EntN, 0);
  }
}

TEST(OpenTempFile, MissingOrUnreadableFileReadsNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.txt");
  for (const char* name : {"missing.txt", "folder.txt"}) {
    SCOPED_TRACE(name);
    TDrawData d;
    d.MojiCode = true;
    EXPECT_FALSE(d.OpenTempFile(dir.File(name)));
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.ZumenXsize, 1189.0);
    EXPECT_TRUE(A::FlgLGrp(d));
  }
}

TEST(OpenTempFile, FramingOfLines) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t circles;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"mark only", "\xEF\xBB\xBF", 0},
      {"mixed breaks", "ci 1 2 3\rci 1 2 3\nci 1 2 3\r\n\r\n\n\rci 1 2 3", 4},
      {"NUL ends the text", "ci 1 2 3\r\n\0ci 1 2 3\r\n"s, 1},
      {"NUL inside a line", "ci 1 2 3\0 4 5 6 7\r\n"s, 1},
      {"UTF-16 NUL",
       "\xFF\xFE"
       "c\0i\0 \0"
       "1\0 \0"
       "2\0 \0"
       "3\0\0\0c\0"s,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.path() / "f.txt", c.bytes);
    TDrawData d;
    EXPECT_TRUE(d.OpenTempFile(dir.File("f.txt")));
    EXPECT_EQ(d.EntCircN, c.circles);
    EXPECT_EQ(d.EntN, c.circles);
  }
}

// The length that the growth rule gives an array of count used entries.
size_t RuleLength(int32_t count) {
  return static_cast<size_t>((count + 999) / 1000 * 1000);
}

// The reader sizes the arrays from a first pass over the file. Whether that pass
// counts right, too many or too few, the lengths are those of the growth rule, the
// same as when the lines are handed over one by one.
TEST(OpenTempFile, ReservedRoomNeverChangesTheArraysLengths) {
  // A line of every kind but the dimension, by kind code.
  const std::vector<std::string> kindLines = {"1 2 3 4",
                                              "ci 1 2 3",
                                              "ci 1 2 3 0 90 1 0",
                                              "ch 0 0 1 0 \"a",
                                              "pt 1 2",
                                              "pt 1 2 1 0 3",
                                              "BL 0 0 \"b",
                                              "sl 0 0 1 1",
                                              "sl 0 0 1 0 1 1",
                                              "sl 0 0 1 0 1 1 0 1",
                                              "sc 0 0 5 1 0 0 90 5",
                                              "se 0 0 5 1 0 0 90 0",
                                              "so 0 0 5 1 0 0 90 2",
                                              "sg 0 0 5 1 0 0 90 2"};
  auto drawing = [&](int32_t each, const std::string& lineEnd, bool dims) {
    std::string text;
    for (int32_t i = 0; i < each; ++i) {
      for (const std::string& line : kindLines) text += line + lineEnd;
      if (dims) text += "msg" + lineEnd + "0 0 9 0" + lineEnd + "cs 0 1 1 0 \"9" + lineEnd;
    }
    return text;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool exact;  // the first pass counts every kind right: no array is regrown
  };
  const std::vector<Case> cases = {
      {"one of each", drawing(1, "\r\n", false), true},
      {"999 of each", drawing(999, "\n", false), true},
      {"1000 of each", drawing(1000, "\r\n", false), true},
      {"1001 of each", drawing(1001, "\r\n", false), true},
      {"2500 of each, with dimensions", drawing(2500, "\r\n", true), false},
      // Lone CRs hide the lines from the first pass: every array grows as it fills.
      {"lone CR breaks", drawing(1500, "\r", true), false},
      // Lines the first pass takes for circles and texts, which the reader refuses.
      {"counted but not stored",
       std::string(1500 * 12, ' ') + drawing(0, "", false) +
           [] {
             std::string refused;
             for (int i = 0; i < 1500; ++i) refused += "ci 1 2 3 \r\nch 0 0 1\r\n";
             return refused;
           }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.path() / "f.txt", c.bytes);
    TDrawData read;
    ASSERT_TRUE(read.OpenTempFile(dir.File("f.txt")));
    TDrawData fed;
    for (const std::u16string& line : DecodeTextLines(c.bytes).lines) A::ReadTempText(fed, line);
    ASSERT_EQ(test::EntityCounts(read), test::EntityCounts(fed));
    EXPECT_EQ(test::EntityLengths(read), test::EntityLengths(fed));
    EXPECT_EQ(read.EntNo.size(), fed.EntNo.size());
    const auto counts = test::EntityCounts(read);
    const auto lengths = test::EntityLengths(read);
    for (size_t kind = 1; kind < counts.size(); ++kind) {
      EXPECT_EQ(lengths[kind], RuleLength(counts[kind])) << "kind " << kind;
    }
    EXPECT_EQ(read.EntNo.size(), RuleLength(read.EntN));
    if (c.exact) {
      EXPECT_EQ(read.EntText.capacity(), read.EntText.size());
      EXPECT_EQ(read.EntSldG.capacity(), read.EntSldG.size());
      EXPECT_EQ(read.EntNo.capacity(), read.EntNo.size());
    }
  }
  // Read twice into one model: the room is reserved for what the second file adds.
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", drawing(700, "\r\n", false));
  TDrawData d;
  ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  EXPECT_EQ(d.EntLineN, 1400);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntNo.size(), RuleLength(d.EntN));
}

// Short lines that the reader refuses make no room: a file of them takes no more
// memory than an empty drawing, however many there are.
TEST(OpenTempFile, RefusedShortLinesReserveNothing) {
  std::string junk;
  for (int i = 0; i < 20000; ++i) junk += "ch\r\n1 2\r\nBL\r\nsc 1\r\ncs 0 0\r\n";
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", junk);
  TDrawData d;
  ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(d.EntText.capacity() + d.EntLine.capacity() + d.EntBlk.capacity() +
                d.EntSldC.capacity() + d.EntNo.capacity(),
            0u);
}

TEST(OpenTempFile, ReadsOnTopOfWhatTheModelHolds) {
  TempDir dir;
  WriteBytes(dir.path() / "a.txt", "lg3\r\npl\r\n0 0 1 1\r\n");
  WriteBytes(dir.path() / "b.txt", "lg5\r\npl\r\n0 0 1 1\r\n");
  TDrawData d;
  ASSERT_TRUE(d.OpenTempFile(dir.File("a.txt")));
  ASSERT_TRUE(d.OpenTempFile(dir.File("b.txt")));
  EXPECT_EQ(d.EntLineN, 2);
  EXPECT_EQ(d.EntLine[1].CrvNo, 2);
  EXPECT_EQ(d.CurLGrp, 3);
  EXPECT_EQ(A::LGrp(d), 5);
}

// Large files are decoded in blocks; lines, characters and line breaks that fall
// on a block's edge, and a line longer than a block, read as in a small file.
TEST(OpenTempFile, LargeFilesReadAlikeInEveryEncoding) {
  std::u16string text;
  const int32_t count = 60000;
  const std::u16string giant(700000, u'図');  // longer than a block in every encoding
  for (int32_t i = 0; i < count; ++i) {
    text += U16("ch 0 0 1 0 \"部品") + IntToText(i);
    if (i == count / 3) text += U16("\nch 0 0 1 0 \"") + giant;
    text += i % 3 == 0 ? u"\r\n" : i % 3 == 1 ? u"\n" : u"\r";
  }
  text += u"ci 1 2 3";

  auto utf16 = [&](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      bytes += bigEndian ? high : low;
      bytes += bigEndian ? low : high;
    }
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"ANSI", platform::EncodeAnsi(text)},
      {"UTF-8", "\xEF\xBB\xBF" + test::U8(text)},
      {"UTF-16LE", utf16(false)},
      {"UTF-16BE", utf16(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 2u << 20);
    TempDir dir;
    WriteBytes(dir.path() / "big.txt", c.bytes);
    TDrawData d;
    ASSERT_TRUE(d.OpenTempFile(dir.File("big.txt")));
    ASSERT_EQ(d.EntTextN, count + 1);
    int32_t wrong = 0;
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i, ++k) {
      if (d.EntText[k].st != U16("部品") + IntToText(i)) ++wrong;
      if (i == count / 3 && d.EntText[++k].st != giant) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.EntCircN, 1);
    EXPECT_EQ(d.EntN, count + 2);
  }
}

// A NUL character ends the text also far into a large file.
TEST(OpenTempFile, NulEndsTheTextInALaterBlock) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += "ci 1 2 3\r\n";
  bytes += "ci 4 5 6";
  bytes += '\0';
  bytes += "\r\nci 7 8 9\r\n";
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", bytes);
  TDrawData d;
  ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  EXPECT_EQ(d.EntCircN, 200001);
  EXPECT_EQ(d.EntCirc[200000].cr, 6.0);
}

// A damaged byte costs only its own character: the rest of the file is read.
TEST(OpenTempFile, UndecodableBytesAreReplacedAndReadingGoesOn) {
  struct Case {
    const char* name;
    std::string bytes;
    bool mojiCode;
  };
  const std::vector<Case> cases = {
      {"UTF-8",
       "\xEF\xBB\xBF"
       "ch 0 0 1 0 \"a\xFF"
       "b\r\nci 1 2 3\r\n",
       true},
      {"Shift_JIS",
       "ch 0 0 1 0 \"a\x85\x40"
       "b\r\nci 1 2 3\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.path() / "f.txt", c.bytes);
    TDrawData d;
    EXPECT_TRUE(d.OpenTempFile(dir.File("f.txt")));
    EXPECT_EQ(d.MojiCode, c.mojiCode);
    ASSERT_EQ(d.EntTextN, 1);
    const std::u16string& st = d.EntText[0].st;
    ASSERT_GE(st.size(), 3u);
    EXPECT_EQ(st.front(), u'a');
    EXPECT_EQ(st.back(), u'b');
    EXPECT_EQ(d.EntCircN, 1);
  }
}

// The names as ReadTempNames hands them over.
class NameList final : public TNameReceiver {
 public:
  std::vector<std::u16string> texts, blocks;
  int32_t throwAt = -1;  // the name whose arrival throws, -1 for none
  std::function<void()> doThrow = [] { throw std::bad_alloc(); };

  void TextName(std::u16string_view st) override { Take(texts, st); }
  void BlockName(std::u16string_view nam) override { Take(blocks, nam); }

 private:
  void Take(std::vector<std::u16string>& to, std::u16string_view name) {
    if (static_cast<int32_t>(texts.size() + blocks.size()) == throwAt) doThrow();
    to.emplace_back(name);
  }
};

// The names of ReadTempNameFields, each decoded from its field.
struct FieldList final : TNameFieldReceiver {
  std::vector<std::u16string> texts, blocks;
  int32_t batches = 0;
  bool swap = false;  // takes the batches' contents, as a counting job does
  TNameFieldBatch own;
  void TakeFields(TNameFieldBatch& batch) override {
    ++batches;
    if (swap) {
      std::swap(own, batch);
      Decode(own);
      own.Clear();
    } else {
      Decode(batch);
    }
  }
  void Decode(const TNameFieldBatch& batch) {
    for (int32_t i = 0; i < batch.Count(); ++i) {
      (batch.blocks[static_cast<size_t>(i)] ? blocks : texts)
          .push_back(batch.code.Name(batch.Field(i)));
    }
  }
};

// ReadTempNames reads as OpenTempFile does and hands over what the tally needs of
// the entities, without keeping any: the texts' strings and the blocks' names, and
// not the text of a dimension; ReadTempNameFields the same names as their fields.
TEST(ReadTempNames, HandsOverTheNamesThatOpenTempFileStores) {
  const std::string modes = platform::EncodeAnsi(U16(
      "lc3\r\nch 0 0 1 0 \"ボルト\r\nmsg\r\n0 0 10 0\r\ncs 5 0 1 0 \"10\r\ncs 5 5 1 0 \"寸法外\r\n"
      "pl\r\n0 0 1 1\r\n1 1 2 2\r\n#\r\nBL 1 2 \"ナット M6\r\nc2 0 0 1 0 \"\r\nci 1 2 3\r\n"
      "BL 3 4 \"ナット M6\r\nch 0 0 1 0 \"末尾\0ch 0 0 1 0 \"読まない\r\n"s));
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases = {{"modes, NUL", modes}};
  for (const char* fixture : {"exchange/drawing_sjis.txt", "exchange/drawing_utf8_bom.txt",
                              "exchange/drawing_utf16le.txt", "exchange/drawing_utf16be.txt"}) {
    cases.push_back({fixture, ReadBytes(Fixture(fixture))});
  }
  // Names of many batches, of the usual shape and of others: unquoted, a tab inside,
  // a name a lead byte ends, dimensions between them.
  std::u16string many;
  for (int i = 0; i < 9000; ++i) {
    const std::u16string n = IntToText(i);
    switch (i % 6) {
      case 0:
        many += u"ch 1 2 3 4 \"部品" + n + u"\r\n";
        break;
      case 1:
        many += u"BL 1 2 \"ブロック " + n + u"\r\n";
        break;
      case 2:
        many += u"cv 1 2 3 4 名前" + n + u" 余り\r\n";
        break;
      case 3:
        many += u"msg\r\n0 0 1 0\r\ncs 1 2 3 4 \"" + n + u"\r\n";
        break;
      case 4:
        many += u"ch 1 2 3 4 \"a\tb" + n + u"\r\n";
        break;
      default:
        many += u"BL 1 2 \"部\r\n";
    }
  }
  cases.push_back({"many, code page 932", platform::EncodeAnsi(many)});
  cases.push_back({"many, UTF-8", "\xEF\xBB\xBF" + Utf16ToUtf8(many)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir.path() / "f.txt", c.bytes);
    TDrawData whole;
    ASSERT_TRUE(whole.OpenTempFile(dir.File("f.txt")));
    TDrawData names;
    NameList got;
    ASSERT_TRUE(names.ReadTempNames(dir.File("f.txt"), got));

    std::vector<std::u16string> texts, blocks;
    for (int32_t i = 0; i < whole.EntTextN; ++i) texts.push_back(whole.EntText[i].st);
    for (int32_t i = 0; i < whole.EntBlkN; ++i) blocks.push_back(whole.EntBlk[i].nam);
    EXPECT_EQ(got.texts, texts);
    EXPECT_EQ(got.blocks, blocks);
    EXPECT_FALSE(got.texts.empty());
    for (const bool swap : {false, true}) {
      TDrawData byFields;
      FieldList fields;
      fields.swap = swap;
      ASSERT_EQ(byFields.ReadTempNameFieldsResult(dir.File("f.txt"), fields), TReadResult::Read);
      EXPECT_EQ(fields.texts, texts);
      EXPECT_EQ(fields.blocks, blocks);
      EXPECT_EQ(fields.batches, (static_cast<int32_t>(texts.size() + blocks.size()) + 4095) / 4096);
      EXPECT_EQ(byFields.CurLay, whole.CurLay);
    }
    // The rest of the drawing is read alike; no entity is kept.
    EXPECT_EQ(names.MojiCode, whole.MojiCode);
    EXPECT_EQ(names.ZumenFile, whole.ZumenFile);
    EXPECT_EQ(names.CurLGrp, whole.CurLGrp);
    EXPECT_EQ(names.CurLay, whole.CurLay);
    EXPECT_EQ(names.CurFont, whole.CurFont);
    EXPECT_EQ(names.EntN, 0);
    EXPECT_EQ(names.EntTextN + names.EntBlkN + names.EntLineN + names.EntCircN + names.EntDimN, 0);
    EXPECT_TRUE(names.EntText.empty());
    EXPECT_TRUE(names.EntLine.empty());
  }
  const std::vector<std::u16string> modeTexts = {U16("ボルト"), U16("寸法外"), u"", U16("末尾")};
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", modes);
  TDrawData d;
  NameList got;
  ASSERT_TRUE(d.ReadTempNames(dir.File("f.txt"), got));
  EXPECT_EQ(got.texts, modeTexts);
  EXPECT_EQ(got.blocks, std::vector<std::u16string>(2, U16("ナット M6")));
}

// A missing file, or a receiver that throws whatever it throws, ends with false and
// tells why; the object then reads as it did before.
TEST(ReadTempNames, FailuresEndTheReadingAndLeaveTheModelReading) {
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", "ch 0 0 1 0 \"A\r\nBL 0 0 \"B\r\nch 0 0 1 0 \"C\r\n");
  TDrawData d;
  NameList none;
  EXPECT_FALSE(d.ReadTempNames(dir.File("missing.txt"), none));
  EXPECT_EQ(d.ReadTempNamesResult(dir.File("missing.txt"), none), TReadResult::CannotRead);

  struct Case {
    const char* name;
    std::function<void()> doThrow;
    TReadResult result;
  };
  const Case cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, TReadResult::OutOfMemory},
      {"runtime_error", [] { throw std::runtime_error("no"); }, TReadResult::ReceiverFailed},
      {"int", [] { throw 7; }, TReadResult::ReceiverFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameList throwing;
    throwing.throwAt = 1;
    throwing.doThrow = c.doThrow;
    EXPECT_EQ(d.ReadTempNamesResult(dir.File("f.txt"), throwing), c.result);
    EXPECT_EQ(throwing.texts, std::vector<std::u16string>{u"A"});
    EXPECT_TRUE(throwing.blocks.empty());
    throwing.texts.clear();
    EXPECT_FALSE(d.ReadTempNames(dir.File("f.txt"), throwing));
  }

  ASSERT_TRUE(d.OpenTempFile(dir.File("f.txt")));
  EXPECT_EQ(d.EntTextN, 2);
  EXPECT_EQ(d.EntBlkN, 1);
  EXPECT_EQ(d.EntN, 3);
}

// A receiver may copy the model it is read into, at any line: the copy is a model
// of its own, which reads, writes and copies again like any other.
TEST(ReadTempNames, TheModelCopiedFromAReceiverWorks) {
  TempDir dir;
  WriteBytes(dir.path() / "f.txt", "lg3\r\nch 0 0 1 0 \"A\r\nBL 0 0 \"B\r\n");
  class Copier final : public TNameReceiver {
   public:
    explicit Copier(const TDrawData& model) : model_(model) {}
    std::vector<TDrawData> copies;
    void TextName(std::u16string_view) override { copies.push_back(model_); }
    void BlockName(std::u16string_view) override { copies.push_back(model_); }

   private:
    const TDrawData& model_;
  };
  auto model = std::make_unique<TDrawData>();
  Copier copier(*model);
  ASSERT_TRUE(model->ReadTempNames(dir.File("f.txt"), copier));
  model.reset();  // the copies outlive the model and its reading
  ASSERT_EQ(copier.copies.size(), 2u);
  for (TDrawData& copy : copier.copies) {
    EXPECT_EQ(copy.CurLGrp, 3);  // read before the copy was made
    ASSERT_TRUE(copy.OpenTempFile(dir.File("f.txt")));
    EXPECT_EQ(copy.EntTextN, 1);
    EXPECT_EQ(copy.EntBlkN, 1);
    NameList names;
    ASSERT_TRUE(copy.ReadTempNames(dir.File("f.txt"), names));
    EXPECT_EQ(names.blocks, std::vector<std::u16string>{u"B"});
    copy.S_Init();
    copy.S_LGrp(copy.CurLGrp);
    EXPECT_TRUE(copy.SaveTempFile(dir.File("back.txt")));
  }
}

}  // namespace
}  // namespace k482
