#include "tests/cli/run_program.h"

#include <cstdio>

#include "tests/support/command_line.h"
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace k482::test {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
int Spawn(const std::vector<fs::path>& argv, const fs::path& outFile, const fs::path& errFile,
          std::optional<size_t> addressSpace) {
  if (addressSpace) return -1;  // no such limit from outside here
  std::vector<std::wstring> quoted;
  for (const auto& a : argv) quoted.push_back(QuoteArg(a.wstring()));
  std::vector<const wchar_t*> args;
  for (const auto& q : quoted) args.push_back(q.c_str());
  args.push_back(nullptr);
  // The child inherits this process's standard handles: point them at the files
  // for the time of the call.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = _dup(1);
  const int savedErr = _dup(2);
  const int outFd = _wopen(outFile.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  const int errFd = _wopen(errFile.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  _dup2(outFd, 1);
  _dup2(errFd, 2);
  const intptr_t status = _wspawnv(_P_WAIT, argv[0].c_str(), args.data());
  _dup2(savedOut, 1);
  _dup2(savedErr, 2);
  _close(outFd);
  _close(errFd);
  _close(savedOut);
  _close(savedErr);
  return static_cast<int>(status);
}
#else
// The child sets its limit and its standard handles between fork and exec, which
// posix_spawn has no way to do for a limit. Everything it uses is made before the
// fork; in between it calls only what is safe there.
int Spawn(const std::vector<fs::path>& argv, const fs::path& outFile, const fs::path& errFile,
          std::optional<size_t> addressSpace) {
  std::vector<std::string> strings;
  for (const auto& a : argv) strings.push_back(a.string());
  std::vector<char*> args;
  for (auto& s : strings) args.push_back(s.data());
  args.push_back(nullptr);
  const rlimit limit{addressSpace.value_or(RLIM_INFINITY), addressSpace.value_or(RLIM_INFINITY)};
  // The child writes to this pipe only when it fails before or in exec; a successful
  // exec closes it empty.
  int failure[2];
  if (pipe2(failure, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0 && err >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0 &&
        (!addressSpace || setrlimit(RLIMIT_AS, &limit) == 0)) {
      execve(args[0], args.data(), environ);
    }
    [[maybe_unused]] const ssize_t told = write(failure[1], "x", 1);
    _exit(127);
  }
  close(failure[1]);
  char byte = 0;
  const bool started = pid > 0 && read(failure[0], &byte, 1) == 0;
  close(failure[0]);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !started || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace

fs::path BuiltProgram(std::string_view buildPath) {
  std::string path(buildPath);
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') {
    for (auto& c : path) c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
#endif
  return Utf8Path(path);
}

Outcome RunProgram(const std::vector<fs::path>& argv, std::optional<size_t> addressSpace) {
  const TempDir io;
  const fs::path outFile = io.path() / "stdout.bin";
  const fs::path errFile = io.path() / "stderr.bin";
  Outcome o;
  o.status = Spawn(argv, outFile, errFile, addressSpace);
  o.out = ReadBytes(outFile);
  o.err = ReadBytes(errFile);
  // On Windows the C runtime ends the lines of messages with CR LF.
  std::erase(o.err, '\r');
  return o;
}

}  // namespace k482::test
