// Reading the screenshots the headless runner writes, and the sample's own files
// beside them, in the tests that compare whole frames.
#pragma once
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/records/game_refs.h"
#include "foundation/globals.h"

namespace tool_test {

// The 640 x 480 picture of a PNG file as 0xAARRGGBB words; empty when it cannot be
// read or has another size.
inline std::vector<uint32_t> ReadShot(const std::string& path) {
  constexpr int kW = 640, kH = 480;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in a little-endian word
  pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (image.width != kW || image.height != kH || !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    pixels.clear();
  return pixels;
}

// Runs load() inside the game folder with the data settings of the current version,
// then goes back; false when the folder cannot be entered.
template <class F>
bool InGameFolder(const std::string& game, F load) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd)) || chdir(game.c_str()) != 0) return false;
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  SetFlowRefs(&g_GameRefs);
  load();
  return chdir(cwd) == 0;
}

}  // namespace tool_test
