// k482-table: the parts-list job from the command line. Tallies the text strings
// and/or block names of an exchange file, matches them against spec-list files and
// writes the table as the window puts it on the clipboard (every line followed by
// CR LF), or the same table as an HTML document (--html), in UTF-8 without a
// byte-order mark; shown in a console window, as Unicode text (platform::WriteStd).
// It never writes the exchange file.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/html_table.h"
#include "app/parts_list.h"
#include "cli/heap_settings.h"
#include "cli/job_failure.h"
#include "platform/platform.h"
#include "platform/unicode.h"
#include "util/version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace k482 {
namespace {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the exchange file or the output could not be used, or
                                 // the job failed (memory ran out, the names' casing)
constexpr int kExitUsage = 2;    // bad command line, or nothing to tally

constexpr std::string_view kUsage =
    "usage: k482-table [--text] [--blocks] [--html] [-o FILE] EXCHANGE_FILE [SPEC_LIST ...]\n"
    "\n"
    "Tallies the text strings and/or the block names of EXCHANGE_FILE (the host's\n"
    "JWC_TEMP.TXT), matches them against the spec-list files in the order given and\n"
    "writes the parts table: tab-separated, one line per row, every line followed by\n"
    "CR LF, UTF-8 without a byte-order mark.\n"
    "\n"
    "Output encoding: written to a file or a pipe (-o FILE, > FILE, | program), the\n"
    "table and the messages are UTF-8. Shown in a console window, they are written as\n"
    "Unicode text, so that Japanese reads right whatever the console's code page.\n"
    "\n"
    "  --text      tally the text strings\n"
    "  --blocks    tally the block names\n"
    "  --html      write the table as an HTML document instead, every text cell marked\n"
    "              as text so that a spreadsheet keeps it as written\n"
    "  -o FILE     write the table to FILE (replaced atomically) instead of standard output\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          take every later argument as a file name\n"
    "\n"
    "Exit status: 0 done (spec-list files that cannot be read are skipped with a\n"
    "message), 1 the exchange file or FILE cannot be used or the job failed (memory\n"
    "ran out: nothing is written), 2 bad command line or nothing to tally.\n";

struct Options {
  bool texts = false;
  bool blocks = false;
  bool html = false;
  bool toFile = false;
  std::u16string outPath;
  std::vector<std::u16string> files;  // the exchange file, then the spec-list files
};

void WriteErr(std::string_view text) {
  platform::WriteStd(platform::StdStream::Error, text);
}

void UsageError(std::string_view problem) {
  std::string text = "k482-table: ";
  text += problem;
  text += "\n\n";
  text += kUsage;
  WriteErr(text);
}

std::string Quoted(std::u16string_view path) {
  std::string text(1, '\'');
  text += Utf16ToUtf8(path);
  text += '\'';
  return text;
}

enum class Parsed { Run, Help, Version, Error };

Parsed ParseArgs(const std::vector<std::u16string>& args, Options& options) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != u'-' || arg == u"-") {
      options.files.push_back(arg);
    } else if (arg == u"--") {
      optionsEnded = true;
    } else if (arg == u"--help") {
      return Parsed::Help;
    } else if (arg == u"--version") {
      return Parsed::Version;
    } else if (arg == u"--text") {
      options.texts = true;
    } else if (arg == u"--blocks") {
      options.blocks = true;
    } else if (arg == u"--html") {
      options.html = true;
    } else if (arg == u"-o") {
      if (i + 1 >= args.size()) {
        UsageError("option -o needs a FILE");
        return Parsed::Error;
      }
      options.toFile = true;
      options.outPath = args[++i];
    } else {
      UsageError("unknown option " + Quoted(arg));
      return Parsed::Error;
    }
  }
  if (options.files.empty()) {
    UsageError("missing EXCHANGE_FILE");
    return Parsed::Error;
  }
  // The exchange file belongs to the host: the table never replaces it.
  std::error_code ignored;
  if (options.toFile &&
      std::filesystem::equivalent(options.outPath, options.files.front(), ignored)) {
    UsageError("-o names the exchange file, which is never written");
    return Parsed::Error;
  }
  return Parsed::Run;
}

