// k482-table end to end: the built executable is run with its output sent to
// files, and its exit status, messages and output bytes are checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/html_table.h"
#include "bench/gen/parts_list_gen.h"
#include "platform/unicode.h"
#include "tests/cli/run_program.h"
#include "tests/support/test_support.h"
#include "util/version.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::TempDir;
using test::Utf8Path;

// Each test runs the real executable in a child process and sees only its exit status and the
// bytes it wrote. GoogleTest makes a new fixture for every test, so each one starts with its own
// work_ folder and files of the same name never meet.
class TableCommand : public ::testing::Test {
 protected:
  // Runs k482-table with the arguments (UTF-8 texts or paths).
  Outcome Run(const std::vector<fs::path>& args) {
    // The program comes first because RunProgram starts argv[0]. Arguments stay paths down to the
    // spawn, so on Windows names outside the code page reach the child as wide strings.
    std::vector<fs::path> argv = {test::BuiltProgram(K482_TABLE_EXE)};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::RunProgram(argv);
  }

  // The drawing: texts ボルト(M8) twice, ボルト and ナット; blocks ボルト, ワッシャー and
  // PIPE 3/4"; besides them lines, a circle, layers and header lines. Shift_JIS.
  fs::path CopyDrawing(const fs::path& folder) {
    // Does nothing when the folder is already there, so callers may pass work_ itself or a
    // subfolder not made yet.
    fs::create_directories(folder);
    const fs::path target = folder / "JWC_TEMP.TXT";
    test::WriteBytes(target, test::ReadBytes(test::Fixture("app/table_jwc_sjis.txt")));
    return target;
  }

  TempDir work_;  // the job's files
};

// Read once while statics are initialized, before any test runs. Tests write it to a file of their
// own under the name they need.
const std::string kUtf8Spec = test::ReadBytes(test::Fixture("app/table_spec_utf8.csv"));

// The last line gets its CR LF too. Standard output is compared byte for byte, since RunProgram
// drops CR only from the error text.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

TEST_F(TableCommand, WritesTheTableAsTheClipboardGetsIt) {
  // The spaces and Japanese letters in the folder and the list's name check that arguments survive
  // quoting and conversion on their way to the command.
  const fs::path folder = work_.path() / Utf8Path("図面 フォルダ");
  const fs::path drawing = CopyDrawing(folder);
  const std::string drawingBytes = test::ReadBytes(drawing);
  const fs::path spec = folder / Utf8Path("諸元 リスト.csv");
  test::WriteBytes(spec, kUtf8Spec);

  // ボルト counts 4: the plain name once as text and once as block, plus ボルト(M8) twice as text.
  // Because two spellings fall under one listed item, a row for each follows, 2 and 2. ナット has one
  // spelling and gets no such rows. Names the list lacks come after the line holding U+3000.
  const std::string all = Crlf({
      "\"品名\"\t\"規格\"\t\"材質\"\t\"数量\"",
      "\"ボルト\"\t\"M8\"\t\"SS400\"\t4",
      "\"\u3000\uFF08ボルト\"\t\"-\"\t\"-\"\t2",
      "\"\u3000\uFF08ボルト(M8)\"\t\"-\"\t\"-\"\t2",
      "\"ナット\"\t\"M8\"\t\"-\"\t1",
      "\u3000",
      "\"名前\"\t\"数量\"",
      "\"PIPE 3/4\"\"\"\t1",
      "\"ワッシャー\"\t1",
  });
  // Without blocks the plain ボルト is found once, so the sum is 1 + 2 = 3. The separator line stays
  // even though no unlisted name follows it.
  const std::string textsOnly = Crlf({
      "\"品名\"\t\"規格\"\t\"材質\"\t\"数量\"",
      "\"ボルト\"\t\"M8\"\t\"SS400\"\t3",
      "\"\u3000\uFF08ボルト\"\t\"-\"\t\"-\"\t1",
      "\"\u3000\uFF08ボルト(M8)\"\t\"-\"\t\"-\"\t2",
      "\"ナット\"\t\"M8\"\t\"-\"\t1",
      "\u3000",
  });
  // Only one spelling of ボルト is left, so its breakdown rows vanish, and ナット, now counted nowhere,
  // gets no row at all.
  const std::string blocksOnly = Crlf({
      "\"品名\"\t\"規格\"\t\"材質\"\t\"数量\"",
      "\"ボルト\"\t\"M8\"\t\"SS400\"\t1",
      "\u3000",
      "\"名前\"\t\"数量\"",
      "\"PIPE 3/4\"\"\"\t1",
      "\"ワッシャー\"\t1",
  });
  struct Case {
    std::vector<fs::path> args;
    std::string expected;
  };
  // Options may stand before, between or after the files, and "--" ends them. Without a spec list
  // every name goes to the plain name table, with no separator before it.
  const Case cases[] = {
      {{"--text", "--blocks", drawing, spec}, all},
      {{drawing, "--blocks", spec, "--text"}, all},
      {{"--text", drawing, spec}, textsOnly},
      {{"--blocks", drawing, spec}, blocksOnly},
      {{"--blocks", "--", drawing},
       Crlf({"\"名前\"\t\"数量\"", "\"PIPE 3/4\"\"\"\t1", "\"ボルト\"\t1", "\"ワッシャー\"\t1"})},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, c.expected);
    EXPECT_EQ(o.err, "");
  }
  // The exchange file is only read, and nothing else appears beside it.
  EXPECT_EQ(test::ReadBytes(drawing), drawingBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(TableCommand, WritesToAFileWhenAsked) {
  const fs::path drawing = CopyDrawing(work_.path());
  const fs::path out = work_.path() / Utf8Path("部品表.txt");
  // The file exists beforehand, so the exact comparison below also shows that it is replaced, not
  // appended to.
  test::WriteBytes(out, "old contents");
  const Outcome o = Run({"--blocks", "-o", out, drawing});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(test::ReadBytes(out), Crlf({"\"名前\"\t\"数量\"", "\"PIPE 3/4\"\"\"\t1",
                                        "\"ボルト\"\t1", "\"ワッシャー\"\t1"}));

  // The command line itself is well formed here, so a file that cannot be opened gives status 1,
  // not the 2 of a usage error.
  const Outcome bad = Run({"--text", "-o", work_.path() / "no such folder" / "t.txt", drawing});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("no such folder"), std::string::npos) << bad.err;
}

