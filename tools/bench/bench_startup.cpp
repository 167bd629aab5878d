// Start-up of the player on the sample: from the process start to its first stage frame
// (the sample's first stage named on the command line, one frame, then the close).  The
// player and the sample are those of this build folder (PLAYER_BENCH_GAME overrides the
// game folder).
//
// The real time is the whole run, start to exit.  Two counters split it: first_frame_ms,
// from the start until the frame dump of the first frame is written (the player's test
// hook, watched with inotify), and exit_ms, from there to the process's end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_spawn.h"

namespace {

std::string GameFolder() {
  if (const char* g = std::getenv("PLAYER_BENCH_GAME")) return g;
  return std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
}

void BM_StartToFirstStageFrame(benchmark::State& state) {
  const std::string player = std::string(PLAYER_BENCH_BUILD_DIR) + "/tools/player/player";
  const std::string game = GameFolder();
  if (chdir(game.c_str()) != 0) {
    state.SkipWithError("no sample game folder");
    return;
  }
  const std::filesystem::path shots = std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
  std::filesystem::create_directories(shots);
  // The instance lock wants a folder of this user's alone.
  std::filesystem::permissions(shots, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  const std::vector<std::string> env = {"PLAYER_FRAMES=1",       "PLAYER_HEADLESS=1",       "SDL_VIDEODRIVER=dummy",
                                        "SDL_AUDIODRIVER=dummy", "PLAYER_LOCK_DIR=" + shots.string(), "PLAYER_SHOT_DIR=" + shots.string(),
                                        "PLAYER_SHOT_FRAME=1"};
  double firstFrame = 0;
  double exitTime = 0;
  for (auto _ : state) {
    std::filesystem::remove(shots / "shot_1.bmp");
    const bench_report::SpawnFigures run = bench_report::Spawn(player, {"data\\stgz\\c01-1.stgz"}, env, shots.string(), 60000);
    if (!run.ok) {
      state.SkipWithError("the player failed");
      break;
    }
    // A player that never writes the dump still ends after its frame.
    const double shown = run.firstFrameMs >= 0 ? run.firstFrameMs : run.exitMs;
    firstFrame += shown;
    exitTime += run.exitMs - shown;
  }
  std::filesystem::remove_all(shots);
  state.counters["first_frame_ms"] = benchmark::Counter(firstFrame, benchmark::Counter::kAvgIterations);
  state.counters["exit_ms"] = benchmark::Counter(exitTime, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
