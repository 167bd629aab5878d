// Programs run and timed by the benchmarks (bench_report, bench_startup).
#pragma once
#include <string>
#include <vector>

namespace bench_report {

// Milliseconds of the monotonic clock.
double NowMs();

struct SpawnFigures {
  double firstFrameMs = -1;  // process start to the end of its first frame (-1: not seen)
  double exitMs = -1;        // process start to its exit
  long peakKb = 0;           // peak resident set (getrusage of the child)
  double cpuMs = -1;         // the child's CPU time, user and system, every thread
  double firstFrameCpuMs = -1;  // its CPU time when its first frame's shot was closed (-1: not seen)
  bool ok = false;
};
// Runs a program with extra environment entries and arguments; when shotDir is not empty
// the time its first frame's shot file was closed gives firstFrameMs, and the child's CPU
// time read at that moment firstFrameCpuMs.
SpawnFigures Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& shotDir, double timeoutMs);

}  // namespace bench_report
