// The movements of a shot: one turn toward a character, homing for a stretch of the
// flight, a wave across the travel direction, or a fall.  Distances of the definition
// are half blocks, turned into sub-step counts with the shot's own speed.
#include <cmath>

#include "data/project/stage_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"
#include "stage/object/trunc.h"
#include "stage/shot/shot.h"

namespace {
constexpr double kWaveRad = 0.017453292519943295;
constexpr double kWaveDeg = 57.29577951308239;

cCharaBase* HeroOne() { return g_Heroes.empty() ? nullptr : g_Heroes[0]; }

// A removed character counts as no target, so the shot keeps its course.
cCharaBase* LiveTarget(cCharaBase* c) { return c && !c->m_bRemoved ? c : nullptr; }

// A component whose sign flipped strictly becomes 0.
double NoFlip(double before, double after) {
  // From -0.2 to 0.1 gives 0, but from 0 to 0.3 stays 0.3: a component rests at 0 for one sub-step
  // before it can reverse.
  return (before < 0 && after > 0) || (before > 0 && after < 0) ? 0 : after;
}

// Relies on the homing kinds having consecutive values.
bool IsHoming(int kind) { return kind >= SHOTMOVE_HOME_HERO && kind <= SHOTMOVE_HOME_NEAREST_NEXT; }

// 4 half blocks at 2 dots per sub-step give 32 sub-steps; a speed of 0 gives 0, so no waiting.
int TicksFor(int hbl, double speed) { return speed != 0 ? TruncToInt(hbl * 16 / speed) : 0; }
}  // namespace

void cShot::PrepareMovement() {
  // Runs on the first sub-step only, so callers must raise m_nTick afterwards. The speed comes
  // from the definition, not the current velocity: (50 + 10 * 2) * 0.1 / 4 gives 1.75.
  if (m_nTick != 0) return;
  m_dMoveSpeed = (m_Def.m_sSpeed + m_Def.m_sSpeedClone * m_nClone) * 0.1 / g_PlayStage.m_dSubSteps;
  if (m_Def.m_sMoveParam[0] != 0) m_nTurnTick = TicksFor(m_Def.m_sMoveParam[0], m_dMoveSpeed);
  if (IsHoming(m_Def.m_cMovement) && m_Def.m_sMoveParam[1] != 0)
    m_nHomeEndTick = TicksFor(m_Def.m_sMoveParam[1], m_dMoveSpeed);
}

void cShot::HomeOn(cCharaBase& target) {
  double vx = 0, vy = 0;
  int facing = 0;
  CalcHomingSpeed(vx, vy, facing, &target, PicCentreX(*this), PicCentreY(*this), PicCentreX(target),
                  PicCentreY(target), m_dMoveSpeed, m_bScrollSync, 1, 0);
  // Without acceleration the velocity points at the target anew each time. With it, the velocity
  // is set only on the first homing sub-step, and later ones steer through the acceleration alone.
  if (!m_bAccel || m_nTick == m_nTurnTick) {
    m_dAddX = vx;
    m_dAddY = vy;
  }
  SetDirSpeed(&m_dAccelX, &m_dAccelY, vx, vy);
}

