// A shot or sword on the stage.  Until the shots come this is the stage object with
// the few operations the play step and the drawing call, each doing nothing.
#pragma once
#include <cstdint>

#include "stage/object/stage_obj.h"

class cShot : public cStageObj {
 public:
  // Non-zero removes the shot.
  int Update() { return 0; }
  void MoveX() {}
  void MoveY() {}
  void Fall() {}
  int HitBlocks() { return 0; }
  int m_bShot = 1;       // a shot, not a sword
  int m_bHeroSide = 0;   // fired by the hero's side
  int8_t m_cLayer = 0;   // drawing layer 0..7
};