bool WriteStdout(std::string_view bytes) {
  return platform::WriteStd(platform::StdStream::Output, bytes);
}

int Run(const std::vector<std::u16string>& args) {
  Options options;
  switch (ParseArgs(args, options)) {
    case Parsed::Help:
      return WriteStdout(kUsage) ? kExitOk : kExitFailure;
    case Parsed::Version:
      return WriteStdout(std::string("k482-table ") + kVersion + "\n") ? kExitOk : kExitFailure;
    case Parsed::Error:
      return kExitUsage;
    case Parsed::Run:
      break;
  }
  if (!options.texts && !options.blocks) {
    WriteErr(
        "集計対象がありません\nk482-table: give --text (text strings), --blocks (block names) or "
        "both\n");
    return kExitUsage;
  }

  // The job needs the names only: they are tallied as the file is read, and no
  // drawing is built. The spec lists need no tally: a second thread reads and cuts
  // them meanwhile.
  const std::u16string& exchangePath = options.files.front();
  const cli::HeapSettings heap;
  const std::span<const std::u16string> specFiles(options.files.begin() + 1, options.files.end());
  std::future<std::vector<TSpecList>> specLists = std::async(
      std::launch::async | std::launch::deferred, [specFiles] { return LoadSpecLists(specFiles); });
  TNameTally tally;
  switch (TallyTempFile(tally, exchangePath, options.texts, options.blocks)) {
    case TReadResult::Read:
      break;
    case TReadResult::OutOfMemory:
      throw std::bad_alloc();  // reported as memory running out anywhere in the job
    case TReadResult::CannotRead:
    case TReadResult::ReceiverFailed:
      WriteErr("k482-table: cannot read exchange file " + Quoted(exchangePath) + "\n");
      return kExitFailure;
  }
  // The tally comes back in order: no SortNames.

  // The text goes straight into its UTF-8 bytes; the HTML is made from the lines.
  std::vector<std::u16string> unreadable;
  std::string bytes;
  if (options.html) {
    const std::vector<std::u16string> lines = BuildPartsTable(tally, specLists.get(), &unreadable);
    tally.Release();
    bytes = HtmlDocument(lines);
  } else {
    bytes = BuildClipboardUtf8(tally, specLists.get(), &unreadable);
    tally.Release();
  }
  for (const auto& path : unreadable) {
    WriteErr("k482-table: cannot read spec-list file " + Quoted(path) + "; skipped\n");
  }

  if (options.toFile) {
    if (!platform::WriteFileAtomic(options.outPath, bytes)) {
      WriteErr("k482-table: cannot write " + Quoted(options.outPath) + "\n");
      return kExitFailure;
    }
  } else if (!WriteStdout(bytes)) {
    WriteErr("k482-table: cannot write the table to standard output\n");
    return kExitFailure;
  }
  return kExitOk;
}

// Run, with what the job throws reported as a failure like any other. Memory running
// out, wherever it does, ends the job before a byte of the table is written: the
// table goes out whole or not at all.
int RunReported(const std::vector<std::u16string>& args) {
  try {
    return Run(args);
  } catch (const std::exception& failure) {
    cli::ReportJobFailure(failure, stderr);
    return kExitFailure;
  }
}

}  // namespace
}  // namespace k482

#ifdef _WIN32
// The wide entry point keeps paths in any script (Japanese folder names among them).
int wmain(int argc, wchar_t** argv) {
  // The table's bytes go out as they are: no CR inserted before LF.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    args.emplace_back(arg.begin(), arg.end());
  }
  return k482::RunReported(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(k482::Utf8ToUtf16(argv[i]));
  return k482::RunReported(args);
}
#endif
