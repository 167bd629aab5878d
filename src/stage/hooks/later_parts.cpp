#include "stage/hooks/later_parts.h"

#include "stage/chara/chara_base.h"

void DrawItemPicture(cItem&, DDSURFACEDATA*, int) {}
void ClearShotLink(cShot*, int) {}
void StartHitEffect(cCharaBase&, cCharaBase&, int) {}
void StartCharaEffect(cCharaBase&, int, int, int) {}
int GiveItemToHero(cItem&) { return 0; }
void AddPlayerScore(int) {}
