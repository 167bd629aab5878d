// fontdemo-shotcheck FILE X Y W H ink|blank: looks at a rectangle of a PNG screenshot.
// "ink" passes when at least 50 dots of it are bright (text), "blank" when every dot of
// it is black.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 7 || (std::strcmp(argv[6], "ink") != 0 && std::strcmp(argv[6], "blank") != 0)) {
    std::fprintf(stderr, "usage: fontdemo-shotcheck FILE X Y W H ink|blank\n");
    return 2;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
    return 1;
  }
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  int bright = 0, lit = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      if (i < 0 || j < 0 || i >= static_cast<int>(image.width) || j >= static_cast<int>(image.height)) continue;
      const unsigned char* p = &rgb[(static_cast<size_t>(j) * image.width + i) * 3];
      if (p[0] + p[1] + p[2] > 3 * 160) ++bright;
      if (p[0] > 8 || p[1] > 8 || p[2] > 8) ++lit;
    }
  const bool ink = std::strcmp(argv[6], "ink") == 0;
  const bool pass = ink ? bright >= 50 : lit == 0;
  std::printf("%s: %d bright dots, %d lit dots: %s\n", argv[1], bright, lit, pass ? "pass" : "FAIL");
  return pass ? 0 : 1;
}
