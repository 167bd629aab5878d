// Start-up of the player on the sample: from the process start to its first stage frame
// (the sample's first stage named on the command line, one frame, then the close).  The
// player and the sample are those of this build folder (PLAYER_BENCH_GAME overrides the
// game folder).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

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
  std::vector<std::string> env = {"PLAYER_FRAMES=1", "PLAYER_HEADLESS=1", "SDL_VIDEODRIVER=dummy",
                                  "SDL_AUDIODRIVER=dummy", "PLAYER_LOCK_DIR=" + game};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string stage = "data\\stgz\\c01-1.stgz";
  char* argv[] = {const_cast<char*>(player.c_str()), stage.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, player.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("cannot start the player");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the player failed");
      return;
    }
  }
}
BENCHMARK(BM_StartToFirstStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
