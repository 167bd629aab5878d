// Movement rules shared by every character: the unit conversions of the data, the
// jump model, falling and landing, ceilings, carriers, impacts and forced speeds,
// placement on the grid and keeping the feet in place when the scale changes.
#include <cmath>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara_base.h"
#include "stage/collision/hit_kind.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/launch_speed.h"
#include "stage/object/trunc.h"

namespace {
constexpr double kEpsilon = 1e-8;
int SubSteps() { return g_PlayStage.m_nSubSteps; }
double Gravity() { return g_PlayStage.m_dGravityStep; }
}  // namespace

double StopToDecel(int16_t stop) { return stop * 0.01 / g_PlayStage.m_dSubStepsSq; }

double cCharaBase::JumpSpeed(double h) const {
  // Heights are signed bytes of the data: one below 0 (a value of 128 and more in a
  // spring block or a command) jumps as 0, not into a square root of a negative.
  if (h < 0) h = 0;
  const double g = Gravity();
  double v = (-g - std::sqrt(g * (g + 8 * h))) * 0.5;
  if (m_nObjKind == OBJKIND_PLAYER) v *= 0.99 - 0.025 * g_PlayStage.m_dGravity;
  return v;
}

double cCharaBase::JumpSpeedForHbl(int8_t h) const { return JumpSpeed(h * 16.0); }

int cCharaBase::JumpTime(double v) const { return TruncToInt(SubSteps() - v / Gravity()); }

int cCharaBase::JumpFrames(int8_t h) const {
  // A stage with gravity 0 has no jump time (INT32_MIN); the divisions stay defined.
  const int t = JumpTime(JumpSpeedForHbl(h));
  return (t / SubSteps()) / 6 + 1;
}

void cCharaBase::Fall() {
  if (!m_bFlying && !m_bOnChara && !m_bHeld && !(m_dForcedY < 0)) m_dSpeedY += Gravity();
}

bool cCharaBase::IsOnBlock() {
  if (m_pFootBlock && GetHitKind(*m_pFootBlock, m_nBlockKind) != 0) return true;
  return m_bOnChara != 0;
}

void cCharaBase::LandOnBlock() {
  m_dSpeedY = 0;
  m_dAccelY = 0;
  m_Contact[CONTACT_BOTTOM] = 1;
  m_nAirSteps = 0;
  m_bFalling = 0;
  m_bJumping = 0;
  m_bJumpStarted = 0;
  m_bKnockedBack = 0;
  if (m_nObjKind != OBJKIND_PLAYER) m_bCeilingHit = 0;
  m_dY -= (TruncToInt(m_dBottom) & 31) + 1;
  AdjustY();
  RaiseTrigger(9);
  RaiseTrigger(13);
  RaiseTrigger(15);
}

void cCharaBase::HitCeiling() {
  m_bJumpStarted = 1;
  m_bJumping = 1;
  m_Contact[CONTACT_TOP] = 1;
  m_bCeilingHit = 1;
  m_dSpeedY = 0;
  m_dAccelY = 0;
  m_dY += 32 - (TruncToInt(m_dY) & 31);
  AdjustY();
  RaiseTrigger(9);
  RaiseTrigger(13);
  RaiseTrigger(14);
}

void cCharaBase::LeaveCarrier(bool bPressed) {
  m_bOnChara = 0;
  if (m_dForcedY == 0) m_dSpeedY = 0;
  if (bPressed) m_bPressed = 1;
}

namespace {
// a and b point in opposite senses (one above e, the other below -e).
bool Opposes(double a, double b) { return (a > kEpsilon && b < -kEpsilon) || (a < -kEpsilon && b > kEpsilon); }
}  // namespace

