// The real player's frame on each drawing configuration beside a bare SDL2 program, and the
// present path's part of it.
//
// The player plays the square and a crowded copy of the cave (heavy_sample) headless and
// unpaced with a walking input; the cost of one frame is (T(N frames) - T(1 frame)) / (N - 1),
// T the CPU time of the whole process after its first frame (the child's CPU clock read
// when the shot of frame 1 is closed), so that start-up cancels out.  Start-up holds a
// second of busy waiting (the processor clock's measure), whose CPU time varies from run
// to run with what else the core runs: taken at the first frame, it is left out of both
// runs instead of being cancelled by a difference of two runs.  N is chosen for each stage
// so that the frames take a few hundred milliseconds or more.  The bare SDL2 program, whose
// start-up does not wait, is measured by the same difference of its whole CPU time, each
// of its runs beside one of the player's: a 640 x 480 window and a streaming texture with
// one full-screen fill, upload and present a frame, no more.
// The present path (the frame posted to the mailbox and shown by a null presenter) is timed
// in this process on a frame of each configuration's back-buffer format.  With
// PLAYER_BENCH_BEFORE naming another build's player, its frames stand beside these.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The square, and the crowded copy of the cave heavy_sample adds to the game copy, with the
// frames of a run of each (twice as many on the square, whose frame is the lighter).
struct Stage {
  const char* file;
  const char* name;
  int frames;
};
constexpr Stage kStages[] = {{"data\\stgz\\c04-1.stgz_000", "square", 3000},
                             {"data\\stgz\\c02-9.stgz_000", "heavy cave", 1500}};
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

