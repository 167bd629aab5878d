// The condition kinds that look at characters: a status flag, a state and a distance.
#include <cmath>
#include <cstdint>

#include "data/flow/cond.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/chara/key_seq.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kSystemObject = 5;

// Object 1 to 4: that target slot (possibly empty); any other object: self.
cCharaBase* CondSubject(cCharaBase& self, int object, bool& bSlot) {
  // bSlot lets the caller tell an empty target slot, which gives null, from self, which never
  // does.
  bSlot = object >= 1 && object <= kTargetSlots;
  return bSlot ? self.m_Targets.At(object - 1) : &self;
}

}  // namespace

void ExtendSpan(int& lo, int& hi, int pos, int size, int back, int front, int bothSides) {
  const int64_t half = size >> 1;
  // Both ends come from the centre, summed in 64 bits and saturated at the end: pos 100 and size
  // 33 give half 16, centre 116 and the span 100 to 132.
  const int64_t c = int64_t{pos} + half;
  if (bothSides && back == 0 && front == 0) {
    lo = SatInt(c - half);
    hi = SatInt(c + half);
    return;
  }
  // With pos 100, size 32, back 0 and front 48, lo stays at the centre 116 and hi is 132 + 48 =
  // 180.
  lo = SatInt((back != 0 ? c - half : c) - back);
  hi = SatInt((front != 0 ? c + half : c) + front);
}

bool CondAreaSpan(const cCharaBase& self, const cCond& cond, int& lo, int& hi) {
  const int shape = cond.m_cShape;
  if (shape < CONDAREA_ROW || shape > CONDAREA_BACK_Y) return false;
  const int d = CondDistance(cond);
  const bool bVertical = shape >= CONDAREA_COLUMN;
  const int kind = bVertical ? shape - CONDAREA_COLUMN : shape;  // 0 both, 1 front, 2 back
  const bool bRight = self.m_nDir != 0;
  int back = d, front = d;
  if (kind != 0) {
    // Facing left turns the sides round: a front area then grows toward smaller coordinates and a
    // back area toward larger. The column shapes follow the same left or right facing, so their
    // front is downward when facing right.
    const bool bFrontIsLarger = (kind == 1) == bRight;
    back = bFrontIsLarger ? 0 : d;
    front = bFrontIsLarger ? d : 0;
  }
  const int pos = bVertical ? self.m_rcScreen[1] : self.m_rcScreen[0];
  const int size = bVertical ? self.m_nPicH : self.m_nPicW;
  // At distance 0 a two-sided area still covers the picture, while a one-sided one shrinks to its
  // centre.
  ExtendSpan(lo, hi, pos, size, back, front, kind == 0);
  return true;
}

// The value counts steps of 16 dots and m_sRightVariable adds single dots, so 3 and 5 give 53.
int CondDistance(const cCond& cond) { return SatInt(int64_t{cond.m_nValue} * 16 + cond.m_sRightVariable); }

bool cCharaBase::CheckFlagCond(const cCond& cond) {
  const int value = cond.m_sVariable;
  int flag = 0;
  if (cond.m_cObject == kSystemObject) {
    if (cond.m_sIndex == 0) flag = g_PlayStage.m_nAutoScrollX;
    else if (cond.m_sIndex == 1) flag = g_PlayStage.m_nAutoScrollY;
    else return false;
    return CompareByOp(flag, value, cond.m_cOperator) != 0;
  }
  bool bSlot = false;
  const cCharaBase* who = CondSubject(*this, cond.m_cObject, bSlot);
  if (!who) return false;
  const cCharaData& data = who->m_Data;
  switch (cond.m_sIndex) {
    case STATUSFLAG_TRANSPARENT: flag = data.m_cTransparent; break;
    case STATUSFLAG_FIXED_DIR: flag = data.m_cFacingSwitch; break;
    case STATUSFLAG_FLYING: flag = data.m_cFlying; break;
    case STATUSFLAG_INVINCIBLE: flag = data.m_cInvincible; break;
    case STATUSFLAG_GIANT: flag = data.m_cScale; break;
    case STATUSFLAG_AUTOSCROLL_SYNC: flag = data.m_cScrollSync; break;
    default: return false;
  }
  return CompareByOp(flag, value, cond.m_cOperator) != 0;
}

