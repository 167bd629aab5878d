// The Direct3D fill and draw queues.  Between DDBeginFill and DDEndFill coloured
// rectangles, between DDBeginBatch and DDEndBatch quad blits are collected and drawn
// as runs of equal state when the queue closes.  With DirectDraw nothing is queued.
#pragma once
#include "draw/surface/surface.h"

void DDBeginFill();
void DDEndFill();
// sort non-zero: blits of sources entered with DDBatchTexture are grouped by source,
// in the order the sources were entered, after the blits of every other source.
void DDBeginBatch(int sort);
int DDEndBatch();
void DDBatchTexture(DDSURFACEDATA* lpSD);
