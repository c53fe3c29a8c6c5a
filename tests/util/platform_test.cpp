// The seam to the operating system as the helpers see it: the ANSI code page,
// the test overrides, the file queries and the atomic write.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/platform_overrides.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::ReadBytes;
using test::TempDir;
using test::U16;
using test::WriteBytes;

TEST(AnsiCodePage, IsShiftJis) {
  // 部品 in Shift_JIS; on Windows this holds only in a Japanese locale (code page 932).
  EXPECT_EQ(platform::DecodeAnsi("\x95\x94\x95\x69"), u"部品");
  EXPECT_EQ(platform::EncodeAnsi(u"部品"), "\x95\x94\x95\x69");
  // Half-width katakana are single bytes; backslash and tilde stay ASCII (paths).
  EXPECT_EQ(platform::DecodeAnsi("\xB1\xB2 C:\\a~b"), u"ｱｲ C:\\a~b");
  EXPECT_EQ(platform::EncodeAnsi(u"ｱｲ C:\\a~b"), "\xB1\xB2 C:\\a~b");
  EXPECT_EQ(platform::DecodeAnsi(""), u"");
  EXPECT_EQ(platform::EncodeAnsi(u""), "");
}

TEST(AnsiCodePage, ReplacesWhatItCannotConvertAndReadsOn) {
  // A byte no character begins with: one unit, and the text after it survives.
  const std::u16string decoded = platform::DecodeAnsi(
      "ab\xFF"
      "cd");
  ASSERT_EQ(decoded.size(), 5u);
  EXPECT_EQ(decoded.substr(0, 2), u"ab");
  EXPECT_EQ(decoded.substr(3), u"cd");
  // A lead byte cut off by the end of the text.
  EXPECT_EQ(platform::DecodeAnsi("cd\x81").substr(0, 2), u"cd");
  // Hangul has no place in code page 932.
  EXPECT_EQ(platform::EncodeAnsi(u"a\uD55Cb"), "a?b");
}

#ifndef _WIN32
// The POSIX seam upper-cases one unit at a time (runs of ASCII many at once): any
// text maps as its units do one by one, whatever runs they stand in.
TEST(UpperLocale, MapsATextAsItsUnitsOneByOne) {
  std::mt19937 random(1252);
  // Letters of the scripts it maps, and the units at the edges of those it keeps.
  const char16_t others[] = {u'\u00DF', u'\u00E9', u'\u00F7', u'\u00FF', u'\u0131', u'\u0149',
                             u'\u017E', u'\u03C2', u'\u0450', u'\u045F', u'\u0460', u'\u3042',
                             u'\uFF40', u'\uFF41', u'\uFF5A', u'\uFF5B', u'\uFFFF', u'\u0080'};
  std::u16string reused = u"left over";
  for (int i = 0; i < 20000; ++i) {
    std::u16string text;
    for (auto n = random() % 40; n > 0; --n) {
      const auto kind = random() % 8;
      text += kind < 5   ? static_cast<char16_t>(random() % 0x80)
              : kind < 7 ? others[random() % std::size(others)]
                         : static_cast<char16_t>(random() % 0x10000);
    }
    std::u16string unitByUnit;
    for (const char16_t c : text) unitByUnit += platform::UpperLocale(std::u16string_view(&c, 1));
    ASSERT_EQ(platform::UpperLocale(text), unitByUnit) << i;
    platform::UpperLocale(text, reused);
    ASSERT_EQ(reused, unitByUnit) << i;
  }
  // Units alone: ASCII letters go up, nothing else of ASCII changes.
  for (char16_t c = 0; c < 0x80; ++c) {
    const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    EXPECT_EQ(platform::UpperLocale(std::u16string(9, c)), std::u16string(9, upper)) << int{c};
  }
}
#endif

TEST(DecimalSeparator, FollowsTheOverride) {
  const char16_t regional = platform::DecimalSeparator();
  EXPECT_EQ(regional, u'.');  // both test benches run with a point
  test::OverrideDecimalSeparator(u',');
  EXPECT_EQ(platform::DecimalSeparator(), u',');
  platform::RefreshLocaleSettings();
  EXPECT_EQ(platform::DecimalSeparator(), u',');  // the override wins over the locale
  test::OverrideDecimalSeparator(std::nullopt);
  EXPECT_EQ(platform::DecimalSeparator(), regional);
}

TEST(EscPressed, FollowsTheOverride) {
  test::OverrideEscState(true);
  EXPECT_TRUE(EscPressed());
  test::OverrideEscState(false);
  EXPECT_FALSE(EscPressed());
  test::OverrideEscState(std::nullopt);
  EXPECT_FALSE(EscPressed());  // nobody holds the key during the tests
}

