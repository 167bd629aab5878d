// The clocks, scratch folders and the SDL2 floor child of bench_report (its processes are
// started by bench_spawn.cpp).
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"

namespace bench_report {

// Supplies CPU clocks in milliseconds, fresh temporary folders, a minimal SDL run and the default
// paths. The clocks count CPU time used, so a caller subtracts two readings. The SDL run opens
// video and sound, shows one filled picture, signals it through a shot file, then closes
// everything and returns an exit status.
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

// mkdtemp rewrites the six X characters in place, hence the writable, null-terminated copy. The
// folder exists on return and is left to the caller to remove; an empty string means failure.
std::string ScratchFolder(const std::string& what) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_report_" + what + "_XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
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
  // SDL opens a device paused, so the silence callback runs only after this call.
  if (audio) SDL_PauseAudioDevice(audio, 0);
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (screen) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 64));
    SDL_UpdateWindowSurface(window);
  }
  if (!shotDir.empty()) {
    // The file stays empty: closing a file opened for writing is the event Spawn watches for as
    // the end of the first frame.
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
  // With the error code passed, a failed read leaves self empty instead of throwing.
  p.self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  p.player = std::string(PLAYER_BENCH_BUILD_DIR) + "/tools/player/player";
  p.game = std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
  p.heavySample = std::string(PLAYER_BENCH_BUILD_DIR) + "/tools/bench/heavy_sample";
  p.clears = std::string(PLAYER_BENCH_SOURCE_DIR) + "/tests/fixtures/clears";
  // A set but empty variable keeps the built sample.
  if (const char* g = std::getenv("PLAYER_BENCH_GAME"); g && *g) p.game = g;
  return p;
}

}  // namespace bench_report
