// The screen effect of the stage-play mode: a distortion of the whole stage picture.
// Placeholder: filled in by the screen effects.
#pragma once

class cScreenEffect {
 public:
  int m_nIndex = 0;  // 0 = none
};
