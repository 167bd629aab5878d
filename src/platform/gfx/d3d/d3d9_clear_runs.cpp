/*
 * Scans the alpha of a view row by row into one flat list of runs, noting before each row, and
 * once after the last, how many runs came before.
 */
#include "platform/gfx/d3d/d3d9_clear_runs.h"

#include <cstring>

namespace plat::gfx {

bool BuildClearRuns(const PixelView& texels, ClearRuns& out, int minGap) {
  out = ClearRuns{};
  if (texels.format != PixelFormat::A8R8G8B8 || !texels.bits || texels.width <= 0 || texels.height <= 0)
    return false;
  out.width = texels.width;
  out.height = texels.height;
  out.first.reserve(static_cast<size_t>(texels.height) + 1);
  for (int y = 0; y < texels.height; ++y) {
    out.first.push_back(static_cast<uint32_t>(out.runs.size() / 2));
    const uint8_t* row = texels.Row(y);
    int begin = -1, end = -1;  // the open run
    for (int x = 0; x < texels.width; ++x) {
      uint32_t t;
      std::memcpy(&t, row + 4 * static_cast<size_t>(x), 4);
      if ((t >> 24) == 0) continue;
      // end is one past the last visible texel, so x - end counts the clear ones between. With a
      // minGap of 16, texels 3 and 20 give runs (3, 4) and (20, 21), but 3 and 19 give (3, 20).
      if (begin >= 0 && x - end >= minGap) {
        out.runs.push_back(begin);
        out.runs.push_back(end);
        begin = -1;
      }
      if (begin < 0) begin = x;
      end = x + 1;
    }
    if (begin >= 0) {
      out.runs.push_back(begin);
      out.runs.push_back(end);
    }
  }
  out.first.push_back(static_cast<uint32_t>(out.runs.size() / 2));
  return true;
}

}  // namespace plat::gfx
