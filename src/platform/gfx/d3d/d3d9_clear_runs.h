// Where a 32-bit texture with alpha has texels that show: for each row, the runs of
// columns holding a texel whose alpha is not 0, two runs that only a few clear texels part
// made one.  A texel outside every run is wholly clear, so that drawing the texture over a
// target leaves the dots under it as they are: the quad path passes such texels over
// without reading them.  The texture keeps its record while its texels do not change.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/pixel.h"

namespace plat::gfx {

struct ClearRuns {
  // Row y's runs are the pairs (begin, end), end excluded, from runs[2 first[y]] up to
  // runs[2 first[y + 1]]; first has height + 1 entries.
  std::vector<uint32_t> first;
  std::vector<int32_t> runs;
  int width = 0, height = 0;
};

// Clear gaps narrower than this are kept inside a run: the quad path reads sixteen texels
// at a time, and a short gap costs less read than a run broken in two.
constexpr int kClearRunsMinGap = 16;

// The record of an A8R8G8B8 view (of another format: false, nothing recorded).
bool BuildClearRuns(const PixelView& texels, ClearRuns& out, int minGap = kClearRunsMinGap);

}  // namespace plat::gfx
