// One strip of the effect demo: an effect applied to the character picture at a few
// parameter steps, each into its own cell of the back buffer.
#pragma once
#include <functional>
#include <vector>

#include "draw/surface/surface.h"

struct EffectStrip {
  const char* szName;
  // Draws step nStep (0 .. kStripSteps - 1) of the effect from lpChara (nWidth x nHeight
  // at its top-left) into the cell at (x, y) of lpDst.
  std::function<void(DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int nWidth, int nHeight, int nStep)>
      draw;
};

constexpr int kStripSteps = 6;

// Each subject adds its strips.
void AddBlitEffectStrips(std::vector<EffectStrip>& strips);
void AddPixelEffectStrips(std::vector<EffectStrip>& strips);
void AddColourEffectStrips(std::vector<EffectStrip>& strips);
