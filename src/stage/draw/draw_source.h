// Picture sources of stage objects: which surface and which cell a block, character
// or item picture is drawn from, and the 16 x 16 icons of any picture.
#pragma once
#include <cstdint>

class cBlockData;
class cCharaBase;
struct DDSURFACEDATA;

struct DRAWSOURCE {
  DDSURFACEDATA* pFirst = nullptr;         // first set, this facing
  DDSURFACEDATA* pSecond = nullptr;        // second set, this facing
  DDSURFACEDATA* pFirstOpposite = nullptr;
  DDSURFACEDATA* pSecondOpposite = nullptr;
  DDSURFACEDATA* pDraw = nullptr;          // the surface drawn from, this facing
  DDSURFACEDATA* pDrawOpposite = nullptr;  // and the opposite facing
  int bTint = 0;
  uint32_t dwTintColor = 0;
  uint32_t dwTintOp = 0;
  int bCellSize = 0;  // the cell-size switch
  int nCellSize = 1;  // cell size in blocks
  int x = 0, y = 0;   // the source cell's top-left corner
};

// use 1 a character (obj given), 2 an item, 0 anything else.
void SetupDrawSource(DRAWSOURCE& src, int use, int kind, int n, int pose, const cCharaBase* obj, int extra);
// A 16 x 16 icon of any picture at screen (x, y).
void DrawIcon(DDSURFACEDATA* target, int x, int y, int kind, int n, int pose);
// A block's 32 x 32 chip at (x, y) and, with its overlay switch 1, its mark over it.
void DrawChipPair(cBlockData& block, DDSURFACEDATA* target, int x, int y);
