// The parts-list job at scale.
//
// WholeJob: 1,000,000 named entities (texts and blocks) with 100,000 distinct
// names and a 100,000-line spec list, from the exchange file on disk to the
// clipboard text: read the file, tally, sort, build the table, join the lines.
// ReadOnly is the part of it that is just reading the exchange file; TallyStage
// and TableStage are the tally and the table of that job on their own, from the
// model and the spec-list lines in memory. NamesJob is k482-table's way through the
// same files: no model, the table written as UTF-8 text.
//
// Fast vs Reference at 20,000 distinct names (200,000 named entities, a 20,000-line
// spec list): the tally, ordering and table from the model in memory, by the
// indexed job and by the plain quadratic algorithms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/parts_list.h"
#include "bench/gen/parts_list_gen.h"
#include "exchange/draw_data.h"
#include "tests/app/parts_list_reference.h"
#include "util/textfile.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

// Files written once per run in a scratch folder, removed at exit.
struct JobFiles {
  fs::path folder;
  std::u16string exchange;
  std::u16string exchangeUtf8;
  std::vector<std::u16string> specs;

  JobFiles(int32_t distinct, int32_t named, int32_t specLines) {
    folder = fs::temp_directory_path() /
             ("k482-bench-" + std::to_string(distinct) + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto names = bench::MakePartNames(distinct, 1);
    Write(folder / "JWC_TEMP.TXT", bench::MakeExchangeFile(names, named, named / 20, false, 2));
    Write(folder / "JWC_UTF8.TXT", bench::MakeExchangeFile(names, named, named / 20, true, 2));
    Write(folder / "spec.csv", bench::Utf8File(bench::MakeSpecList(names, specLines, 3)));
    exchange = (folder / "JWC_TEMP.TXT").u16string();
    exchangeUtf8 = (folder / "JWC_UTF8.TXT").u16string();
    specs = {(folder / "spec.csv").u16string()};
  }
  ~JobFiles() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

const JobFiles& LargeJob() {
  static const JobFiles files(100'000, 1'000'000, 100'000);
  return files;
}

const JobFiles& SmallJob() {
  // The proportions of the large job: ten named entities per distinct name, and a
  // spec list as long as the list of names.
  static const JobFiles files(20'000, 200'000, 20'000);
  return files;
}

std::u16string RunJob(const std::u16string& exchange, const std::vector<std::u16string>& specs) {
  TDrawData drw;
  drw.OpenTempFile(exchange);
  TNameTally tally;
  TallyNames(tally, drw, true, true);
  tally.SortNames();
  const auto lines = BuildPartsTable(tally, specs);
  return ClipboardText(lines);
}

void WholeJob(benchmark::State& state, bool utf8) {
  const JobFiles& files = LargeJob();
  const std::u16string& exchange = utf8 ? files.exchangeUtf8 : files.exchange;
  size_t size = 0;
  for (auto _ : state) {
    const std::u16string text = RunJob(exchange, files.specs);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["clipboard_units"] = static_cast<double>(size);
}
BENCHMARK_CAPTURE(WholeJob, ShiftJis, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(WholeJob, Utf8, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// k482-table's job in the process: the names tallied as the file is read, the
// spec-list files read beside it, the table written straight as UTF-8 text.
void NamesJob(benchmark::State& state) {
  const JobFiles& files = LargeJob();
  size_t size = 0;
  for (auto _ : state) {
    auto specLists = std::async(std::launch::async, [&] { return LoadSpecLists(files.specs); });
    TNameTally tally;
    TallyTempFile(tally, files.exchange, true, true);
    tally.SortNames();
    const std::string text = BuildClipboardUtf8(tally, specLists.get());
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["text_bytes"] = static_cast<double>(size);
}
BENCHMARK(NamesJob)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The model of a job's exchange file, read once.
template <const JobFiles& (*Job)()>
const TDrawData& ModelOf() {
  static const TDrawData drw = [] {
    TDrawData d;
    d.OpenTempFile(Job().exchange);
    return d;
  }();
  return drw;
}

// The job after reading: tally, ordering, table and clipboard text from the model.
void AfterReading(benchmark::State& state) {
  const TDrawData& drw = ModelOf<LargeJob>();
  for (auto _ : state) {
    TNameTally tally;
    TallyNames(tally, drw, true, true);
    tally.SortNames();
    const auto lines = BuildPartsTable(tally, LargeJob().specs);
    benchmark::DoNotOptimize(ClipboardText(lines).data());
  }
}
BENCHMARK(AfterReading)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void TallyStage(benchmark::State& state) {
  const TDrawData& drw = ModelOf<LargeJob>();
  for (auto _ : state) {
    TNameTally tally;
    TallyNames(tally, drw, true, true);
    benchmark::DoNotOptimize(tally.NListN);
  }
}
BENCHMARK(TallyStage)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each table consumes the flags of its tally, so every round starts from a copy.
void TableStage(benchmark::State& state) {
  TNameTally sorted;
  TallyNames(sorted, ModelOf<LargeJob>(), true, true);
  sorted.SortNames();
  const TextFileContent spec = LoadTextFile(LargeJob().specs[0]);
  for (auto _ : state) {
    state.PauseTiming();
    TNameTally tally = sorted;
    state.ResumeTiming();
    TPartsTable table(tally);
    table.PutSpecLines(spec.lines);
    table.PutRestTable();
    benchmark::DoNotOptimize(table.Lines().data());
  }
}
BENCHMARK(TableStage)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void ReadOnly(benchmark::State& state) {
  const JobFiles& files = LargeJob();
  for (auto _ : state) {
    TDrawData drw;
    drw.OpenTempFile(files.exchange);
    benchmark::DoNotOptimize(drw.EntTextN);
  }
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void FastAt20k(benchmark::State& state) {
  const TDrawData& drw = ModelOf<SmallJob>();
  for (auto _ : state) {
    TNameTally tally;
    TallyNames(tally, drw, true, true);
    tally.SortNames();
    const auto lines = BuildPartsTable(tally, SmallJob().specs);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["names"] = 20'000;
}
BENCHMARK(FastAt20k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ReferenceAt20k(benchmark::State& state) {
  const TDrawData& drw = ModelOf<SmallJob>();
  for (auto _ : state) {
    reference::Tally tally;
    reference::TallyNames(tally, drw, true, true);
    reference::SortNames(tally);
    const auto lines = reference::BuildPartsTable(tally, SmallJob().specs);
    benchmark::DoNotOptimize(lines.data());
    state.PauseTiming();
    TNameTally fast;
    TallyNames(fast, drw, true, true);
    fast.SortNames();
    if (BuildPartsTable(fast, SmallJob().specs) != lines) state.SkipWithError("tables differ");
    state.ResumeTiming();
  }
  state.counters["names"] = 20'000;
}
BENCHMARK(ReferenceAt20k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace k482

BENCHMARK_MAIN();
