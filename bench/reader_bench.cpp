// Reading the exchange file at scale.
//
// OpenTempFile/<entities>/<encoding>: a whole generated file (encoding 0: the ANSI
// code page, Shift_JIS here; 1: UTF-8 with the mark) read into a fresh model.
// DecodeOnly: only decoding the same bytes to UTF-16 with the same converter, the
// floor that reading cannot go below. ReadVsDecode reports the ratio of the two
// for the same file, measured side by side ("ratio" counter). ReadVsIconv does the
// same against `iconv -f CP932 -t UTF-16LE` of the file, a process of its own whose
// output is thrown away (POSIX only): the decode floor the goals are stated in.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/gen/exchange_gen.h"
#include "exchange/draw_data.h"
#include "platform/platform.h"
#include "util/textfile.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 7;

// Generated files, written once per size and encoding into a scratch folder that
// is removed at exit.
class BenchFiles {
 public:
  struct File {
    std::string bytes;
    std::u16string path;
  };

  BenchFiles() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("k482-reader-bench-" + std::to_string(stamp));
    fs::create_directories(folder_);
  }
  ~BenchFiles() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  const File& Get(int32_t entities, bool utf8) {
    const auto key = std::make_pair(entities, utf8);
    auto found = files_.find(key);
    if (found != files_.end()) return found->second;
    File file;
    file.bytes = bench::MakeExchangeBytes(
        entities, kSeed, utf8 ? bench::ExchangeEncoding::Utf8Bom : bench::ExchangeEncoding::Ansi);
    const fs::path path =
        folder_ / ("JWC_TEMP_" + std::to_string(entities) + (utf8 ? "_utf8" : "_ansi") + ".TXT");
    std::ofstream(path, std::ios::binary)
        .write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    file.path = path.u16string();
    return files_.emplace(key, std::move(file)).first->second;
  }

 private:
  fs::path folder_;
  std::map<std::pair<int32_t, bool>, File> files_;
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

void OpenTempFile(benchmark::State& state) {
  const auto entities = static_cast<int32_t>(state.range(0));
  const BenchFiles::File& file = Files().Get(entities, state.range(1) != 0);
  for (auto _ : state) {
    auto d = std::make_unique<TDrawData>();
    d->OpenTempFile(file.path);
    if (d->EntN != entities) {
      state.SkipWithError("the file did not give the expected entities");
      break;
    }
    benchmark::DoNotOptimize(d->EntN);
    state.PauseTiming();  // freeing the model is not part of reading
    d.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.bytes.size()));
  state.counters["entities/s"] =
      benchmark::Counter(static_cast<double>(entities) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void DecodeOnly(benchmark::State& state) {
  const auto entities = static_cast<int32_t>(state.range(0));
  const BenchFiles::File& file = Files().Get(entities, state.range(1) != 0);
  for (auto _ : state) {
    std::u16string text = DecodeText(file.bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.bytes.size()));
}

// The model read of the file of state.range(0) entities and a floor, both measured
// in the same iteration, so that the ratio does not depend on what else the machine
// does between two benchmarks. floor(file) is false when it failed.
template <typename Floor>
void ReadBeside(benchmark::State& state, const std::string& floorName, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  const BenchFiles::File& file = Files().Get(static_cast<int32_t>(state.range(0)), false);
  double readSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!floor(file)) {
      state.SkipWithError((floorName + " failed").c_str());
      break;
    }
    const auto t1 = Clock::now();
    TDrawData d;
    d.OpenTempFile(file.path);
    benchmark::DoNotOptimize(d.EntN);
    const auto t2 = Clock::now();
    floorSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = readSeconds / n * 1e3;
  state.counters[floorName + "_ms"] = floorSeconds / n * 1e3;
  state.counters["ratio"] = readSeconds / floorSeconds;
}

void ReadVsDecode(benchmark::State& state) {
  ReadBeside(state, "decode", [](const BenchFiles::File& file) {
    std::u16string text = platform::DecodeAnsi(file.bytes);
    benchmark::DoNotOptimize(text.data());
    return true;
  });
}

#if defined(__unix__)
void ReadVsIconv(benchmark::State& state) {
  ReadBeside(state, "iconv", [](const BenchFiles::File& file) {
    const std::string path(file.path.begin(), file.path.end());  // the scratch path is ASCII
    const std::string iconv = "iconv -f CP932 -t UTF-16LE '" + path + "' > /dev/null";
    return std::system(iconv.c_str()) == 0;
  });
}
BENCHMARK(ReadVsIconv)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->ArgName("entities")
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(OpenTempFile)
    ->ArgsProduct({{10'000, 1'000'000}, {0, 1}})
    ->ArgNames({"entities", "utf8"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOnly)
    ->ArgsProduct({{1'000'000}, {0, 1}})
    ->ArgNames({"entities", "utf8"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadVsDecode)->Arg(1'000'000)->ArgName("entities")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k482

BENCHMARK_MAIN();
