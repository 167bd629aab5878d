// The drawing mode asked at start-up when System.ini leaves the choice open: the boot
// record decides, and the start-up dialog asks unless the record says not to.
#pragma once

// 1 with *mode set (1 Direct3D, 0 DirectDraw); 0 when the player cancelled.
int ChooseBootDrawMode(int* mode);
// The boot record's drawing mode (1 Direct3D, 0 DirectDraw), read without asking and
// without writing: what the dialog starts with when nobody changes it.
int BootRecordDrawMode();