TEST(FileThere, FindsFilesButNotFolders) {
  TempDir dir;
  WriteBytes(dir.path() / "a.txt", "x");
  EXPECT_TRUE(FileThere(dir.File("a.txt")));
  EXPECT_FALSE(FileThere(dir.File("b.txt")));
  EXPECT_FALSE(FileThere(test::PathText(dir.path())));
  EXPECT_FALSE(FileThere(u""));
  WriteBytes(dir.path() / test::Utf8Path("部品表.txt"), "x");
  EXPECT_TRUE(FileThere(dir.File("部品表.txt")));
  EXPECT_TRUE(FileThere(platform::ProgramPath()));
}

TEST(DeleteFileQuiet, DeletesOrSaysWhyNot) {
  TempDir dir;
  WriteBytes(dir.path() / "a.txt", "x");
  EXPECT_TRUE(DeleteFileQuiet(dir.File("a.txt")));
  EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));

  EXPECT_FALSE(DeleteFileQuiet(u""));
  EXPECT_FALSE(DeleteFileQuiet(dir.File("a.txt")));          // no longer there
  EXPECT_FALSE(DeleteFileQuiet(dir.File("missing/a.txt")));  // no such folder
  fs::create_directory(dir.path() / "sub");
  EXPECT_FALSE(DeleteFileQuiet(dir.File("sub")));  // a folder
  EXPECT_TRUE(fs::exists(dir.path() / "sub"));
#ifdef _WIN32
  EXPECT_FALSE(DeleteFileQuiet(dir.File("a|b.txt")));  // invalid character
#endif
}

TEST(DeleteFileQuiet, RefusesNamesOf248UnitsOrMore) {
  TempDir dir;
  const size_t folderLength = test::PathText(dir.path()).size() + 1;
  ASSERT_LT(folderLength + 10, 247u);
  const std::string shortName(247 - folderLength, 'a');
  const std::string longName(248 - folderLength, 'b');
  WriteBytes(dir.path() / shortName, "x");
  WriteBytes(dir.path() / longName, "x");
  ASSERT_EQ(dir.File(shortName).size(), 247u);
  ASSERT_EQ(dir.File(longName).size(), 248u);
  EXPECT_TRUE(DeleteFileQuiet(dir.File(shortName)));
  EXPECT_FALSE(fs::exists(dir.path() / shortName));
  EXPECT_FALSE(DeleteFileQuiet(dir.File(longName)));
  EXPECT_TRUE(fs::exists(dir.path() / longName));
}

TEST(ReadWholeFile, ReadsEveryByteOrFails) {
  TempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  WriteBytes(dir.path() / "data.bin", bytes);
  std::string read = "stale";
  ASSERT_TRUE(platform::ReadWholeFile(dir.File("data.bin"), read));
  EXPECT_EQ(read, bytes);

  EXPECT_FALSE(platform::ReadWholeFile(dir.File("none.bin"), read));
  EXPECT_FALSE(platform::ReadWholeFile(test::PathText(dir.path()), read));  // a folder
  EXPECT_TRUE(read.empty());
}

TEST(InputFile, ReadsInPiecesAndFromTheStartAgain) {
  TempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  WriteBytes(dir.path() / "data.bin", bytes);
  platform::InputFile file(dir.File("data.bin"));
  ASSERT_TRUE(file.ok());
  for (int pass = 0; pass < 2; ++pass) {
    std::string read;
    char piece[65521];  // a size that divides nothing
    for (ptrdiff_t got; (got = file.Read(piece, sizeof piece)) > 0;) read.append(piece, got);
    EXPECT_EQ(read, bytes) << "pass " << pass;
    ASSERT_TRUE(file.Rewind());
  }

  EXPECT_FALSE(platform::InputFile(dir.File("none.bin")).ok());
  EXPECT_FALSE(platform::InputFile(u"").ok());
  // A folder opens on POSIX but cannot be read; Windows refuses to open it.
  platform::InputFile folder(test::PathText(dir.path()));
  char piece[16];
  if (folder.ok()) {
    EXPECT_EQ(folder.Read(piece, sizeof piece), -1);
  }
}

TEST(WriteFileAtomic, ReplacesTheTargetAndLeavesNoTemporary) {
  TempDir dir;
  const auto target = dir.File("out.txt");
  ASSERT_TRUE(platform::WriteFileAtomic(target, "first"));
  EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), "first");
  ASSERT_TRUE(platform::WriteFileAtomic(target, std::string(100000, 'z')));
  EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), std::string(100000, 'z'));
  ASSERT_TRUE(platform::WriteFileAtomic(target, ""));
  EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), "");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.txt"});

  EXPECT_FALSE(platform::WriteFileAtomic(dir.File("missing/out.txt"), "x"));
  fs::create_directory(dir.path() / "sub");
  EXPECT_FALSE(platform::WriteFileAtomic(dir.File("sub"), "x"));  // a folder is no target
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"out.txt", "sub"}));
}