void cShot::RunMovement() {
  const int kind = m_Def.m_cMovement;
  auto& groups = g_pModeStage->m_CharaGroups;
  switch (kind) {
    case SHOTMOVE_AIM_HERO:
    case SHOTMOVE_AIM_NEAREST:
    case SHOTMOVE_AIM_TARGET: {
      if (m_bMoveDone) return;
      PrepareMovement();
      if (m_nTick == m_nTurnTick) {
        UpdateScreenRect();
        cCharaBase* t = kind == SHOTMOVE_AIM_HERO      ? HeroOne()
                        : kind == SHOTMOVE_AIM_NEAREST ? FindNearestToCentre(groups.At(m_Def.m_sMoveParam[1]))
                                                       : LiveTarget(m_pTarget);
        if (t) {
          int facing = 0;
          CalcHomingSpeed(m_dAddX, m_dAddY, facing, t, PicCentreX(*this), PicCentreY(*this), PicCentreX(*t),
                          PicCentreY(*t), m_dMoveSpeed, m_bScrollSync, 1, 0);
          if (m_bAccel) SetDirSpeed(&m_dAccelX, &m_dAccelY, m_dAddX, m_dAddY);
        }
        // Set even when no character was found: there is one chance to turn, and without a target
        // the shot flies on as before.
        m_bMoveDone = 1;
      }
      ++m_nTick;
      return;
    }
    case SHOTMOVE_HOME_HERO:
    case SHOTMOVE_HOME_NEAREST:
    case SHOTMOVE_HOME_TARGET:
    case SHOTMOVE_HOME_NEAREST_NEXT: {
      if (m_bMoveDone) return;
      PrepareMovement();
      // Both limits count from the start of the flight: turn 10 and end 30 home on ticks 10 to 29.
      // An end of 0 means no homing. Afterwards the last velocity and acceleration stay.
      if (m_nTick >= m_nHomeEndTick) {
        m_bMoveDone = 1;
        ++m_nTick;
        return;
      }
      if (m_nTick >= m_nTurnTick) {
        UpdateScreenRect();
        // The group is parameter 2 here, not 1 as for aiming, because homing uses parameter 1 for
        // its length.
        cCharaBase* t = kind == SHOTMOVE_HOME_HERO     ? HeroOne()
                        : kind == SHOTMOVE_HOME_TARGET ? LiveTarget(m_pTarget)
                                                       : FindNearestToCentre(groups.At(m_Def.m_sMoveParam[2]));
        if (t) HomeOn(*t);
      }
      ++m_nTick;
      return;
    }
    case SHOTMOVE_WAVE: {
      const double n = g_PlayStage.m_dSubSteps;
      const int rate = m_Def.m_sMoveParam[1];
      if (m_nTick == 0) {
        // Half blocks become dots in the shot's own copy. Setting m_nTick to 1 keeps this from
        // being repeated.
        m_Def.m_sMoveParam[0] = static_cast<int16_t>(m_Def.m_sMoveParam[0] * 16);
        m_nTick = 1;
        // A shot facing left starts half a turn later. A start of 90 with rate 6 and 4 sub-steps
        // gives phase 60.
        const double start = m_Def.m_sMoveParam[2] + (m_nDir == 0 ? 180 : 0);
        // A wave speed of 0 has no phase: the shot flies straight.
        m_dWavePhase = rate != 0 ? start / rate * n : 0;
        const double h = WaveSpeed(m_Def.m_sMoveParam[0], rate, m_dWavePhase, 1.0, 0.0);
        double theta = std::atan2(m_dAddY, m_dAddX);
        if (theta < 0) theta += 2 * M_PI;
        // The wave runs at right angles to the starting direction: flight to the right has theta
        // 0, so phi is -90 degrees and the swing is vertical. This axis stays fixed for the whole
        // flight.
        const double phi = (theta * kWaveDeg - 90) * kWaveRad;
        m_dWaveCos = std::cos(phi);
        m_dWaveSin = std::sin(phi);
        m_dAddX += h * m_dWaveCos;
        m_dAddY += h * m_dWaveSin;
      } else {
        const double g = WaveAccel(m_Def.m_sMoveParam[0], rate, m_dWavePhase, 1.0, 0.0);
        m_dAddX = NoFlip(m_dAddX, m_dAddX + g * m_dWaveCos);
        m_dAddY = NoFlip(m_dAddY, m_dAddY + g * m_dWaveSin);
      }
      if (m_bAccel) SetDirSpeed(&m_dAccelX, &m_dAccelY, m_dAddX, m_dAddY);
      return;
    }
    case SHOTMOVE_FALL:
      if (m_bMoveDone) return;
      PrepareMovement();
      if (m_nTick >= m_nTurnTick) {
        // The shot's own vertical velocity becomes the starting fall speed. With m_bFlying off,
        // Update no longer adds m_dAddY and SetStopCarry no longer resets m_dSpeedY; the
        // horizontal velocity goes on.
        m_dSpeedY = m_dAddY;
        m_bFlying = 0;
        m_bMoveDone = 1;
      }
      ++m_nTick;
      return;
    default: return;  // straight, and kinds the data does not define
  }
}
