/*
 * Draws a text in a framed box, sizing the box from the text where no size is given and centring
 * it on the window picture on request.
 */
#include <cstdarg>

#include "draw/font/font.h"
#include "draw/font/font_format.h"
#include "draw/helpers/frame.h"

void cFont::CentreBox(int* x, int* y, int w, int h) const {
  const int pw = m_lpWindow ? m_lpWindow->nWidth : 0, ph = m_lpWindow ? m_lpWindow->nHeight : 0;
  // 10000 asks for centring: a window 640 wide and a box 200 wide give x = 320 - 100 = 220.
  if (*x == 10000) *x = pw / 2 - w / 2;
  if (*y == 10000) *y = ph / 2 - h / 2;
}

void cFont::DrawBox(DDSURFACEDATA* lpDst, int x, int y, int w, int h) {
  CentreBox(&x, &y, w, h);
  DDDrawWindowBox(lpDst, x, y, w, h, m_lpWindow, m_nBorder, static_cast<DWORD>(m_nFill));
}

void cFont::DrawTextWindow(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpText, int nMargin) {
  if (!lpDst || !lpText) return;
  if (w == 0 || h == 0) {
    const SIZE size = m_nCellW ? GetMultiLineExtent(lpText) : MeasureOn(lpDst, lpText);
    if (w == 0) w = nMargin + size.cx;
    if (h == 0) h = size.cy;
  }
  DrawBox(lpDst, x, y, w, h);
  // DrawBox centred only its own copies of x and y, so the text needs the same step to land in the
  // box.
  CentreBox(&x, &y, w, h);
  DrawText(lpDst, x + nMargin, y, lpText, 0);
}

void cFont::DrawTextWindowFormat(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpFormat, ...) {
  char text[512];
  va_list args;
  va_start(args, lpFormat);
  FormatFontText(text, sizeof(text), lpFormat, args);
  va_end(args);
  DrawTextWindow(lpDst, x, y, w, h, text, 0);
}
