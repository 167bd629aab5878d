// The hand-over point of textured quads and coloured quads to the Direct3D draw queues.
// Blits and fills offer every quad here first; while the matching queue is open (see
// draw/blit/batch.h) the quad is kept and drawn when the queue closes, otherwise nothing
// is taken and the quad is drawn at once.
#pragma once
#include "draw/surface/surface.h"

// A queued blit: surfaces after sharing and virtual-back-buffer resolution, rectangles
// after clipping, the draw state of the context when queued.  The queue sets nKey.
struct DDBATCHREC {
  int32_t nKey;
  DDSURFACEDATA* lpDst;
  DDSURFACEDATA* lpSrc;
  int x, y, nWidth, nHeight;
  int sx, sy, sw, sh;
  int nFlags;
  uint32_t dwDrawColor;
  int32_t dwColorOp, dwAlphaOp;
};

// A queued fill of a render target (rectangle already limited to the surface).
struct DDFILLREC {
  DDSURFACEDATA* lpSD;
  int x, y, nWidth, nHeight;
  uint32_t dwColor;
};

// A source entered in the sort table and the key base of its blits.
struct DDBATCHTEX {
  DDSURFACEDATA* lpSD;
  int32_t nKeyBase;
};

// True when the quad was queued (it is then drawn when the queue ends).
bool DDQueueBlit(const DDBATCHREC& rec);
bool DDQueueFill(const DDFILLREC& rec);

// Drops every queued entry that names the surface (it is being released).
void DDDropQueued(const DDSURFACEDATA* lpSD);
// Closes both queues and empties them, without drawing (the layer's globals are reset).
void DDResetQueues();
