// The character effect a hero carries into the next stage.
#pragma once

class cCharaBase;

struct CARRIEDEFFECT {
  int nRow = 0;  // effect row (0 none)
  int nMode = 0;
  int nRepeat = 0;
};

// The character effect running on the character: its row, play kind and repeat switch.
CARRIEDEFFECT RunningCharaEffect(const cCharaBase& chara);
