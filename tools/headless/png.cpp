/*
 * Hands a 32-bit picture to libpng's simplified write interface in one call; a size the buffer
 * cannot fill and a libpng failure both come back as false with a message.
 */
#include "png.h"

#include <png.h>

#include <cstring>

bool WritePng(const std::string& osPath, const std::vector<uint32_t>& argb, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "no picture to write";
    return false;
  }
  png_image image;
  // Zeroing also leaves the opaque pointer null, as libpng requires before a write.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // 0xAARRGGBB held little-endian is the bytes B, G, R, A.
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_write_to_file(&image, osPath.c_str(), 0, argb.data(), width * 4, nullptr)) {
    error = image.message[0] ? image.message : "cannot write the file";
    return false;
  }
  return true;
}
