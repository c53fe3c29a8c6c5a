// Peak memory on large inputs, each measured in a child process of its own so that
// nothing else of the benchmark counts (Linux: the child's maximum resident set).
//
// ExchangeFile/<utf8>: OpenTempFile of a 200 MB generated exchange file full of
//   entities (ANSI code page or UTF-8 with the mark). The model itself is large;
//   "model_MB" is what its arrays and texts take, "overhead_MB" what the reading
//   needed on top of the model and the process's own start.
// IgnoredLines: OpenTempFile of 200 MB of lines the reader stores nothing for; the
//   peak is what reading itself takes.
// SpecListLongLine/<MB>: the parts table from a spec list holding one line of that
//   many megabytes (and ordinary lines around it).
//
// Counters: file_MB, start_MB (resident at the child's start), peak_MB (the child's
// maximum resident set), model_MB, overhead_MB = peak - start - model.

#include <benchmark/benchmark.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/parts_list.h"
#include "bench/gen/exchange_gen.h"
#include "exchange/draw_data.h"
#include "platform/unicode.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

constexpr double kMB = 1024.0 * 1024.0;
constexpr size_t kExchangeBytes = size_t{200} << 20;

class Scratch {
 public:
  Scratch() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("k482-large-bench-" + std::to_string(stamp));
    fs::create_directories(folder_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path Path(const std::string& name) const { return folder_ / name; }

 private:
  fs::path folder_;
};

Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

// Writes the file once, chunk by chunk, so that the benchmark process never holds it.
fs::path MakeFile(const std::string& name, const std::function<std::string(int)>& chunk,
                  size_t bytes) {
  const fs::path path = Files().Path(name);
  if (fs::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  size_t written = 0;
  for (int k = 0; written < bytes; ++k) {
    const std::string part = chunk(k);
    out.write(part.data(), static_cast<std::streamsize>(part.size()));
    written += part.size();
  }
  return path;
}

template <typename T>
size_t VectorBytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

size_t TextBytes(const std::u16string& s) {
  // Texts up to seven code units live inside the string object itself.
  return s.capacity() > 7 ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

size_t ModelBytes(const TDrawData& d) {
  size_t bytes = sizeof d + VectorBytes(d.EntNo) + VectorBytes(d.EntLine) + VectorBytes(d.EntCirc) +
                 VectorBytes(d.EntArc) + VectorBytes(d.EntText) + VectorBytes(d.EntPnt) +
                 VectorBytes(d.EntMark) + VectorBytes(d.EntDim) + VectorBytes(d.EntBlk) +
                 VectorBytes(d.EntSld2) + VectorBytes(d.EntSld3) + VectorBytes(d.EntSld4) +
                 VectorBytes(d.EntSldC) + VectorBytes(d.EntSldE) + VectorBytes(d.EntSldO) +
                 VectorBytes(d.EntSldG) + VectorBytes(d.t_Mem);
  for (const auto& t : d.EntText) bytes += TextBytes(t.st) + TextBytes(t.fo);
  for (const auto& t : d.EntDim) bytes += TextBytes(t.txt.st) + TextBytes(t.txt.fo);
  for (const auto& b : d.EntBlk) bytes += TextBytes(b.nam);
  return bytes;
}

struct ChildResult {
  double seconds = 0;
  double startMB = 0;
  double peakMB = 0;
  double modelMB = 0;
  double items = 0;  // entities read, or table lines built
};

#if defined(__linux__)
double ResidentPeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs work in a child process; work returns the model bytes and the item count.
bool Measure(const std::function<std::pair<size_t, double>()>& work, ChildResult& result) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeFds[0]);
    ChildResult r;
    r.startMB = ResidentPeakMB();
    const auto t0 = std::chrono::steady_clock::now();
    const auto [modelBytes, items] = work();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMB = ResidentPeakMB();
    r.modelMB = static_cast<double>(modelBytes) / kMB;
    r.items = items;
    const bool sent = write(pipeFds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(sent ? 0 : 1);
  }
  close(pipeFds[1]);
  const bool got = read(pipeFds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#else
bool Measure(const std::function<std::pair<size_t, double>()>&, ChildResult&) {
  return false;
}
#endif

void Report(benchmark::State& state, const ChildResult& r, const fs::path& file) {
  state.SetIterationTime(r.seconds);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / kMB;
  state.counters["start_MB"] = r.startMB;
  state.counters["peak_MB"] = r.peakMB;
  state.counters["model_MB"] = r.modelMB;
  state.counters["overhead_MB"] = r.peakMB - r.startMB - r.modelMB;
  state.counters["items"] = r.items;
}

std::pair<size_t, double> ReadExchange(const fs::path& file) {
  TDrawData d;
  d.OpenTempFile(file.u16string());
  return {ModelBytes(d), static_cast<double>(d.EntN)};
}

void ExchangeFile(benchmark::State& state) {
  const bool utf8 = state.range(0) != 0;
  const fs::path file = MakeFile(
      utf8 ? "exchange_utf8.txt" : "exchange_ansi.txt",
      [utf8](int k) {
        std::string part = bench::MakeExchangeBytes(
            100'000, static_cast<uint32_t>(k + 1),
            utf8 ? bench::ExchangeEncoding::Utf8Bom : bench::ExchangeEncoding::Ansi);
        if (utf8 && k > 0) part.erase(0, 3);  // one mark, at the start of the file
        return part;
      },
      kExchangeBytes);
  for (auto _ : state) {
    ChildResult r;
    if (!Measure([&] { return ReadExchange(file); }, r)) {
      state.SkipWithError("the measuring child failed");
      break;
    }
    Report(state, r, file);
  }
}

void IgnoredLines(benchmark::State& state) {
  const fs::path file = MakeFile(
      "ignored.txt",
      [](int) {
        std::string part;
        for (int i = 0; i < 10000; ++i)
          part += "h# five fields no keyword " + std::to_string(i) + "\r\n";
        return part;
      },
      kExchangeBytes);
  for (auto _ : state) {
    ChildResult r;
    if (!Measure([&] { return ReadExchange(file); }, r)) {
      state.SkipWithError("the measuring child failed");
      break;
    }
    Report(state, r, file);
  }
}

void SpecListLongLine(benchmark::State& state) {
  const size_t lineBytes = static_cast<size_t>(state.range(0)) << 20;
  const std::string name = "spec_" + std::to_string(state.range(0)) + "mb.csv";
  const fs::path file = MakeFile(
      name,
      [lineBytes](int k) {
        if (k == 1) return "BOLT," + std::string(lineBytes, 'x') + "\r\n";
        std::string part = k == 0 ? "\xEF\xBB\xBF品名,規格\r\n" : "";
        for (int i = 0; i < 1000; ++i) part += "P" + std::to_string(k * 1000 + i) + ",M6\r\n";
        return part;
      },
      lineBytes + 40'000);
  for (auto _ : state) {
    ChildResult r;
    const bool ok = Measure(
        [&] {
          TNameTally tally;
          for (int i = 0; i < 5000; ++i) tally.AddName(u"P" + Utf8ToUtf16(std::to_string(i)));
          tally.AddName(u"BOLT");
          tally.SortNames();
          const std::vector<std::u16string> files = {file.u16string()};
          const auto lines = BuildPartsTable(tally, files);
          size_t bytes = VectorBytes(lines);
          for (const auto& l : lines) bytes += TextBytes(l);
          return std::pair<size_t, double>{bytes, static_cast<double>(lines.size())};
        },
        r);
    if (!ok) {
      state.SkipWithError("the measuring child failed");
      break;
    }
    Report(state, r, file);
  }
}

BENCHMARK(ExchangeFile)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("utf8")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IgnoredLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpecListLongLine)
    ->Arg(1)
    ->Arg(16)
    ->ArgName("MB")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k482

BENCHMARK_MAIN();
