// Placeholder: replaced by the picture sources' icon drawing.
#include "stage/chara/chara.h"

void DrawItemIcon(DDSURFACEDATA*, int, int, int, int, int) {}
