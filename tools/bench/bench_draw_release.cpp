// Releasing surfaces: N empty 16 x 16 surfaces of the Direct3D back end made one after
// another and then released in the order they were made, as a stage change releases the
// last stage's picture groups and the exit releases everything.  BM_ReleaseSurfaces/N
// times the N releases.  Per surface: "ns" the time, "held_B" the heap a listed surface
// holds beyond its record (released again with it).
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "bench_clock.h"
#include "bench_draw_support.h"
#include "bench_stage_support.h"
#include "draw/surface/create.h"

namespace {

void BM_ReleaseSurfaces(benchmark::State& state) {
  static const cBenchFolder folder("bench_release", [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  });
  cBenchLayer bench;
  if (!bench.Open(folder, true, 32)) {
    state.SkipWithError("the layer could not be opened");
    return;
  }
  const size_t n = static_cast<size_t>(state.range(0));
  double held = 0, ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DDSURFACEDATA> surfaces(n);
    const int64_t before = HeapNow().held;
    for (DDSURFACEDATA& sd : surfaces) DDCreateSurface(&sd, 16, 16, 1, 0, 0, 0, 0);
    held = static_cast<double>(HeapNow().held - before) / static_cast<double>(n);
    state.ResumeTiming();
    const double start = NowNs();
    for (DDSURFACEDATA& sd : surfaces) DDReleaseSurfaceData(&sd);
    ns += NowNs() - start;
  }
  state.counters["ns"] = ns / static_cast<double>(state.iterations()) / static_cast<double>(n);
  state.counters["held_B"] = held;
}
BENCHMARK(BM_ReleaseSurfaces)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace
