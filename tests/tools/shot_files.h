// Reading the screenshots the headless runner writes, and the sample's own files
// beside them, in the tests that compare whole frames.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/game_folder.h"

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

}  // namespace tool_test
