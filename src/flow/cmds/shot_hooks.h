// What the shot, sword and summon commands hand over to the firing and summoning of
// the shots: each runs one action of a command step with the command's shot record,
// which it only reads.
#pragma once
#include <list>

class cCharaBase;
class cCmdRun;
class cEdShot;
class cShot;

// Fires all volleys of a shot command into the stage's shot list.
void FireShotHook(std::list<cShot>& shots, cCharaBase& owner, cCmdRun& run, const cEdShot& shot);
// One pass of a summon formation.
void SummonBlockHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot);
void SummonCharaHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot);
void SummonItemHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot);
// A swing: the sword object of size w x h (the sword type's first frame) built for
// owner with the next object key of the stage, appended to the shot list, the key
// advanced and the sword's target cleared.
void AddSwordHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot, int w, int h);
