// Placeholders of the drawing hooks: replaced by the picture sources and the effects.
#include "stage/hooks/later_parts.h"

#include "stage/chara/chara_base.h"

void DrawItemPicture(cItem&, DDSURFACEDATA*, int) {}
void StartHitEffect(cCharaBase&, cCharaBase&, int) {}
