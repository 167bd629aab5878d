// What bench_report sets its figures beside: SDL2's software blit of a full-screen
// picture (plain and colour-keyed), one pass of the memory bus over a full screen at 32
// bits, and SDL_LoadBMP reading every picture of the game and converting it to 32 bits.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"

namespace bench_report {
namespace {

constexpr int kW = 640, kH = 480;

// Times each call of work on its own with NowMs and keeps the lowest. With runs at 0 nothing is
// called and the result stays 1e30.
template <typename Work>
double Fastest(int runs, Work work) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double t0 = NowMs();
    work();
    best = std::min(best, NowMs() - t0);
  }
  return best;
}

// The caller frees the surface; null when SDL cannot make it.
SDL_Surface* Picture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  if (!s) return nullptr;
  for (int y = 0; y < kH; ++y) {
    // Rows are stepped by pitch, which is in bytes and may exceed kW * 4.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kW; ++x) {
      const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      // Dots whose hash divides by 3 take the key colour: at (0, 0) h is 0, so it is keyed; at (1,
      // 0) h is 73856093, remainder 2, so it is not. The mask clears the lowest bit of the others,
      // so none can equal the key, whose blue is odd.
      row[x] = h % 3 == 0 ? 0x00FF00FFu : (h * 2654435761u) & 0x00FFFFFEu;
    }
  }
  return s;
}

std::vector<std::string> Bitmaps(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // A folder that cannot be opened gives the end iterator at once, so the list comes back empty.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (it->is_regular_file(ec) && ext == ".bmp") files.push_back(it->path().string());
  }
  return files;
}

}  // namespace

ReferenceFigures MeasureReferences(const Paths& paths, int runs) {
  ReferenceFigures out;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* picture = Picture();
  // Without both surfaces the two blit figures keep their initial values.
  if (screen && picture) {
    out.sdlBlitMs = Fastest(runs * 20, [&] { SDL_BlitSurface(picture, nullptr, screen, nullptr); });
    // The key stays set on the picture, so the plain blit has to be timed before this.
    SDL_SetColorKey(picture, SDL_TRUE, 0x00FF00FFu);
    SDL_BlitSurface(picture, nullptr, screen, nullptr);  // the blitter is chosen on the first blit
    out.sdlKeyedMs = Fastest(runs * 20, [&] { SDL_BlitSurface(picture, nullptr, screen, nullptr); });
  }
  SDL_FreeSurface(picture);
  SDL_FreeSurface(screen);

  std::vector<uint32_t> from(kW * kH, 0x12345678u), to(kW * kH);
  out.memPassMs = Fastest(runs * 20, [&] {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(uint32_t));
    // Tells the compiler the copied memory may be read here, so it cannot drop the memcpy as
    // unused.
    asm volatile("" : : "r"(to.data()) : "memory");
  });

  const std::vector<std::string> files = Bitmaps(paths.game);
  out.pictures = static_cast<int>(files.size());
  out.sdlLoadBmpMs = Fastest(runs, [&] {
    for (const std::string& f : files) {
      SDL_Surface* s = SDL_LoadBMP(f.c_str());
      // A picture SDL cannot load is skipped, though out.pictures still counts it.
      if (!s) continue;
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(c);
      SDL_FreeSurface(s);
    }
  });
  return out;
}

}  // namespace bench_report