bool cCharaBase::CheckStateCond(const cCond& cond) {
  const int kind = cond.m_sIndex;
  bool bSlot = false;
  cCharaBase* who = CondSubject(*this, cond.m_cObject, bSlot);
  bool result = false;
  if (kind == CONDSTATE_EXISTS) {
    // An empty slot gives false here instead of leaving early, so operator 1 can ask for a missing
    // target.
    result = !bSlot || (who && !who->m_bRemoved);
  } else {
    // For the other states an empty slot, like an unknown state, is false before the inversion at
    // the end, whatever the operator.
    if (!who) return false;
    switch (kind) {
      case CONDSTATE_FACING_LEFT: result = who->m_nDir == 0; break;
      case CONDSTATE_FACING_RIGHT: result = who->m_nDir != 0; break;
      case CONDSTATE_ON_BLOCK:
        // Standing on a character counts even with the jump or fall flag set; flying rules it out.
        result = !who->m_bFlying && (who->m_bOnChara || (!who->m_bJumping && !who->m_bFalling));
        break;
      case CONDSTATE_ON_SCREEN: result = who->m_nObjKind == 0 ? who->IsOnScreen() : who->m_bOnScreen != 0; break;
      default: return false;
    }
  }
  return cond.m_cOperator == 1 ? !result : result;
}

bool cCharaBase::CheckDistanceCond(const cCond& cond) {
  const cCharaBase* other = nullptr;
  // Objects past the target slots give no character here, unlike in CondSubject, where they mean
  // self. Without one the condition is false under both operators.
  if (cond.m_cObject == 0) other = FirstHero();
  else if (cond.m_cObject <= kTargetSlots) other = m_Targets.At(cond.m_cObject - 1);
  if (!other || cond.m_cOperator > 1) return false;
  bool bInside = false;
  if (cond.m_cShape == CONDAREA_CIRCLE) {
    const double dx = (other->m_dX + other->m_nWidth / 2.0) - (m_dX + m_nWidth / 2.0);
    const double dy = (other->m_dY + other->m_nHeight / 2.0) - (m_dY + m_nHeight / 2.0);
    bInside = std::sqrt(dx * dx + dy * dy) <= CondDistance(cond);
  } else {
    // CondAreaSpan reads this character's screen rectangle, so it has to be refreshed first; the
    // circle works on stage positions.
    UpdateScreenRect();
    int lo = 0, hi = 0;
    if (!CondAreaSpan(*this, cond, lo, hi)) return false;
    const bool bVertical = cond.m_cShape >= CONDAREA_COLUMN;
    const int otherLo = bVertical ? other->m_rcScreen[1] : other->m_rcScreen[0];
    const int otherHi = bVertical ? other->m_rcScreen[3] : other->m_rcScreen[2];
    const int inset = bVertical ? other->m_nPicOffY : other->m_nPicOffX;
    // Older data: a box that reaches the bottom of its picture is not narrowed there.
    const bool bWholeFar = !g_SystemData.m_bCompat733 && bVertical &&
                           static_cast<int>(std::trunc(other->m_dBottom - other->m_dY)) + inset + 1 >= other->m_nPicH;
    // The inset narrows the other's picture on both sides, and touching ends count: with an area
    // of 100 to 200, a picture at 190 to 230 and inset 8, the ends 222 and 198 pass both tests.
    bInside = lo <= (bWholeFar ? otherHi : otherHi - inset) && otherLo + inset <= hi;
  }
  return cond.m_cOperator == 0 ? bInside : !bInside;
}
