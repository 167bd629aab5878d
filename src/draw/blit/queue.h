// The hand-over point of textured quads and coloured quads to a draw queue.  Blits and
// fills offer every quad here first; while no queue is open nothing is taken and the
// quad is drawn at once.
#pragma once
#include "draw/surface/surface.h"

struct DDBLITREC {
  DDSURFACEDATA* lpDst;
  DDSURFACEDATA* lpSrc;
  int x, y, nWidth, nHeight;
  int sx, sy, sw, sh;
  int nFlags;
  uint32_t dwDrawColor;
  int32_t dwColorOp, dwAlphaOp;
};

struct DDFILLREC {
  DDSURFACEDATA* lpSD;
  int x, y, nWidth, nHeight;
  uint32_t dwColor;
};

// True when the quad was queued (it is then drawn when the queue ends).
bool DDQueueBlit(const DDBLITREC& rec);
bool DDQueueFill(const DDFILLREC& rec);
