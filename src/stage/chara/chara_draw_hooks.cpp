// Placeholder: replaced by the character drawing and the picture sources.
#include "stage/chara/chara.h"

void DrawCharaPicture(cCharaBase&, DDSURFACEDATA*, int) {}
void DrawItemIcon(DDSURFACEDATA*, int, int, int, int, int) {}
