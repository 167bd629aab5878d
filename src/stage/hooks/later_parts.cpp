#include "stage/hooks/later_parts.h"

#include "stage/chara/chara_base.h"

void ExpandLoops(cSafeVector<cFlowCmd>&) {}
void DrawItemPicture(cItem&, DDSURFACEDATA*, int) {}
void SetFirstHeroJumpReady() {}
void RefreshScreenRect(cCharaBase& chara) { chara.UpdateScreenRect(); }
void ClearRunVelocity(cCmdRun&, int) {}
void ClearShotLink(cShot*, int) {}
void StartHitEffect(cCharaBase&, cCharaBase&, int) {}
void StartCharaEffect(cCharaBase&, int, int, int) {}
int GiveItemToHero(cItem&) { return 0; }
void AddPlayerScore(int) {}
bool HitsSolidChara(cCharaBase&) { return false; }
