// The program's fixed picture slots: 71 surfaces and the bitmap definitions that say
// what each holds, and the links of the slots that share another slot's texture.
#pragma once
#include "draw/surface/surface.h"

constexpr int kSurfaceSlots = 71;

extern DDSURFACEDATA g_SurfaceTable[kSurfaceSlots];
extern DDBMPDEF g_BmpDefs[kSurfaceSlots];

// Writes the definitions of every slot (run once before start-up, by the globals).
void FillBitmapDefs();
// With Direct3D: points each sharing slot at the slot whose texture it shows.
void SetSharedSlots();
