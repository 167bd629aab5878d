/*
 * Keeps the window's place and size in a record, and fits a stored position to the current desktop
 * after loading.
 */
#include "shell/records/window_data.h"

#include <algorithm>

#include "foundation/datafile.h"

cWindowData g_WindowData;

void cWindowData::RegisterFields(int) {
  AddInt(&m_nX, 1, "x");
  AddInt(&m_nY, 1, "y");
  AddInt(&m_nWidth, 1, "width");
  AddInt(&m_nHeight, 1, "height");
  AddInt(&m_bMaximized, 1, "maximized");
}

void cWindowData::Set(int x, int y, int width, int height, int maximized) {
  m_nX = x;
  m_nY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bMaximized = maximized;
}

int cWindowData::Load(const char* path, int desktopWidth, int desktopHeight) {
  cDataFile* file = OpenDataRead(path);
  if (!file) return 0;
  // A file that ends early places nothing: the record keeps what it held.
  cWindowData read;
  // Read into a temporary record, so a file that ends early cannot leave half its values in this
  // one.
  read.Load(file);
  const bool whole = !file->Ended();
  CloseData(file);
  if (!whole) return 0;
  Set(read.m_nX, read.m_nY, read.m_nWidth, read.m_nHeight, read.m_bMaximized);
  ClampTo(desktopWidth, desktopHeight);
  return 1;
}

void cWindowData::ClampTo(int desktopWidth, int desktopHeight) {
  // The subtraction is done in 64 bits and a negative width counts as 0. On a 1920 wide desktop an
  // 800 wide window gets maxX 1120, so x 1500 becomes 1120.
  const int64_t maxX = std::max<int64_t>(0, int64_t{desktopWidth} - std::max(0, m_nWidth));
  const int64_t maxY = std::max<int64_t>(0, int64_t{desktopHeight} - std::max(0, m_nHeight));
  m_nX = static_cast<int32_t>(std::clamp<int64_t>(m_nX, 0, maxX));
  m_nY = static_cast<int32_t>(std::clamp<int64_t>(m_nY, 0, maxY));
}
