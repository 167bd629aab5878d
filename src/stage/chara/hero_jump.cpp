// The hero's key-controlled jump: a jump that starts in the first frame the key is
// held, rises while the key is held for the command's use time and is cut short when
// the key is let go early; a jump from a carrier starts in the last sub-step of a frame.
#include <cmath>

#include "data/project/stage_data.h"
#include "foundation/request.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {
// Key control of the command: 0 none (the key counts as held), 1 the flow's last key
// step, 2 the same with the height from the run speed.
enum eJumpKey { JUMPKEY_NONE = 0, JUMPKEY_STEP = 1, JUMPKEY_STEP_RUN = 2 };

// The carrier jump's factor: 1.02 as a float.
constexpr double kCarrierJump = 1.0199999809265137;
constexpr double kShortJump = 0.3;

int Param(const cCmdRun& run, int i) {
  if (!run.m_pCmd || i >= static_cast<int>(run.m_pCmd->m_Params.size())) return 0;
  return run.m_pCmd->m_Params[static_cast<size_t>(i)];
}

void RequestJumpSound(const cCmdRun& run) {
  if (run.m_pCmd) RequestUserSound(run.m_pCmd->m_sSound);
}
}  // namespace

void cHero::Jump(cCmdRun& run) {
  if (m_bFlying || m_bJumpStepped) return;
  bool bHeld = true;
  const cFlowRun* flow = g_pModeStage->m_pCurFlowRun;
  const bool bKeySteps = flow && !flow->m_KeySteps.empty() && flow->m_KeySteps.back();
  if (Param(run, 0) != JUMPKEY_NONE)
    bHeld = bKeySteps && m_pInput && MatchKeyState(*m_pInput, *flow->m_KeySteps.back());
  JumpWithKey(run, bHeld, bKeySteps);
}

void cHero::JumpWithKey(cCmdRun& run, bool bHeld, bool bKeySteps) {
  if (m_bFlying || m_bJumpStepped) return;
  const int n = g_PlayStage.m_nSubSteps;
  if (Param(run, 0) == JUMPKEY_STEP_RUN) {
    const double v = std::fabs(m_dAccelX);
    const double d = Param(run, 1) / (10.0 * n);
    const double e = Param(run, 3) / (10.0 * n);
    const int high = Param(run, 2), low = Param(run, 4);
    int height = low;
    if (v >= d) {
      height = high;
    } else if (v > e) {
      height = TruncToInt((high - low) * (v / d) + low);
    }
    run.m_dSpeed = JumpSpeed(height * 16.0);
  }

  int& started = JumpStartedFlag(run);
  const bool bMayRise = !m_bJumpStarted || m_bOnChara;
  if (bHeld && !m_bNoJump) {
    ++m_nJumpHold;
    if (m_nJumpHold == run.m_nUseTime && bMayRise && m_bJumpReady && !m_bCeilingHit &&
        (m_dSpeedY < 0 || m_bOnChara)) {
      // The rise has lasted the whole use time.
      m_bJumpStarted = 1;
      m_bJumpReady = 0;
    } else if (!m_bFalling && m_nJumpHold <= n && bMayRise && m_bJumpReady && !m_bCeilingHit && !m_bKnockedBack &&
               !started) {
      m_bJumping = 1;
      if (!m_bOnChara) {
        m_dSpeedY = run.m_dSpeed;
        started = 1;
        RequestJumpSound(run);
      } else if (g_pModeStage->m_nSubStep == n) {
        m_dSpeedY = run.m_dSpeed * kCarrierJump;
        m_bOnChara = 0;
        started = 1;
        RequestJumpSound(run);
      }
    }
  } else {
    if (m_nJumpHold > 0 && m_nJumpHold < run.m_nUseTime && !m_bJumpStarted && !m_bCeilingHit && !m_bNoJump &&
        !m_bKnockedBack) {
      m_bOnChara = 0;
      if (m_dSpeedY < 0) m_dSpeedY *= kShortJump;
      m_bJumpStarted = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bCeilingHit = 0;
  }

  if (IsOnBlock() && m_dSpeedY >= 0 && (!bKeySteps || !bHeld)) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bCeilingHit = 0;
    m_bKnockedBack = 0;
    if (bKeySteps) {
      run.m_nCountdown = 0;
    } else {
      started = 0;
    }
  }
  m_bJumpStepped = 1;
}
