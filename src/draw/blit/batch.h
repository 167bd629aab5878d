// The Direct3D fill and draw queues.  Between DDBeginFill and DDEndFill coloured
// rectangles, between DDBeginBatch and DDEndBatch quad blits are collected and drawn
// as runs of equal state when the queue closes: a fill run is consecutive fills of one
// surface, a blit run consecutive blits of one source to one destination with the same
// flags and draw state; each run is one vertex and one index buffer.  With DirectDraw
// nothing is queued and the operations do nothing.
//
// Opening an open queue discards what it held.  Blits that take the pixel path (into a
// surface that is not a render target, or from system memory) are never queued and land
// at once.  Releasing a surface drops the queued entries that name it.
#pragma once
#include "draw/surface/surface.h"

void DDBeginFill();
void DDEndFill();
// sort non-zero: blits of sources entered with DDBatchTexture are grouped by source,
// in the order the sources were entered, after the blits of every other source.
void DDBeginBatch(int sort);
// Always 1.
int DDEndBatch();
void DDBatchTexture(DDSURFACEDATA* lpSD);
