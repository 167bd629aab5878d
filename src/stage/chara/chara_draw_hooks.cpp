// Placeholder: replaced by the character drawing.
#include "stage/chara/chara.h"

void DrawCharaPicture(cCharaBase&, DDSURFACEDATA*, int) {}
