// The screen colour: the tint of the "画面の色を変更" command over the whole screen.
// Placeholder: filled in by the stage layer drawing.
#pragma once

class cScreenColor {
 public:
  int m_nStrength = 255;
};
