// Placeholder bodies until the shots, swords and summon formations come.
#include "flow/cmds/shot_hooks.h"

void FireShotHook(std::list<cShot>&, cCharaBase&, cCmdRun&, const cEdShot&) {}
void SummonBlockHook(cCharaBase&, cCmdRun&, const cEdShot&) {}
void SummonCharaHook(cCharaBase&, cCmdRun&, const cEdShot&) {}
void SummonItemHook(cCharaBase&, cCmdRun&, const cEdShot&) {}
void AddSwordHook(cCharaBase&, cCmdRun&, const cEdShot&, int, int) {}
