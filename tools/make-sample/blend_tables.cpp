// The 8-bit blend tables bmp\hbt\hbt00.dat to hbt23.dat, one for each palette scheme the
// options offer.  Table n is made over the sample palette as scheme n turns it (the
// game's own scheme code): the byte at 256 x d + s is the entry nearest the mean of
// colours d and s, which is what a half-transparent dot shows at 16 and 32 bits.  The
// transparent colour (entry 0) and the cycling box colours are never a result, so that a
// translucent dot neither turns transparent nor flickers.
#include <cstdio>
#include <string>

#include "platform/fs/path.h"
#include "platform/gfx/pixel.h"
#include "sample.h"
#include "shell/game.h"

namespace sample {
namespace {

constexpr int kSchemes = 24;
constexpr int kCycleFirst = kBoxColours, kCycleLast = kBoxColours + 31;

std::string BlendTable(const PALETTEENTRY* pal) {
  const auto candidate = [](int i) { return i != 0 && (i < kCycleFirst || i > kCycleLast); };
  std::string table(65536, '\0');
  for (int d = 0; d < 256; ++d) {
    for (int s = d; s < 256; ++s) {
      int best = d;
      if (s != d) {
        const int r = (pal[d].peRed + pal[s].peRed) / 2, g = (pal[d].peGreen + pal[s].peGreen) / 2,
                  b = (pal[d].peBlue + pal[s].peBlue) / 2;
        best = plat::gfx::NearestPaletteIndexWhere(pal, 256, r, g, b, candidate);
      }
      table[static_cast<size_t>(256 * d + s)] = table[static_cast<size_t>(256 * s + d)] = static_cast<char>(best);
    }
  }
  return table;
}

}  // namespace

bool WriteBlendTables() {
  if (!plat::fs::CreateFolder("bmp\\hbt")) {
    std::fprintf(stderr, "make-sample: cannot make the folder bmp\\hbt\n");
    return false;
  }
  for (int n = 0; n < kSchemes; ++n) {
    PALETTEENTRY pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = Palette()[i];
    ApplyPaletteScheme(pal, n);
    char path[32];
    std::snprintf(path, sizeof(path), "bmp\\hbt\\hbt%02d.dat", n);
    if (!WriteBytes(path, BlendTable(pal))) return false;
  }
  return true;
}

}  // namespace sample
