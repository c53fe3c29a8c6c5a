// The example tool written in C on the C interface (examples/c/k482_frame.c) answers
// exactly as the C++ k482-frame: both run the way the host runs them, each in a folder
// of its own beside the same JWC_TEMP.TXT, and leave the same bytes and exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/gen/exchange_gen.h"
#include "tests/cli/run_program.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

// What a tool left: its exit status, what it said on standard error and the exchange
// file (absent: "<none>").
struct Answer {
  int status = -1;
  std::string err;
  std::string file;
};

class FrameInC : public ::testing::Test {
 protected:
  // Runs the program (with the files it needs beside it) on drawing in a fresh
  // folder; an empty drawing runs it without an exchange file.
  Answer Run(const fs::path& program, const std::vector<fs::path>& beside,
             const std::string& drawing) {
    const fs::path folder = folder_.path() / std::to_string(++runs_);
    fs::create_directories(folder);
    for (const fs::path& file : beside) fs::copy_file(file, folder / file.filename());
    const fs::path copy = folder / program.filename();
    fs::copy_file(program, copy);
    const fs::path exchange = folder / "JWC_TEMP.TXT";
    if (!drawing.empty()) test::WriteBytes(exchange, drawing);
    Answer a;
    const test::Outcome run = test::RunProgram({copy});
    a.status = run.status;
    a.err = run.err;
    a.file = fs::exists(exchange) ? test::ReadBytes(exchange) : "<none>";
    return a;
  }

  void ExpectSameAnswer(const std::string& drawing) {
    const Answer cpp = Run(test::BuiltProgram(K482_FRAME_EXE), {}, drawing);
    std::vector<fs::path> beside;
#ifdef K482X_DLL
    beside.push_back(test::BuiltProgram(K482X_DLL));  // the DLL the program loads
#endif
    const Answer c = Run(test::BuiltProgram(K482_FRAME_C_EXE), beside, drawing);
    EXPECT_EQ(c.status, cpp.status);
    EXPECT_EQ(c.err, cpp.err);
    EXPECT_EQ(c.file, cpp.file);
  }

  test::TempDir folder_;
  int runs_ = 0;
};

// One drawing of each entity kind beside a line, as the C++ tool's own test has them,
// and drawings without entities, in every encoding the reader takes.
TEST_F(FrameInC, AnswersAsTheCppToolOnEveryKindOfEntity) {
  const char* const entities[] = {
      "ci 20 5 3",
      "ci 5 -4 2 0 90 1 0",
      "ch -7 5 30 30 \"A",
      "pt 5 14",
      "pt 12 -3 1 0 1",
      "msg\r\n-2 3 4 3\r\ncs 5 25 1 0 \"6",
      "BL 15 15 \"B",
      "sl 0 0 -5 -5",
      "sl 0 0 5 0 5 -8",
      "sl 0 0 5 0 5 5 11 12",
      "sc 5 5 9 1 0 0 360 0",
      "se 5 20 2 1 0 0 360 0",
      "so 30 5 4 1 0 0 360 2",
      "sg -1 5 3 1 0 0 360 1",
      "1e308 0 -1e308 1",  // a frame as wide as the numbers go
  };
  for (const char* entity : entities) {
    SCOPED_TRACE(entity);
    ExpectSameAnswer(std::string("lg2\r\nly7\r\n0 0 10 10\r\n") + entity + "\r\n");
  }
  for (const char* drawing :
       {"lg2\r\nly7\r\n", "\xEF\xBB\xBFlg1\r\n5 5 6 6\r\n", "\xEF\xBB\xBF", "\r\n"}) {
    SCOPED_TRACE(drawing);
    ExpectSameAnswer(drawing);
  }
  for (const char* fixture : {"exchange/drawing_sjis.txt", "exchange/drawing_utf8_bom.txt",
                              "exchange/drawing_utf16le.txt", "exchange/drawing_utf16be.txt",
                              "../../examples/JWC_TEMP.TXT"}) {
    SCOPED_TRACE(fixture);
    ExpectSameAnswer(test::ReadBytes(test::Fixture(fixture)));
  }
}

// A realistic drawing of every kind, many entities, in both encodings of the host.
TEST_F(FrameInC, AnswersAsTheCppToolOnAGeneratedDrawing) {
  ExpectSameAnswer(bench::MakeExchangeBytes(20000, 7));
  ExpectSameAnswer(bench::MakeExchangeBytes(3000, 8, bench::ExchangeEncoding::Utf8Bom));
}

TEST_F(FrameInC, WithoutTheExchangeFileWritesNothing) {
  ExpectSameAnswer("");
}

}  // namespace
}  // namespace k482