TEST_F(TableCommand, WritesTheSameTableAsHtmlWhenAsked) {
  const fs::path drawing = CopyDrawing(work_.path());
  const fs::path spec = work_.path() / "spec.csv";
  test::WriteBytes(spec, kUtf8Spec);
  const Outcome text = Run({"--text", "--blocks", drawing, spec});
  ASSERT_EQ(text.status, 0);
  std::vector<std::u16string> lines;
  // Cuts at each CR LF and leaves the two bytes out. Anything after the last CR LF would be
  // dropped.
  for (size_t at = 0, eol; (eol = text.out.find("\r\n", at)) != std::string::npos; at = eol + 2) {
    lines.push_back(Utf8ToUtf16(text.out.substr(at, eol - at)));
  }
  // Nine lines are the full table: header, four item rows, separator, second header and two names.
  // The check keeps an empty table from matching an equally empty document.
  ASSERT_EQ(lines.size(), 9u) << text.out;
  const std::string document = HtmlDocument(lines);
  // The clipboard form "PIPE 3/4""" must lose its outer quotes and its doubling, leaving one
  // quote, escaped for HTML.
  EXPECT_NE(document.find(">PIPE 3/4&quot;</td><td>1</td>"), std::string::npos) << document;

  const Outcome html = Run({"--html", "--text", "--blocks", drawing, spec});
  EXPECT_EQ(html.status, 0);
  EXPECT_EQ(html.out, document);
  EXPECT_EQ(html.err, "");
  const fs::path out = work_.path() / Utf8Path("部品表.html");
  const Outcome toFile = Run({"--text", "--blocks", "-o", out, "--html", drawing, spec});
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(test::ReadBytes(out), document);
}

TEST_F(TableCommand, SkipsSpecListsThatCannotBeRead) {
  const fs::path drawing = CopyDrawing(work_.path());
  const fs::path spec = work_.path() / "spec.csv";
  test::WriteBytes(spec, kUtf8Spec);
  const fs::path missing = work_.path() / Utf8Path("ない.csv");
  // The usable list stands between a missing file and a folder, so a failure before or after it
  // must not stop it from being applied.
  const Outcome o = Run({"--blocks", drawing, missing, spec, work_.path()});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            Crlf({"\"品名\"\t\"規格\"\t\"材質\"\t\"数量\"", "\"ボルト\"\t\"M8\"\t\"SS400\"\t1",
                  "\u3000", "\"名前\"\t\"数量\"", "\"PIPE 3/4\"\"\"\t1", "\"ワッシャー\"\t1"}));
  EXPECT_NE(o.err.find("ない.csv"), std::string::npos) << o.err;
  // One line for each of the two lists skipped, and none for the good one.
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;
}

