// The whole parts-list job against the cost of decoding its input, both as whole
// processes on the same file.
//
// JobVsDecode/<entities>: a generated drawing of that many named entities (texts
// and blocks; one entity in twenty more is a line or a circle) bearing
// entities / 10 distinct names, in Shift_JIS, and a spec list with a line per
// name. The job is `k482-table --text --blocks DRAWING SPEC` and the decode floor
// `iconv -f CP932 -t UTF-16LE DRAWING`, each with its output thrown away. The two
// run alternately, kRuns times each, so that a change of load hits both alike;
// the figures are medians.
//
// Counters: file_MB (the drawing), job_s, decode_s, ratio = job_s / decode_s,
// peak_MB (the job's maximum resident set) and peak_per_file = peak_MB / file_MB.
//
// K482_TABLE=/path/to/k482-table measures another build of the job (an older one,
// say) against the same files.

#include <benchmark/benchmark.h>

#if defined(__linux__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/gen/parts_list_gen.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 7;
constexpr double kMB = 1024.0 * 1024.0;

std::string TablePath() {
  const char* chosen = std::getenv("K482_TABLE");
  return chosen != nullptr && *chosen != '\0' ? chosen : K482_TABLE_EXE;
}

struct Inputs {
  fs::path folder;
  fs::path drawing;
  fs::path spec;

  explicit Inputs(int32_t entities) {
    folder = fs::temp_directory_path() /
             ("k482-job-bench-" + std::to_string(entities) + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const bench::JobFiles files = bench::MakeJobFiles(entities);
    drawing = folder / "JWC_TEMP.TXT";
    spec = folder / "spec.csv";
    Write(drawing, files.drawing);
    Write(spec, files.spec);
  }
  ~Inputs() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  Inputs(const Inputs&) = delete;
  Inputs& operator=(const Inputs&) = delete;

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

struct Run {
  bool ok = false;
  double seconds = 0;  // wall time from spawning to reaping
  double peakMB = 0;   // the child's maximum resident set
};

#if defined(__linux__)
// Runs argv through measured_run, which reports the figures of the program alone.
Run RunProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args = {const_cast<char*>(K482_MEASURED_RUN_EXE)};
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return {};
  }
  Run run;
  long peakKiB = 0;
  int exitStatus = -1;
  if (std::sscanf(report.c_str(), "%lf %ld %d", &run.seconds, &peakKiB, &exitStatus) != 3)
    return {};
  run.peakMB = static_cast<double>(peakKiB) / 1024.0;
  run.ok = exitStatus == 0;
  return run;
}
#else
Run RunProcess(const std::vector<std::string>&) {
  return {};
}
#endif

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void JobVsDecode(benchmark::State& state) {
  const Inputs inputs(static_cast<int32_t>(state.range(0)));
  const std::vector<std::string> job = {TablePath(), "--text", "--blocks", inputs.drawing.string(),
                                        inputs.spec.string()};
  const std::vector<std::string> decode = {"/usr/bin/iconv",       "-f", "CP932", "-t", "UTF-16LE",
                                           inputs.drawing.string()};
  for (auto _ : state) {
    std::vector<double> jobSeconds, decodeSeconds, peaks;
    for (int r = 0; r < kRuns; ++r) {
      const Run j = RunProcess(job);
      const Run d = RunProcess(decode);
      if (!j.ok || !d.ok) {
        state.SkipWithError(j.ok ? "iconv failed" : "k482-table failed");
        return;
      }
      jobSeconds.push_back(j.seconds);
      decodeSeconds.push_back(d.seconds);
      peaks.push_back(j.peakMB);
    }
    const double jobS = Median(jobSeconds);
    const double decodeS = Median(decodeSeconds);
    const double fileMB = static_cast<double>(fs::file_size(inputs.drawing)) / kMB;
    state.SetIterationTime(jobS);
    state.counters["file_MB"] = fileMB;
    state.counters["job_s"] = jobS;
    state.counters["decode_s"] = decodeS;
    state.counters["ratio"] = jobS / decodeS;
    state.counters["peak_MB"] = Median(peaks);
    state.counters["peak_per_file"] = Median(peaks) / fileMB;
  }
}
BENCHMARK(JobVsDecode)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->ArgName("entities")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k482

BENCHMARK_MAIN();
