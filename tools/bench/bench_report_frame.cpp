// The real player's frame on each drawing configuration beside a bare SDL2 program, and the
// present path's part of it.
//
// The player plays one stage headless and unpaced with a walking input; the cost of one
// frame is (T(N frames) - T(1 frame)) / (N - 1), T the CPU time of the whole process, so
// that start-up cancels out.  The bare SDL2 program is measured the same way: a 640 x 480
// window and a streaming texture with one full-screen fill, upload and present a frame.
// The present path (the frame posted to the mailbox and shown by a null presenter) is timed
// in this process on a frame of each configuration's back-buffer format.  With
// PLAYER_BENCH_BEFORE naming another build's player, its frames stand beside these.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"

namespace bench_report {
namespace {

constexpr int kFrames = 1500;
constexpr char kStage[] = "data\\stgz\\c04-1.stgz_000";
constexpr char kWalk[] = "0 -\n10 RIGHT\n200 RIGHT Z\n204 RIGHT\n400 LEFT\n600 RIGHT\n";

struct Configuration {
  const char* name;
  const char* settings;  // System.ini lines, key=value separated by spaces
  plat::gfx::PixelFormat back;
};

const Configuration kConfigurations[] = {
    {"Direct3D 32-bit window", "Direct3D=1 WindowMode=1 Bpp=0", plat::gfx::PixelFormat::X8R8G8B8},
    {"Direct3D 16-bit full screen", "Direct3D=1 WindowMode=0 Bpp=16", plat::gfx::PixelFormat::R5G6B5},
    {"DirectDraw 32-bit window", "Direct3D=0 WindowMode=1 Bpp=0", plat::gfx::PixelFormat::X8R8G8B8},
    {"DirectDraw 16-bit full screen", "Direct3D=0 WindowMode=0 Bpp=16", plat::gfx::PixelFormat::R5G6B5},
    {"DirectDraw 8-bit full screen", "Direct3D=0 WindowMode=0 Bpp=8", plat::gfx::PixelFormat::Index8},
};

// The game folder's System.ini with the configuration's settings.
bool Configure(const std::string& dir, const char* settings) {
  const std::string ini = dir + "/System.ini";
  std::ifstream in(ini, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string out, line;
  std::istringstream lines(text.str());
  std::istringstream pairs(settings);
  std::vector<std::string> kv;
  for (std::string p; pairs >> p;) kv.push_back(p);
  while (std::getline(lines, line)) {
    for (const std::string& p : kv) {
      const std::string key = p.substr(0, p.find('=') + 1);
      if (line.compare(0, key.size(), key) == 0) line = p + (line.empty() || line.back() != '\r' ? "" : "\r");
    }
    out += line + "\n";
  }
  std::ofstream(ini, std::ios::binary) << out;
  return true;
}

// The median CPU time of `runs` runs of a program (start-up varies by tens of
// milliseconds from run to run, more than the fastest run would hide).
double MedianCpu(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const SpawnFigures s = Spawn(program, args, env, "", 120000);
    if (s.ok && s.cpuMs >= 0) times.push_back(s.cpuMs);
  }
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string Ms(double ms) {
  char b[64];
  if (ms < 0) return "-";
  std::snprintf(b, sizeof(b), "%8.3f ms %7.4f", ms, ms / kFrameMs);
  return b;
}

double PerFrame(double many, double one, int frames) {
  return many < 0 || one < 0 ? -1 : std::max(0.0, (many - one) / (frames - 1));
}

// One frame posted and shown by a null presenter, in milliseconds (fastest of `runs`
// rounds of 200).
double PresentPathMs(plat::gfx::PixelFormat format, int runs) {
  plat::gfx::ResetPresentState();
  plat::gfx::PixelBuffer back(640, 480, format);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) back.view().Set(x, y, static_cast<uint32_t>(x * 7 + y * 13) & 0x7FFF);
  PALETTEENTRY palette[256] = {};
  plat::gfx::NullPresenter presenter;
  double best = -1;
  for (int r = 0; r < runs; ++r) {
    constexpr int kRounds = 200;
    const double start = ThreadCpuMs();
    for (int i = 0; i < kRounds; ++i) {
      plat::gfx::PostFrame(back.view(), format == plat::gfx::PixelFormat::Index8 ? palette : nullptr);
      plat::gfx::PumpPresenter(presenter);
    }
    const double ms = (ThreadCpuMs() - start) / kRounds;
    if (best < 0 || ms < best) best = ms;
  }
  plat::gfx::ResetPresentState();
  return best;
}

}  // namespace

int SdlFramesChild(int frames) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                  : nullptr;
  if (!texture) return 1;
  std::vector<uint32_t> pixels(640 * 480);
  for (int f = 0; f < frames; ++f) {
    std::fill(pixels.begin(), pixels.end(), 0xFF000000u | static_cast<uint32_t>(f));
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 640 * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

void ReportPlayerFrames(const Paths& paths, int runs) {
  std::printf("Player frame: %s played headless and unpaced with a walking input, (T(%d frames) - T(1)) / %d,\n"
              "  T the CPU time of the whole process (median of %d runs each)\n",
              kStage, kFrames, kFrames - 1, runs);
  // Another build's player to set beside this one (its frames measured in the same run).
  const char* beforeEnv = std::getenv("PLAYER_BENCH_BEFORE");
  const std::string before = beforeEnv ? beforeEnv : "";
  const std::vector<std::string> headless = {"PLAYER_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  const double sdlMany = MedianCpu(paths.self, {"--sdl-frames", std::to_string(kFrames)}, headless, runs);
  const double sdlOne = MedianCpu(paths.self, {"--sdl-frames", "1"}, headless, runs);
  const double sdl = PerFrame(sdlMany, sdlOne, kFrames);
  const std::string lockDir = ScratchFolder("framelock");
  const std::string scratch = ScratchFolder("frame");
  const std::string input = scratch + "/walk.input";
  std::ofstream(input, std::ios::binary) << kWalk;
  std::printf("%-30s %-20s %8s  %-20s %s\n", "configuration", "frame", "x SDL2", "present path", "its share");
  for (const Configuration& c : kConfigurations) {
    const std::string game = scratch + "/game";
    std::error_code ec;
    std::filesystem::remove_all(game, ec);
    std::filesystem::copy(paths.game, game, std::filesystem::copy_options::recursive, ec);
    std::filesystem::remove_all(game + "/user_data", ec);
    if (ec || !Configure(game, c.settings) || chdir(game.c_str()) != 0) {
      std::printf("%-30s cannot prepare the game folder\n", c.name);
      continue;
    }
    auto env = [&](int frames) {
      std::vector<std::string> e = headless;
      e.insert(e.end(), {"PLAYER_UNPACED=1", "PLAYER_SEED=1", "PLAYER_FRAMES=" + std::to_string(frames),
                         "PLAYER_INPUT=" + input, "PLAYER_LOCK_DIR=" + lockDir});
      return e;
    };
    auto frameOf = [&](const std::string& player) {
      return PerFrame(MedianCpu(player, {kStage}, env(kFrames), runs), MedianCpu(player, {kStage}, env(1), runs),
                      kFrames);
    };
    const double frame = frameOf(paths.player);
    if (!before.empty()) {
      const double old = frameOf(before);
      char times[32] = "-";
      if (old >= 0 && sdl > 0) std::snprintf(times, sizeof(times), "%.1f", old / sdl);
      std::printf("%-30s %-20s %8s\n", (std::string(c.name) + ", before").c_str(), Ms(old).c_str(), times);
    }
    const double present = PresentPathMs(c.back, runs);
    char times[32] = "-";
    if (frame >= 0 && sdl > 0) std::snprintf(times, sizeof(times), "%.1f", frame / sdl);
    char share[32] = "-";
    if (frame > 0 && present >= 0) std::snprintf(share, sizeof(share), "%.2f", present / frame);
    std::printf("%-30s %-20s %8s  %-20s %s\n", c.name, Ms(frame).c_str(), times, Ms(present).c_str(), share);
  }
  std::printf("%-30s %-20s %8s\n", "beside: bare SDL2", Ms(sdl).c_str(), "1");
  std::printf("  bare SDL2: a 640 x 480 window and a streaming texture, one full-screen fill, upload and present\n"
              "  a frame; present path: one frame posted and shown (null presenter) in the back buffer's format\n\n");
  std::error_code ec;
  if (chdir("/") == 0) std::filesystem::remove_all(scratch, ec);
  std::filesystem::remove_all(lockDir, ec);
}

}  // namespace bench_report
