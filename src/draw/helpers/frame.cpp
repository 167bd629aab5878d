/*
 * Builds frames, window boxes and numbers out of plain fills and blits.
 */
#include "draw/helpers/frame.h"

#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"

void DDDrawFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nBorder, DWORD dwPalNum) {
  DDBeginFill();
  // Top, bottom, left and right bars; each runs the full side, so the corners are filled twice in
  // the same colour.
  DDFillRectPal(lpDst, x, y, nWidth, nBorder, dwPalNum);
  DDFillRectPal(lpDst, x, y + nHeight - nBorder, nWidth, nBorder, dwPalNum);
  DDFillRectPal(lpDst, x, y, nBorder, nHeight, dwPalNum);
  DDFillRectPal(lpDst, x + nWidth - nBorder, y, nBorder, nHeight, dwPalNum);
  DDEndFill();
}

void DDDrawWindowBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int nBorder,
                     DWORD dwPalNum) {
  DDBlt(lpDst, x, y, nWidth, nHeight, lpSrc, 0, 0, 0);
  // The frame's box grows by the border on each side, so the bars lie around the picture and cover
  // none of it.
  DDDrawFrame(lpDst, x - nBorder, y - nBorder, nWidth + 2 * nBorder, nHeight + 2 * nBorder, nBorder, dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpSrc, int sx, int sy,
                  int nFlags, int nNumber, int nMinDigits, int bCenter) {
  // The strip has no minus sign: a negative value has no cells to draw.
  if (nNumber < 0) return;
  // Ten digits hold the largest 32-bit int, 2147483647.
  int digits[10];
  int count = 0;
  int rest = nNumber;
  // The body runs at least once, so zero counts as one digit and is drawn.
  do {
    ++count;
    rest /= 10;
  } while (rest != 0 && count < 10);
  rest = nNumber;
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = rest % 10;
    rest /= 10;
  }
  int offset = 0;
  if (count < nMinDigits) {
    // For 42 in a field of 5 with cells 8 wide, the offset is (5 - 2) * 8 = 24, or 12 when
    // centred.
    offset = (nMinDigits - count) * nCellW;
    if (bCenter) offset /= 2;
  }
  x += offset;
  for (int i = 0; i < count; ++i) {
    DDBlt(lpDst, x, y, nCellW, nCellH, lpSrc, sx + nCellW * digits[i], sy, nFlags);
    x += nCellW;
  }
}
