/*
 * Holds the sizes stored in a stage record against its size in blocks, and the settings record's
 * colour step against zero. A mismatch becomes a warning on the caller's check, never a problem,
 * so a stage can collect several lines in one pass. Products are made in 64 bits, because a
 * damaged 32-bit block count times 32 could overflow.
 */
#include "check_int_ends.h"

#include <cstdint>
#include <string>

#include "check.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"

namespace {
constexpr int64_t kGridMargin = 10;  // blocks on every side of a stage's grid

void Dots(cProjectCheck& check, const std::string& file, const char* what, int32_t dots, int32_t blocks) {
  if (static_cast<int64_t>(dots) == static_cast<int64_t>(blocks) * 32) return;
  check.Warn(file, std::string("the stored ") + what + " in dots " + std::to_string(dots) + " is not " +
                       std::to_string(blocks) + " blocks x 32: objects are kept within it, not within the stage");
}

// Both ends of the range pass, and negative sizes are held to the same limit. A stage 20 blocks
// wide gives gridDots (20 + 2 * 10) * 32 = 1280, so -1280 and 1280 pass while 1281 warns.
void Box(cProjectCheck& check, const std::string& file, const char* what, int32_t size, int64_t gridDots) {
  const int64_t v = size;
  if (v >= -gridDots && v <= gridDots) return;
  check.Warn(file, std::string("the hero's block box ") + what + " " + std::to_string(size) +
                       " is larger than the stage's grid: the parts of it off the grid meet no block");
}
}  // namespace

void CheckStageSizes(cProjectCheck& check, const std::string& file, const cStageData& s) {
  Dots(check, file, "width", s.m_nWidthDots, s.m_nWidth);
  Dots(check, file, "height", s.m_nHeightDots, s.m_nHeight);
  const int64_t gridW = (static_cast<int64_t>(s.m_nWidth) + 2 * kGridMargin) * 32;
  const int64_t gridH = (static_cast<int64_t>(s.m_nHeight) + 2 * kGridMargin) * 32;
  Box(check, file, "width on the ground", s.m_nHeroBlockW, gridW);
  Box(check, file, "height on the ground", s.m_nHeroBlockH, gridH);
  Box(check, file, "width flying", s.m_nHeroBlockFlyW, gridW);
  Box(check, file, "height flying", s.m_nHeroBlockFlyH, gridH);
}

void CheckColourStep(cProjectCheck& check, const std::string& path, const cSystemData& system) {
  if (system.m_nColorCycleStep > 0) return;
  check.Warn(path, "the colour animation step " + std::to_string(system.m_nColorCycleStep) +
                       " is not above 0: the flash colours of the Direct3D display never swing up to 255");
}
