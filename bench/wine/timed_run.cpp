// timed_run [--no-peak] PROGRAM [ARGS...]: starts the Windows program with its
// standard output going to NUL, waits for it and prints
// "<seconds> <peak KiB> <exit status>" of it, as bench/measured_run does on Linux:
// the wall time from CreateProcessW until the process has ended
// (QueryPerformanceCounter) and its peak working set.
//
// Wine tells a process's memory only while it lives, so the peak is read every
// millisecond while the program runs. That reading takes processor time beside a
// program that keeps both cores busy (about 5 % more wall time for k482-table on two
// cores), so --no-peak waits without reading and prints "-" for the peak: the script
// times with --no-peak and takes the peak from a run of its own.
//
// timed_run --acp prints the process ANSI code page instead (932 under the
// benchmarks' Japanese locale).
//
// bench/wine_vs_decode.sh starts the programs it times under Wine through this
// small process, so that the time counts the start of the program's own process
// under Wine but not that of the launcher, and the memory is the program's alone.
// Exits 0 when it ran the program (whatever the program's status), 1 when it could
// not start or measure it, 2 on a wrong command line.

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

#include "tests/support/command_line.h"

namespace {

// Closes a handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (ok()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// How often the child's peak working set is read while it runs.
constexpr DWORD kSampleMilliseconds = 1;

// The process's peak working set in bytes, 0 when it cannot be read.
SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{};
  return GetProcessMemoryInfo(process, &memory, sizeof memory) ? memory.PeakWorkingSetSize : 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "timed_run: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// Runs argv[0] with the arguments that follow it, argc in all.
int TimedRun(int argc, wchar_t** argv, bool readPeak) {
  std::wstring commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += L' ';
    commandLine += k482::test::QuoteArg(argv[i]);
  }
  // The child gets NUL as its standard output and this process's input and error.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Handle nul(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_EXISTING, 0, nullptr));
  if (!nul.ok()) return Fail("cannot open NUL");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nul.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(argv[0], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return Fail("cannot start the program");
  }
  const Handle child(process.hProcess);
  const Handle thread(process.hThread);
  // Wine answers GetProcessMemoryInfo only while the process lives (from the
  // high-water mark of its Linux process), so the peak is read while waiting. The
  // mark only grows: the last reading misses at most what the last interval added.
  SIZE_T peak = 0;
  const DWORD interval = readPeak ? kSampleMilliseconds : INFINITE;
  for (DWORD waited = WAIT_TIMEOUT; waited != WAIT_OBJECT_0;) {
    if (readPeak) peak = std::max(peak, PeakWorkingSet(child.get()));
    waited = WaitForSingleObject(child.get(), interval);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_TIMEOUT) {
      return Fail("cannot wait for the program");
    }
  }
  QueryPerformanceCounter(&end);
  DWORD exitStatus = 0;
  if (!GetExitCodeProcess(child.get(), &exitStatus)) return Fail("no exit status");
  const double seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  if (!readPeak) {
    std::printf("%.6f - %lu\n", seconds, exitStatus);
    return 0;
  }
  // Windows keeps the counters of an ended process: there the final peak is the
  // whole one.
  peak = std::max(peak, PeakWorkingSet(child.get()));
  if (peak == 0) return Fail("no memory counters");
  std::printf("%.6f %llu %lu\n", seconds, static_cast<unsigned long long>(peak / 1024), exitStatus);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"--acp") == 0) {
    std::printf("%u\n", GetACP());
    return 0;
  }
  const bool readPeak = !(argc > 1 && std::wcscmp(argv[1], L"--no-peak") == 0);
  const int first = readPeak ? 1 : 2;
  if (argc <= first || argv[first][0] == L'-') {
    std::fputs("usage: timed_run [--no-peak] PROGRAM [ARGS...] | timed_run --acp\n", stderr);
    return 2;
  }
  return TimedRun(argc - first, argv + first, readPeak);
}
