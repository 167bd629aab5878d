// The stage-play mode: the run-time state of one stage attempt.  This holds the part
// that the stage objects and their block collision use so far (the scroll axes, the
// grid set-up, the key counters, the end request and the collision tests); the mode's
// states, the play step, the shot and group lists and the rest of the set-up join it
// with the stage-play mode itself.
#pragma once
#include <cstdint>

#include "stage/grid/scroll_axis.h"

class cBlockData;
class cCharaBase;

class cModeStage {
 public:
  // The grid part of the set-up: checks the stage's sizes, sets the hit-check level
  // again (deriving N and the per-sub-step values), lays out both scroll axes with
  // their automatic scrolling and limits, and builds the block grid with the placed
  // blocks.  A stage without room (width or height below 1, a grid past the bound, a
  // hit-check level outside 1 to 19, or no memory) is refused: the set-up failure box,
  // WM_CLOSE to the main window, result 0.
  int SetupGrid();

  // Block collision of characters.  Results: 0 nothing fatal, 2 the block or the
  // screen edge kills the character.
  int GetEdgeBlock(cCharaBase& obj, int x1, int y1, int x2, int y2);
  int GetFootBlock(cCharaBase& obj);
  int GetCornerBlock(int leftCol, int topRow, int rightCol, int bottomRow, int blockKind);
  int HitBlockLeft(cCharaBase& obj);
  int HitBlockRight(cCharaBase& obj);
  int HitBlockTop(cCharaBase& obj);
  int HitBlockBottom(cCharaBase& obj);
  int HitBlocksX(cCharaBase& obj);
  int HitBlocksXBoth(cCharaBase& obj);
  int HitBlocksY(cCharaBase& obj);
  int HitBlocksYBoth(cCharaBase& obj);
  void PushByScreenX(cCharaBase& obj);
  int PushByScreenY(cCharaBase& obj);
  bool IsBlocked(cCharaBase& obj);

  int m_nEndRequest = 0;  // 0 none, 1 clear the stage, 2 kill the hero
  cScrollAxis m_ScrollX;
  cScrollAxis m_ScrollY;
  int m_nCharaSerial = 0;  // key counters of characters, items and shots
  int m_nItemSerial = 0;
  int m_nShotSerial = 0;

 private:
  // The feet of HitBlocksYBoth; -1 when the rising exception ends the test at once.
  int HitFeetBoth(cCharaBase& obj);
};

// The live stage-play mode; null outside stage play.
extern cModeStage* g_pModeStage;

// The set-up limits of a stage's grid, in cells (pitch x rows).
constexpr long long kMaxGridCells = 1LL << 22;
