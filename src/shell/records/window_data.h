// user_data\Window.dat: where the window was and how large its client area.
#pragma once
#include "foundation/record.h"

class cWindowData : public cDataRecord {
 public:
  cWindowData() { Clear(); }
  void RegisterFields(int version) override;
  using cDataRecord::Load;

  void Set(int x, int y, int width, int height, int maximized);
  // Reads the file (1 when it was read whole; 0 leaves the record as it was) and then keeps
  // the stored position on a desktop of the given size.
  int Load(const char* path, int desktopWidth, int desktopHeight);
  // x into 0 .. desktop width - client width, y likewise (0 when the window is larger
  // than the desktop), so that the window is never wholly off the desktop.
  void ClampTo(int desktopWidth, int desktopHeight);

  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_bMaximized = 0;
};

extern cWindowData g_WindowData;