TEST_F(TableCommand, RefusesBadCommandLines) {
  const fs::path drawing = CopyDrawing(work_.path());
  const fs::path out = work_.path() / "out.txt";
  struct Case {
    std::vector<fs::path> args;
    int status;
    std::string errStart;  // what standard error begins with
  };
  // Status 2 marks a wrong command line, 1 a file that cannot be read. The last case spells the
  // drawing's path with an extra "." so that comparing the path texts alone would not recognise
  // it.
  const Case cases[] = {
      {{"--text", "--bogus", drawing}, 2, "k482-table: unknown option '--bogus'"},
      {{"--text", "-x", drawing}, 2, "k482-table: unknown option '-x'"},
      {{"--text", drawing, "-o"}, 2, "k482-table: option -o needs a FILE"},
      {{"--text", "-o", out}, 2, "k482-table: missing EXCHANGE_FILE"},
      {{}, 2, "k482-table: missing EXCHANGE_FILE"},
      {{drawing, "-o", out},
       2,
       "集計対象がありません\nk482-table: give --text (text strings), --blocks (block names) or "
       "both\n"},
      {{"--text", work_.path() / Utf8Path("ない.TXT"), "-o", out},
       1,
       "k482-table: cannot read exchange file '"},
      {{"--blocks", work_.path()}, 1, "k482-table: cannot read exchange file '"},
      {{"--text", drawing, "-o", work_.path() / "." / "JWC_TEMP.TXT"},
       2,
       "k482-table: -o names the exchange file, which is never written"},
  };
  const std::string drawingBytes = test::ReadBytes(drawing);
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << c.errStart;
    EXPECT_EQ(o.out, "") << c.errStart;
    EXPECT_TRUE(o.err.starts_with(c.errStart)) << o.err;
    // Usage follows the status 2 messages that begin with the program's name. The one for nothing
    // to count begins with Japanese text and comes without it.
    EXPECT_EQ(o.err.find("usage: k482-table") != std::string::npos,
              c.status == 2 && c.errStart[0] == 'k')
        << o.err;
    EXPECT_FALSE(fs::exists(out)) << c.errStart;
  }
  EXPECT_EQ(test::ReadBytes(drawing), drawingBytes);
}

// Memory running out at any stage - the drawing, the spec list, the table, the
// output - ends the job with one message and nothing on standard output. The job
// runs on a drawing of many distinct names and a spec list of some megabytes under
// address-space limits in steps of 4 MiB, from the least that starts the program
// (found with --help) up to one that is enough for the whole job.
TEST_F(TableCommand, MemoryRunningOutWritesNothing) {
#if !defined(__linux__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs RLIMIT_AS, and an address space without a sanitizer's shadow";
#else
  const std::vector<std::u16string> names = bench::MakePartNames(20000, 1);
  const fs::path drawing = work_.path() / "JWC_TEMP.TXT";
  const fs::path spec = work_.path() / "spec.csv";
  test::WriteBytes(drawing, bench::MakeExchangeFile(names, 60000, 20000, false, 2));
  test::WriteBytes(spec, bench::Utf8File(bench::MakeSpecList(names, 100000, 3)));
  const std::vector<fs::path> job = {test::BuiltProgram(K482_TABLE_EXE), "--text", "--blocks",
                                     drawing, spec};
  // The run without a limit gives the reference table and proves that the job itself succeeds.
  const Outcome whole = test::RunProgram(job);
  ASSERT_EQ(whole.status, 0) << whole.err;

  constexpr size_t kMiB = size_t{1} << 20;
  const std::vector<fs::path> help = {test::BuiltProgram(K482_TABLE_EXE), "--help"};
  // In MiB: the program does not start under `below` and starts under `least`.
  size_t below = 0, least = 256;
  // Bisection: each round moves one bound to the middle, so the gap of 256 halves to 1 in eight
  // runs of the program.
  while (least - below > 1) {
    const size_t middle = (below + least) / 2;
    (test::RunProgram(help, middle * kMiB).status == 0 ? least : below) = middle;
  }

  int outOfMemory = 0;
  size_t limit = least;
  for (; limit < least + 512; limit += 4) {
    SCOPED_TRACE(std::to_string(limit) + " MiB");
    const Outcome o = test::RunProgram(job, limit * kMiB);
    if (o.status == 0) {
      // EXPECT_TRUE keeps both whole tables out of the failure message, which gives only the size.
      EXPECT_TRUE(o.out == whole.out) << "a partial table of " << o.out.size() << " bytes";
      EXPECT_EQ(o.err, "");
      break;
    }
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out.size(), 0u);
    EXPECT_EQ(o.err, "k482-table: out of memory\n");
    ++outOfMemory;
  }
  // The loop leaves early only on success, so a limit that reached the end means that every run
  // failed.
  EXPECT_LT(limit, least + 512) << "no limit was enough";
  EXPECT_GT(outOfMemory, 1) << "the least limit that starts the program was enough";
#endif
}

TEST_F(TableCommand, HelpGoesToStandardOutput) {
  // --help is answered before the unknown option after it is looked at, so the status is 0 and no
  // error is written.
  const Outcome o = Run({"--text", "--help", "--bogus"});
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(
      o.out.starts_with("usage: k482-table [--text] [--blocks] [--html] [-o FILE] EXCHANGE_FILE"))
      << o.out;
  EXPECT_EQ(o.err, "");
}

TEST_F(TableCommand, VersionIsTheProjectsVersion) {
  const Outcome o = Run({"--version", "--bogus"});
  EXPECT_EQ(o.status, 0);
  // No CR is removed here, so the line must end in a bare LF on Windows too.
  EXPECT_EQ(o.out, std::string("k482-table ") + kVersion + "\n");
  EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace k482
