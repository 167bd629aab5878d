// Start-up of the player on the sample: from the process start to its first stage frame
// (the sample's first stage named on the command line, one frame, then the close).  The
// player and the sample are those of this build folder (PLAYER_BENCH_GAME overrides the
// game folder).
//
// The real time is the whole run, start to exit.  Two counters split it: first_frame_ms,
// from the start until the frame dump of the first frame is written (the player's test
// hook, watched with inotify), and exit_ms, from there to the process's end.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string GameFolder() {
  if (const char* g = std::getenv("PLAYER_BENCH_GAME")) return g;
  return std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// True when one of the inotify events read from fd names the given file.
bool NamesFile(int fd, const char* name) {
  alignas(inotify_event) char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  for (ssize_t at = 0; at < n;) {
    const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
    if (e->len > 0 && std::strcmp(e->name, name) == 0) return true;
    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
  }
  return false;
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
  std::vector<std::string> env = {"PLAYER_FRAMES=1",        "PLAYER_HEADLESS=1",     "SDL_VIDEODRIVER=dummy",
                                  "SDL_AUDIODRIVER=dummy",  "PLAYER_LOCK_DIR=" + game, "PLAYER_SHOT_DIR=" + shots.string(),
                                  "PLAYER_SHOT_FRAME=1"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string stage = "data\\stgz\\c01-1.stgz";
  char* argv[] = {const_cast<char*>(player.c_str()), stage.data(), nullptr};
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, shots.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    state.SkipWithError("cannot watch the frame dump folder");
    return;
  }
  double firstFrame = 0;
  double exitTime = 0;
  for (auto _ : state) {
    std::filesystem::remove(shots / "shot_1.bmp");
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, player.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("cannot start the player");
      break;
    }
    Clock::time_point shown{};
    int status = 0;
    // The dump is looked for until the player ends (a player that never writes it
    // still ends after its frame).
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
      pollfd p[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
      if (poll(p, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 1) < 0) continue;
      if ((p[0].revents & POLLIN) && NamesFile(watch, "shot_1.bmp") && shown == Clock::time_point{})
        shown = Clock::now();
      if (ended < 0 || (p[1].revents & POLLIN)) {
        if (waitpid(pid, &status, ended >= 0 ? 0 : WNOHANG) == pid) break;
      }
    }
    if (ended >= 0) close(ended);
    const Clock::time_point end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
    if (shown == Clock::time_point{}) shown = end;
    firstFrame += Ms(shown - start);
    exitTime += Ms(end - shown);
  }
  close(watch);
  std::filesystem::remove_all(shots);
  state.counters["first_frame_ms"] = benchmark::Counter(firstFrame, benchmark::Counter::kAvgIterations);
  state.counters["exit_ms"] = benchmark::Counter(exitTime, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
