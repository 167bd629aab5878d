// Placeholder: replaced by the key sequences and character conditions.
#include "stage/chara/chara_base.h"

bool cCharaBase::CheckKeyConds(cFlowRun&) { return true; }
bool cCharaBase::MatchKeyState(const cInput&, const cKeyCond&) { return false; }
bool cCharaBase::CheckFlagCond(const cCond&) { return true; }
bool cCharaBase::CheckStateCond(const cCond&) { return true; }
bool cCharaBase::CheckDistanceCond(const cCond&) { return true; }
