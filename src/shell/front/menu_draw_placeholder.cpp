// Placeholder: replaced by the menu drawing helpers.
#include "shell/front/menu_draw.h"

int CenterMenuTextX(int x, int, int, bool) { return x; }
void DrawMenuTextBlock(int, int, int, int, bool) {}
void DrawSaveSlots(DDSURFACEDATA*, int, int, const cSafeVector<cSaveSlotInfo>&, int, int) {}
void DrawSaveSlotTime(const cSaveSlotInfo&, DDSURFACEDATA*, int, int) {}