#ifndef _WIN32
TEST(WriteFileAtomic, KeepsThePermissionsOfTheReplacedFile) {
  TempDir dir;
  WriteBytes(dir.path() / "p.txt", "old");
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir.path() / "p.txt", mode);
  ASSERT_TRUE(platform::WriteFileAtomic(dir.File("p.txt"), "new"));
  EXPECT_EQ(fs::status(dir.path() / "p.txt").permissions(), mode);
}
#endif

TEST(WriteFileAtomic, InjectedFailureKeepsTheOldFile) {
  TempDir dir;
  const auto target = dir.File("out.txt");
  WriteBytes(dir.path() / "out.txt", "old content");
  test::OverrideWriteFailure(2, 3);
  EXPECT_FALSE(platform::WriteFileAtomic(target, "new content"));
  EXPECT_FALSE(platform::WriteFileAtomic(target, "new content"));
  EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), "old content");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"out.txt"});
  // The failures are used up.
  EXPECT_TRUE(platform::WriteFileAtomic(target, "new content"));
  EXPECT_EQ(ReadBytes(dir.path() / "out.txt"), "new content");
}

#ifdef _WIN32
// Another program holds the target open without delete sharing, which refuses the
// rename: a holder that lets others write gets the new bytes written in place; one
// that does not keeps its file as it was. No temporary stays behind either way.
TEST(WriteFileAtomic, TargetHeldOpenWithoutDeleteSharing) {
  struct Case {
    const char* name;
    DWORD holderSharing;
    bool written;
  };
  const Case cases[] = {
      {"holder shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"holder shares reading only", FILE_SHARE_READ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto target = dir.File("JWC_TEMP.TXT");
    WriteBytes(dir.path() / "JWC_TEMP.TXT", "the host's drawing, longer than the answer");
    HANDLE holder =
        CreateFileW(reinterpret_cast<const wchar_t*>(target.c_str()), GENERIC_READ, c.holderSharing,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::WriteFileAtomic(target, "lg3\r\nly5\r\n"), c.written);
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"),
              c.written ? "lg3\r\nly5\r\n" : "the host's drawing, longer than the answer");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}
#endif

TEST(ProgramPath, NamesThisExecutable) {
  const std::u16string path = platform::ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find(u"k482_util_tests"), std::u16string::npos);
}

// Standard output and standard error as consoles (faked at the seam): the UTF-8
// text reaches the console path as the same text in UTF-16, in pieces that never
// part a surrogate pair; each stream its own.
TEST(WriteStd, GivesAConsoleTheTextInUtf16) {
  std::vector<std::u16string> output;
  std::vector<std::u16string> error;
  test::OverrideConsoles(&output, &error);
  std::u16string longText;
  for (int i = 0; i < 3000; ++i) longText += u"部品表 𠮷\r\n";  // pairs across every boundary
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string text;
  };
  const Case cases[] = {
      {"a table line", "\"品名\"\t\"数量\"\r\n\"ボルト\"\t6\r\n",
       u"\"品名\"\t\"数量\"\r\n\"ボルト\"\t6\r\n"},
      {"a message", "集計対象がありません\n", u"集計対象がありません\n"},
      {"invalid UTF-8", "a\xFF\xE3\x81z", u"a\uFFFD\uFFFDz"},
      {"nothing", "", u""},
      {"more than one piece", test::U8(longText), longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    output.clear();
    error.clear();
    EXPECT_TRUE(platform::IsConsole(platform::StdStream::Output));
    ASSERT_TRUE(platform::WriteStd(platform::StdStream::Output, c.utf8));
    ASSERT_TRUE(platform::WriteStd(platform::StdStream::Error, "k482-table: 読めません\n"));
    std::u16string written;
    for (const auto& piece : output) {
      EXPECT_FALSE(piece.empty());
      EXPECT_LE(piece.size(), 8192u);
      EXPECT_FALSE(piece.back() >= 0xD800 && piece.back() <= 0xDBFF) << "a pair parted";
      written += piece;
    }
    EXPECT_EQ(written, c.text);
    EXPECT_EQ(error, std::vector<std::u16string>{u"k482-table: 読めません\n"});
  }
  EXPECT_GT(output.size(), 1u);
  test::OverrideConsoles(nullptr, nullptr);
#ifndef _WIN32
  EXPECT_FALSE(platform::IsConsole(platform::StdStream::Output)) << "a terminal takes UTF-8";
#endif
}

}  // namespace
}  // namespace k482
