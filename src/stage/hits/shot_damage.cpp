// What a shot or sword does to the character it hits: damage, hit effect, impact and
// the hit flows of the victim and of the shot's owner.
#include <algorithm>

#include "stage/chara/chara_base.h"
#include "stage/shot/shot.h"

int cCharaBase::TakeDamageFromShot(cShot& shot) {
  long long a = shot.m_Def.m_nPower;
  if (a > 0) a = std::clamp<long long>(a - m_Data.m_nDefence, 0, 999999);
  const int r = AddHP(static_cast<int>(std::clamp<long long>(-a, INT32_MIN, INT32_MAX)), false, true);
  if (shot.m_Def.m_sHitEffect != 0) StartShotHitEffect(*this, shot, shot.m_Def.m_sHitEffect);
  ApplyImpactDir(shot);
  return r;
}

void cCharaBase::ApplyImpactDir(const cShot& shot) {
  if (shot.m_bShot)
    ApplyImpact(shot.m_Def.m_cImpact, shot.m_dSpeedX, shot.m_dSpeedY);
  else
    ApplyImpact(shot.m_Def.m_cImpact, shot.GetDirSign(), 0);
}

void cCharaBase::RaiseShotHitTriggers(cShot& shot) {
  cCharaBase* owner = shot.Owner();
  auto raise = [&](int8_t victimTrigger, int8_t ownerTrigger) {
    StartFlowsByTrigger(victimTrigger, owner, 0);
    if (owner && shot.m_bHitTrigger) owner->StartFlowsByTrigger(ownerTrigger, this, shot.m_nHitTriggerArg);
  };
  if (shot.m_Def.m_nPower != 0) raise(1, 18);
  if (shot.m_Def.m_cImpact != 0) raise(2, 19);
}

void StartShotHitEffect(cCharaBase&, cShot&, int) {}
