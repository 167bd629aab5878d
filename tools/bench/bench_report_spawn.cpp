// Processes for bench_report: a program started with posix_spawn, the end of its first
// frame seen through the shot file it writes (inotify, so that waiting costs the measured
// core nothing), its exit and its peak resident set from wait4.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"

extern char** environ;

namespace bench_report {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

std::string ScratchFolder(const std::string& what) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_report_" + what + "_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

SpawnFigures Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv, const std::string& shotDir, double timeoutMs) {
  SpawnFigures out;
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int watch = -1;
  if (!shotDir.empty()) {
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, shotDir.c_str(), IN_CLOSE_WRITE) < 0) {
      close(watch);
      watch = -1;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = NowMs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    if (watch >= 0) close(watch);
    return out;
  }
  int status = 0;
  rusage usage{};
  bool exited = false;
  while (!exited) {
    const double left = timeoutMs - (NowMs() - start);
    if (left <= 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      if (watch >= 0) close(watch);
      return out;
    }
    if (watch >= 0 && out.firstFrameMs < 0) {
      pollfd p{watch, POLLIN, 0};
      // Short slices: the child's exit is looked at between them.
      if (poll(&p, 1, static_cast<int>(std::min(left, 20.0))) > 0) {
        alignas(inotify_event) char buf[4096];
        if (read(watch, buf, sizeof(buf)) > 0) out.firstFrameMs = NowMs() - start;
      }
    } else {
      timespec nap{0, 1000000};
      nanosleep(&nap, nullptr);
    }
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      out.exitMs = NowMs() - start;
      exited = true;
    }
  }
  if (watch >= 0) close(watch);
  out.peakKb = usage.ru_maxrss;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

int SdlFloorChild(const std::string& shotDir) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
  if (!window) return 1;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); };
  const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio) SDL_PauseAudioDevice(audio, 0);
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (screen) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 64));
    SDL_UpdateWindowSurface(window);
  }
  if (!shotDir.empty()) {
    if (FILE* f = std::fopen((shotDir + "/shot_1.bmp").c_str(), "wb")) std::fclose(f);
  }
  if (audio) SDL_CloseAudioDevice(audio);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

Paths DefaultPaths() {
  Paths p;
  std::error_code ec;
  p.self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  p.player = std::string(PLAYER_BENCH_BUILD_DIR) + "/tools/player/player";
  p.game = std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
  p.clears = std::string(PLAYER_BENCH_SOURCE_DIR) + "/tests/fixtures/clears";
  if (const char* g = std::getenv("PLAYER_BENCH_GAME"); g && *g) p.game = g;
  return p;
}

}  // namespace bench_report
