// One main for every bench_draw_*.cpp subject.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
