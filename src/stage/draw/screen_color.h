// The screen colour: the tint of the "画面の色を変更" command over the whole screen.
// A tint rises toward a colour (mode 0), returns from the previous tint (another
// mode), or pulses a number of times.  Direct3D blends the colour over the frame;
// DirectDraw blends the palette at 8 bits and shows no tint at 16 or 32 bits.
#pragma once
#include <cstdint>

class cScreenColor {
 public:
  // The command's eight parameters: red, green, blue (0..255), strength (0..100 %),
  // mode, duration in tenths of a second, pulse switch, repeat count.
  void Set(int red, int green, int blue, int strength, int mode, int tenths, int pulse, int repeat);
  // Draws the tint over BackBuffer (called last in every frame); paused: the frame is
  // drawn by the wait loop and the counter stands still.
  void Draw(int paused);

  int m_bApplied = 0;
  uint8_t m_cRed = 0, m_cGreen = 0, m_cBlue = 0;
  int m_nStrength = 255;
  int m_nMode = 0;
  int m_nDuration = 0;  // frames
  int m_bPulse = 0;
  int m_nRepeat = 0;
  int m_bActive = 0;
  int m_nCounter = 0;
  int m_nPulses = 0;
  int m_nKeep = 255;  // share of the picture kept by the last drawn tint; 255 none
  uint8_t m_cPrevRed = 0, m_cPrevGreen = 0, m_cPrevBlue = 0;
  int m_nPrevStrength = 0;
  int m_nPrevKeep = 255;

 private:
  void DrawDirect3D(int paused);
  void DrawPalette(int paused);
  // The keep value at counter / duration of the current rise (1 with duration 0).
  double Progress() const;
};
