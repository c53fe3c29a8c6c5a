// Re-emitting a drawing of many polylines: S_EntAllp, which groups the polyline
// members by curve number once, against the written loops of the walk, which scan
// the whole index once per curve number (tests/exchange/reemit_reference.h), and
// S_EntAll for the cost of writing the same entities without regrouping.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "exchange/draw_data.h"
#include "tests/exchange/reemit_reference.h"

namespace k482 {
namespace {

// Polylines of two members each, stored as the reader stores them (members side by
// side, curve numbers ascending), with a circle after every tenth polyline and the
// attributes changing from polyline to polyline.
TDrawData PolylineDrawing(int32_t polylines) {
  TDrawData d;
  d.WidF = true;
  for (int32_t p = 1; p <= polylines; ++p) {
    const double x = p;
    const TEntAttr at{0, p % 3, p % 5, 1 + p % 7, 1, p % 2, 0};
    d.A_Line(at, x, 0, x, 1);
    d.EntLine[static_cast<size_t>(d.EntLineN) - 1].CrvNo = p;
    d.A_Line(at, x, 1, x + 0.5, 1);
    d.EntLine[static_cast<size_t>(d.EntLineN) - 1].CrvNo = p;
    if (p % 10 == 0) d.A_Circle(at, x, 0, 0.25);
  }
  return d;
}

enum class Walk { Fast, Reference, Single };

void Run(benchmark::State& state, Walk walk) {
  TDrawData d = PolylineDrawing(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    d.StopExchange();
    d.S_Init();
    state.ResumeTiming();
    test::ScriptedEsc esc;  // Esc never goes down
    switch (walk) {
      case Walk::Fast:
        d.S_EntAllp(esc, -1, -1, -1, -1, -1, -1, -1, 0);
        break;
      case Walk::Reference:
        test::ReferenceEntAllp(d, esc, -1, -1, -1, -1, -1, -1, -1, 0);
        break;
      case Walk::Single:
        d.S_EntAll(esc, -1, -1, -1, -1, -1, -1, -1, 0);
        break;
    }
    benchmark::DoNotOptimize(d.t_MemN);
  }
  state.counters["entities"] = d.EntN;
  state.counters["lines_written"] = d.t_MemN;
  state.SetItemsProcessed(state.iterations() * d.EntN);
}

void BM_EntAllpFast(benchmark::State& state) {
  Run(state, Walk::Fast);
}
void BM_EntAllpWrittenLoops(benchmark::State& state) {
  Run(state, Walk::Reference);
}
void BM_EntAllSingleLines(benchmark::State& state) {
  Run(state, Walk::Single);
}

BENCHMARK(BM_EntAllpFast)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllSingleLines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntAllpWrittenLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Quadratic: one run is enough to give the figure.
BENCHMARK(BM_EntAllpWrittenLoops)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k482

BENCHMARK_MAIN();
