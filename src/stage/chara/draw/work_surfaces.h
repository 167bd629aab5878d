// The back-end choices and work surfaces of the stage's effect drawing: which back end
// draws, the fixed work slots of the surface table and the two choices the stage makes
// from them (CharaWorkA, CharaWorkB), the mark sheet and the accessory picture.
#pragma once

struct DDSURFACEDATA;

namespace stagefx {

// The Direct3D back end draws (else DirectDraw).
bool UseD3D();
// DirectDraw with the System.ini key "DD_VideoStretch" on.
bool VideoStretch();
// Direct3D with the virtual back buffer on.
bool VirBackOn();

DDSURFACEDATA* ScreenWork();     // 640 x 480 frame copy
DDSURFACEDATA* ScreenWork2();    // 640 x 480, DirectDraw memory 1
DDSURFACEDATA* EffectWork();     // 1024 x 1024
DDSURFACEDATA* EffectWorkSys();  // 1024 x 1024, system memory
// ScreenWork2 under DirectDraw, EffectWorkSys under Direct3D.
DDSURFACEDATA* CharaWorkA();
// ScreenWork with "DD_VideoStretch" under DirectDraw, else ScreenWork2.
DDSURFACEDATA* CharaWorkB();
// The mark picture of scaled marks: slot 43 with "DD_VideoStretch", else its copy 44.
DDSURFACEDATA* MarkSheet();
// The mark picture of marks at scale 1.
DDSURFACEDATA* MarkPicture();
// "bmp\Accessory.bmp".
DDSURFACEDATA* Accessory();

}  // namespace stagefx
