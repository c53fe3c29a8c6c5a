// Where the reader's blocks end must not change what a file reads as. In code page
// 932 a lead byte followed by CR or LF is one character (U+30FB) that swallows the
// line end, so a block that ends after such a byte ends inside a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/block_reader.h"
#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "tests/exchange/access.h"
#include "tests/exchange/entity_index.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"
#include "util/textfile.h"

namespace k482 {
namespace {

using test::TempDir;
using test::WriteBytes;

// A lead byte and the line end it swallows, and the line that follows: together
// one line of the file.
const std::vector<std::string> kSwallowed = {"\x81\r", "\x81\n", "\x81\r\n"};
const std::vector<std::string> kFollowers = {"ch 0 0 1 0 \"XYZ", "BL 0 0 \"XYZ", "ci 1 2 3"};

// The line that ends in `swallowed` and the follower, placed so that the swallowed
// CR or LF is the byte at `at`, after filler lines from `text`'s end on.
void PlaceAt(std::string& text, size_t at, const std::string& swallowed,
             const std::string& follower) {
  const std::string head = "ch 0 0 1 0 \"AB";
  const size_t breakAt = head.size() + 1;  // of the swallowed CR or LF in the line
  const std::string filler = "1 2 3 4 " + std::string(52, 'q') + "\r\n";
  while (text.size() + filler.size() + breakAt <= at) text += filler;
  if (text.size() + breakAt < at) text += std::string(at - text.size() - breakAt - 1, 'q') + "\n";
  text += head + swallowed + follower + "\r\n";
}

// Both the model and the names read from path as when the whole file is decoded at
// once and read line by line.
void ExpectReadAsAWhole(const std::filesystem::path& path, const std::string& bytes) {
  TDrawData whole;
  for (const std::u16string& line : DecodeTextLines(bytes).lines) {
    TDrawDataTestAccess::ReadTempText(whole, line);
  }
  TDrawData read;
  ASSERT_TRUE(read.OpenTempFile(path.u16string()));
  ASSERT_EQ(test::EntityCounts(read), test::EntityCounts(whole));
  for (int32_t i = 0; i < whole.EntTextN; ++i) EXPECT_EQ(read.EntText[i].st, whole.EntText[i].st);
  for (int32_t i = 0; i < whole.EntBlkN; ++i) EXPECT_EQ(read.EntBlk[i].nam, whole.EntBlk[i].nam);

  struct Names final : TNameReceiver {
    std::vector<std::u16string> names;
    void TextName(std::u16string_view name) override { names.emplace_back(name); }
    void BlockName(std::u16string_view name) override { names.emplace_back(name); }
  } names;
  TDrawData byNames;
  ASSERT_TRUE(byNames.ReadTempNames(path.u16string(), names));
  EXPECT_EQ(names.names.size(), static_cast<size_t>(whole.EntTextN + whole.EntBlkN));
}

// Every pattern, its swallowed byte swept across small blocks' edges: every block
// but the last ends with a line end, and the blocks together are the whole file -
// its bytes, cut as they are, and its decoding, where the bytes are decoded first.
TEST(FileBlocks, EndOnlyAtLineEndsWhereverTheEdgeFalls) {
  constexpr size_t kBlock = 64;
  TempDir dir;
  const auto path = dir.path() / "f.txt";
  for (const bool decodeFirst : {false, true}) {
    const test::ScopedAnsiDecodeFirst ansiRule(decodeFirst);
    for (const std::string& swallowed : kSwallowed) {
      for (const std::string& follower : kFollowers) {
        for (size_t at = 3 * kBlock - 40; at < 3 * kBlock + 8; ++at) {
          SCOPED_TRACE(testing::Message() << "swallowed byte at " << at << ", then " << follower
                                          << (decodeFirst ? ", decoded first" : ""));
          std::string bytes;
          PlaceAt(bytes, at, swallowed, follower);
          PlaceAt(bytes, bytes.size() + kBlock, swallowed, follower);
          WriteBytes(path, bytes);
          platform::InputFile file(path.u16string());
          TFileBlocks blocks(file, kBlock);
          std::string joinedBytes;
          std::u16string joined;
          int32_t unfinished = 0;
          for (bool more = blocks.Next(); more; more = blocks.Next()) {
            ASSERT_EQ(blocks.decoded(), decodeFirst);
            if (decodeFirst) {
              if (!joined.empty() && joined.back() != u'\r' && joined.back() != u'\n') ++unfinished;
              joined += blocks.text();
            } else {
              // A block ends after a CR or LF that no lead byte takes.
              const std::string_view block = blocks.bytes();
              const TUnitRule rule = blocks.rule();
              if (!joinedBytes.empty() &&
                  !(IsLineBreak(UnitCode(joinedBytes.back())) &&
                    !rule.Joined(joinedBytes.data(),
                                 joinedBytes.data() + joinedBytes.size() - 1))) {
                ++unfinished;
              }
              joinedBytes += block;
            }
          }
          EXPECT_EQ(unfinished, 0);
          if (decodeFirst) {
            EXPECT_EQ(joined, DecodeText(bytes));
          } else {
            EXPECT_EQ(joinedBytes, bytes);
          }
        }
      }
    }
  }
}

// At the reader's own block size: a line across the first edge, and each pattern
// at one of the first edges, read as the whole file does.
TEST(OpenTempFile, BlockEdgesInsideALineReadAsTheWholeFile) {
  constexpr size_t kBlock = TBlockReader::kBlockBytes;
  TempDir dir;
  const auto path = dir.path() / "f.txt";
  for (const size_t shift : {0, 10}) {
    const std::string line = "ch 0 0 1 0 \"AB\x81\nBL 0 0 \"XYZ\r\n";
    const std::string bytes =
        std::string(kBlock - 4 - line.find('\n') - 2 + shift, 'q') + "\r\n" + line;
    WriteBytes(path, bytes);
    SCOPED_TRACE(shift);
    ExpectReadAsAWhole(path, bytes);
  }
  // Each pattern at one of the first edges, with one of the followers, read from
  // the bytes and decoded first.
  std::string bytes;
  for (size_t edge = 1; edge <= kSwallowed.size(); ++edge) {
    PlaceAt(bytes, edge * kBlock - 3, kSwallowed[edge - 1], kFollowers[edge - 1]);
  }
  WriteBytes(path, bytes);
  for (const bool decodeFirst : {false, true}) {
    SCOPED_TRACE(decodeFirst ? "decoded first" : "bytes");
    const test::ScopedAnsiDecodeFirst ansiRule(decodeFirst);
    ExpectReadAsAWhole(path, bytes);
  }
}

// The lines of a block parsed, as comparable values: kind, field count, numbers,
// integer and text, and the row's keyword.
std::vector<std::string> ParsedLines(const TParsedBlock& block) {
  std::vector<std::string> lines;
  for (const TParsedLine& line : block.lines) {
    const TParsedFields f(block, line);
    std::string text = std::to_string(line.kind) + " " + std::to_string(line.n) + " " +
                       std::to_string(line.integer) + " ";
    if (line.row != nullptr) text += Utf16ToUtf8(line.row->keyword) + " ";
    for (int32_t k = 0; k <= 8; ++k) text += std::to_string(f.F(k)) + " ";
    lines.push_back(text + Utf16ToUtf8(f.Text()));
  }
  return lines;
}

// Blocks parsed on two threads, a few at a time, come to the caller in the file's
// order and together parse as the whole file does, wherever the blocks end; a NUL
// ends the reading in the block that holds it.
TEST(ParsedBlocks, ComeInOrderAndParseAsTheWholeFile) {
  std::string bytes = "lg2\r\nly7\r\n";
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        bytes += n + " " + n + ".25 -" + n + " 7\r\n";
        break;
      case 1:
        bytes += "ci " + n + " 1 2\n";
        break;
      case 2:
        bytes += "ch " + n + " 0 1 0 \"\x83\x7B\x83\x8B\x83\x67" + n +
                 "\r\n";  // a name in code page 932
        break;
      case 3:
        bytes += "pt 1 2 1 0 " + std::to_string(i % 12) + "\r\n";
        break;
      case 4:
        bytes += "lc" + std::to_string(i % 9) + "\r\n";
        break;
      default:
        bytes += "sl 0 0 1 0 1 " + n + "\r";
    }
  }
  TParsedBlock whole;
  ParseLines(bytes, *ByteRuleOf(TextEncoding::Ansi), TextEncoding::Ansi, whole);
  const std::vector<std::string> expected = ParsedLines(whole);
  TempDir dir;
  const auto path = dir.path() / "f.txt";
  WriteBytes(path, bytes);
  for (const size_t blockBytes : {size_t{64}, size_t{200}, size_t{4096}}) {
    SCOPED_TRACE(blockBytes);
    platform::InputFile file(path.u16string());
    TParsedBlocks blocks(file, blockBytes);
    std::vector<std::string> lines;
    size_t count = 0;
    for (const TParsedBlock* block = blocks.Next(); block != nullptr; block = blocks.Next()) {
      const std::vector<std::string> parsed = ParsedLines(*block);
      lines.insert(lines.end(), parsed.begin(), parsed.end());
      ++count;
    }
    EXPECT_FALSE(blocks.failed());
    EXPECT_GT(count, bytes.size() / blockBytes / 2);
    EXPECT_EQ(lines, expected);
  }
  // A NUL part way: the lines before it, and no block after.
  std::string ended = bytes;
  ended.insert(ended.size() / 2, 1, '\0');
  WriteBytes(path, ended);
  TParsedBlock before;
  ParseLines(ended.substr(0, ended.find('\0')), *ByteRuleOf(TextEncoding::Ansi), TextEncoding::Ansi,
             before);
  platform::InputFile file(path.u16string());
  TParsedBlocks blocks(file, 64);
  std::vector<std::string> lines;
  bool endedSeen = false;
  for (const TParsedBlock* block = blocks.Next(); block != nullptr; block = blocks.Next()) {
    ASSERT_FALSE(endedSeen) << "a block after the NUL";
    const std::vector<std::string> parsed = ParsedLines(*block);
    lines.insert(lines.end(), parsed.begin(), parsed.end());
    endedSeen = block->ended;
  }
  EXPECT_TRUE(endedSeen);
  EXPECT_EQ(lines, ParsedLines(before));
}

}  // namespace
}  // namespace k482