void cCharaBase::ApplyImpact(int8_t power, double dx, double dy) {
  if (power == 0) return;
  const int resist = m_Data.m_cImpactResist;
  int8_t p;
  if (power < 0) {
    p = static_cast<int8_t>(power + resist);
    if (p < -20) p = -20;
    if (p > 0) p = 0;
  } else {
    p = static_cast<int8_t>(power - resist);
    if (p < 0) p = 0;
    if (p > 20) p = 20;
  }
  CalcLaunchSpeed(m_dForcedX, m_dForcedY, p, dx, dy);
  if (m_dAccelX != 0 && Opposes(m_dAccelX, m_dForcedX)) m_dAccelX = 0;
  if (m_dAccelY != 0 && Opposes(m_dAccelY, m_dForcedY)) m_dAccelY = 0;
  if (Opposes(m_dSpeedY, m_dForcedY)) m_dSpeedY = 0;
  m_bKnockedBack = 1;
}

void cCharaBase::ApplyImpactFrom(const cCharaBase& attacker) {
  double dy = attacker.m_dSpeedY;
  if (!attacker.m_bFlying && dy < 8 * SubSteps() * Gravity()) dy = 0;
  ApplyImpact(attacker.m_Data.m_cImpact, attacker.m_dSpeedX, dy);
}

void cCharaBase::ApplyForcedSpeedY() {
  if (m_dForcedY != 0) {
    if (m_bFlying) {
      m_dSpeedY += m_dForcedY;
    } else if (m_dForcedY > kEpsilon &&
               ((m_pFootBlock && GetHitKind(*m_pFootBlock, m_nBlockKind) != 0) || m_bOnChara)) {
      m_dForcedY = 0;
    } else {
      m_dSpeedY = m_dSpeedY - m_dLastForcedY + m_dForcedY;
    }
  }
  m_dLastForcedY = m_dForcedY;
}

// One dot per frame per frame.
void cCharaBase::DecayForcedSpeedX() { ShrinkTowardZero(m_dForcedX, 1.0 / g_PlayStage.m_dSubSteps); }
void cCharaBase::DecayForcedSpeedY() { ShrinkTowardZero(m_dForcedY, 1.0 / g_PlayStage.m_dSubSteps); }

void cCharaBase::PlaceAtCellX(int col) {
  m_dX = (col + g_pModeStage->m_ScrollX.m_nMargin) * 32.0 + m_nBasePicOffX + 0.5;
  ShiftXForScale(Scale(), 1);
  AdjustX();
}

void cCharaBase::PlaceAtCellY(int row) {
  m_dY = (row + g_pModeStage->m_ScrollY.m_nMargin) * 32.0 + m_nBasePicOffY;
  OnScaleY(Scale(), 1);
  AdjustY();
}

void cCharaBase::PlaceAtCell(int col, int row) {
  PlaceAtCellX(col);
  PlaceAtCellY(row);
}

void cCharaBase::SetCellBox(bool bBottom, int w, int h) {
  // Sizes near the ends of int: worked in 64 bits, the offsets saturated.
  const int64_t offX = m_nPicOffX, offY = m_nPicOffY;
  m_BodyBox.nX = m_BodyBox.nBaseX = SatInt(16 - offX - (w >> 1));
  m_BodyBox.nY = m_BodyBox.nBaseY = SatInt(bBottom ? 32 - offY - h : 16 - offY - (h >> 1));
  m_BodyBox.nW = m_BodyBox.nBaseW = w;
  m_BodyBox.nH = m_BodyBox.nBaseH = h;
}

void cCharaBase::OnScaleY(int nNew, int nOld) {
  if (nNew == nOld) return;
  const double d = nNew - nOld;  // sizes near the ends of int stay in range
  if (g_SystemData.m_bCompat261) {
    m_dY -= d * m_nBaseHeight;
  } else {
    m_dY -= d * m_nBasePicH;
    m_dY += d * m_nBasePicOffY;
  }
  AdjustY();
}

bool IsBoxInRect(const cStageObj& obj, double left, double top, double right, double bottom) {
  return !(obj.m_dX > right || obj.m_dRight < left || obj.m_dY > bottom || obj.m_dBottom < top);
}
