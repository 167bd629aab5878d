// The shot, sword and summon commands hand their shot record to the formations.
#include "flow/cmds/shot_hooks.h"

#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"
#include "stage/shot/formation.h"

// The command's own record goes in: firing sets a scale of 0 in it to 1.
void FireShotHook(std::list<cShot>& shots, cCharaBase& owner, cCmdRun& run, const cEdShot& shot) {
  FireShot(shots, owner, run, shot);
}
void SummonBlockHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot) {
  SummonBlock(owner, run, shot);
}
void SummonCharaHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot) {
  SummonChara(owner, run, shot);
}
void SummonItemHook(cCharaBase& owner, cCmdRun& run, const cEdShot& shot) {
  SummonItem(owner, run, shot);
}

void AddSwordHook(cCharaBase& owner, cCmdRun&, const cEdShot& shot, int w, int h) {
  if (!g_pModeStage) return;
  cModeStage& m = *g_pModeStage;
  SHOTPLACE place;
  place.nW = w;
  place.nH = h;
  cShot sword;
  sword.Init(m.m_nShotSerial, &owner, kSwordCmdKind, shot, place);
  cShot& added = AddShot(m.m_Shots, sword);
  ++m.m_nShotSerial;
  // A sword keeps no pointer to its owner or target: it finds the owner by key.
  added.m_pTarget = nullptr;
  added.m_pOwner = nullptr;
}
