// The drawing mode asked at start-up when System.ini leaves the choice open.  Until the
// start-up dialog comes, Direct3D is taken without asking.
#pragma once

// 1 with *mode set (1 Direct3D, 0 DirectDraw); 0 when the player cancelled.
int ChooseBootDrawMode(int* mode);
