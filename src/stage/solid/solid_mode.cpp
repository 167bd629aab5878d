// The stage-play mode's entries into the solid collision: the collision of a
// sub-step, riding on a carrier, and the overlap test of blocked positions.
#include "stage/chara/chara_base.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/solid/solid_charas.h"

int cModeStage::HitSolidCharas(cCharaBase& obj) {
  if (solid::IgnoresSolids(obj)) return 0;
  return obj.m_bFlying ? solid::HitSolidsFlying(obj) : solid::HitSolidsGround(*this, obj);
}

int cModeStage::RideCarrier(cCharaBase& obj) {
  if (obj.m_bFlying) return 0;
  cCharaBase* carrier = solid::FindSolidByKey(obj.m_nCarrierKey);
  if (!carrier) return 0;
  obj.m_dSpeedX += carrier->m_dX - obj.m_CarrierBox.left;
  if (carrier->m_bFlying || carrier->m_bHeld) obj.m_dSpeedY = carrier->m_dY - obj.m_CarrierBox.top;
  if (obj.m_nObjKind == 0) carrier->StartFlowsByTrigger(solid::TRIGGER_RIDDEN_BY_HERO, &obj, 0);
  carrier->StartFlowsByTrigger(solid::TRIGGER_RIDDEN, &obj, 0);
  return 0;
}

bool HitsSolidChara(cCharaBase& obj) { return solid::OverlapsSolidChara(obj, obj.m_nKey); }