// CPU time of one run of a program in milliseconds, -1 when it failed; with a shot folder,
// the time after its first frame (the shot of frame 1 written there), -1 without it.
double CpuOf(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& shotDir = "") {
  if (!shotDir.empty()) std::filesystem::remove(shotDir + "/shot_1.bmp");
  const SpawnFigures s = Spawn(program, args, env, shotDir, 120000);
  if (!s.ok || s.cpuMs < 0) return -1;
  if (shotDir.empty()) return s.cpuMs;
  return s.firstFrameCpuMs >= 0 ? s.cpuMs - s.firstFrameCpuMs : -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
// rounds of 200): copied into the mailbox, or handed to it whole as Direct3D's back buffer
// is.
double PresentPathMs(plat::gfx::PixelFormat format, bool handed, int runs) {
  plat::gfx::ResetPresentState();
  plat::gfx::PixelBuffer back =
      handed ? plat::gfx::PixelBuffer::Swappable(640, 480, format) : plat::gfx::PixelBuffer(640, 480, format);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) back.view().Set(x, y, static_cast<uint32_t>(x * 7 + y * 13) & 0x7FFF);
  PALETTEENTRY palette[256] = {};
  plat::gfx::NullPresenter presenter;
  double best = -1;
  uint64_t held = 0;
  for (int r = 0; r < runs; ++r) {
    constexpr int kRounds = 200;
    const double start = ThreadCpuMs();
    for (int i = 0; i < kRounds; ++i) {
      if (handed) {
        plat::gfx::ReleaseHandedFrame(held);
        held = plat::gfx::HandBuffer(back, format);
      } else {
        plat::gfx::PostFrame(back.view(), format == plat::gfx::PixelFormat::Index8 ? palette : nullptr);
      }
      plat::gfx::PumpPresenter(presenter);
    }
    const double ms = (ThreadCpuMs() - start) / kRounds;
    if (best < 0 || ms < best) best = ms;
  }
  plat::gfx::ReleaseHandedFrame(held);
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
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// One configuration's game copy in `game`: the sample, its heavy stage and the settings.
bool PrepareGame(const Paths& paths, const std::string& game, const Configuration& c) {
  std::error_code ec;
  std::filesystem::remove_all(game, ec);
  std::filesystem::copy(paths.game, game, std::filesystem::copy_options::recursive, ec);
  std::filesystem::remove_all(game + "/user_data", ec);
  if (ec || !Configure(game, c.settings)) return false;
  const SpawnFigures heavy = Spawn(paths.heavySample, {game}, {}, "", 120000);
  return heavy.ok && chdir(game.c_str()) == 0;
}

// "median (lowest - highest)" of the ratios.
std::string Ratio(std::vector<double> r) {
  if (r.empty()) return "-";
  std::sort(r.begin(), r.end());
  char b[64];
  std::snprintf(b, sizeof(b), "%.2f (%.2f-%.2f)", r[r.size() / 2], r.front(), r.back());
  return b;
}

void ReportPlayerFrames(const Paths& paths, int runs) {
  std::printf("Player frame: the square (c04-1) and the heavy cave (c02-9: the cave with 160 more bats and eight\n"
              "  background layers) played headless and unpaced with a walking input, (T(N frames) - T(1)) / (N - 1),\n"
              "  N = %d on the square and %d on the cave, T the CPU time of the whole process (every thread: the\n"
              "  main thread's loop too) after its first frame; each run of the player alternates with one of\n"
              "  the bare SDL2 program of as many frames (and of the other build's player), median of %d\n"
              "  alternations (lowest - highest); frames in ms and as the share of the 16.7 ms frame\n",
              kStages[0].frames, kStages[1].frames, runs);
  // Another build's player to set beside this one (its frames measured in the same run).
  const char* beforeEnv = std::getenv("PLAYER_BENCH_BEFORE");
  const std::string before = beforeEnv ? beforeEnv : "";
  const std::vector<std::string> headless = {"PLAYER_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  const std::string lockDir = ScratchFolder("framelock");
  const std::string scratch = ScratchFolder("frame");
  const std::string shots = ScratchFolder("frameshot");
  const std::string input = scratch + "/walk.input";
  std::ofstream(input, std::ios::binary) << kWalk;
  auto sdlFrame = [&](int frames) {
    return PerFrame(CpuOf(paths.self, {"--sdl-frames", std::to_string(frames)}, headless),
                    CpuOf(paths.self, {"--sdl-frames", "1"}, headless), frames);
  };
  auto env = [&](int frames) {
    std::vector<std::string> e = headless;
    e.insert(e.end(), {"PLAYER_UNPACED=1", "PLAYER_SEED=1", "PLAYER_FRAMES=" + std::to_string(frames),
                       "PLAYER_INPUT=" + input, "PLAYER_LOCK_DIR=" + lockDir, "PLAYER_SHOT_FRAME=1",
                       "PLAYER_SHOT_DIR=" + shots});
    return e;
  };
  auto playerFrame = [&](const std::string& player, const Stage& stage) {
    return PerFrame(CpuOf(player, {stage.file}, env(stage.frames), shots),
                    CpuOf(player, {stage.file}, env(1), shots), stage.frames);
  };
  std::printf("%-36s %-20s %-18s  %-20s %s\n", "configuration, stage", "frame", "x SDL2", "present path",
              "its share");
  std::vector<double> sdlAll[std::size(kStages)];
  for (const Configuration& c : kConfigurations) {
    if (!PrepareGame(paths, scratch + "/game", c)) {
      std::printf("%-36s cannot prepare the game folder\n", c.name);
      continue;
    }
    const double present = PresentPathMs(c.back, std::strncmp(c.settings, "Direct3D=1", 10) == 0, runs);
    for (size_t st = 0; st < std::size(kStages); ++st) {
      const Stage& stage = kStages[st];
      std::vector<double> now, old, nowX, oldX;
      for (int r = 0; r < runs; ++r) {
        const double sdl = sdlFrame(stage.frames);
        const double f = playerFrame(paths.player, stage);
        const double b = before.empty() ? -1 : playerFrame(before, stage);
        if (sdl > 0) sdlAll[st].push_back(sdl);
        if (f >= 0) now.push_back(f);
        if (b >= 0) old.push_back(b);
        if (f >= 0 && sdl > 0) nowX.push_back(f / sdl);
        if (b >= 0 && sdl > 0) oldX.push_back(b / sdl);
      }
      const std::string name = std::string(c.name) + ", " + stage.name;
      if (!before.empty())
        std::printf("%-36s %-20s %-18s\n", (name + ", before").c_str(), Ms(Median(old)).c_str(),
                    Ratio(oldX).c_str());
      const double frame = Median(now);
      char share[32] = "-";
      if (frame > 0 && present >= 0) std::snprintf(share, sizeof(share), "%.2f", present / frame);
      std::printf("%-36s %-20s %-18s  %-20s %s\n", name.c_str(), Ms(frame).c_str(), Ratio(nowX).c_str(),
                  Ms(present).c_str(), share);
    }
  }
  for (size_t st = 0; st < std::size(kStages); ++st)
    std::printf("%-36s %-20s %-18s\n", (std::string("beside: bare SDL2, ") + std::to_string(kStages[st].frames) + " frames").c_str(),
                Ms(Median(sdlAll[st])).c_str(), "1");
  std::printf("  bare SDL2: a 640 x 480 window and a streaming texture; a frame is one full-screen fill, upload\n"
              "  and present (no clear of the target: only what the player must do to show a frame);\n"
              "  present path: one frame posted and shown (null presenter) in the back buffer's format,\n"
              "  Direct3D's handed to the mailbox whole\n\n");
  std::error_code ec;
  if (chdir("/") == 0) std::filesystem::remove_all(scratch, ec);
  std::filesystem::remove_all(lockDir, ec);
  std::filesystem::remove_all(shots, ec);
}

}  // namespace bench_report
