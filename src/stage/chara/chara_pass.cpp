// The parts of the per-sub-step flow pass that the hero and the other characters
// share.
#include <cstdint>
#include <vector>

#include "data/flow/flow.h"
#include "data/project/system_data.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara.h"
#include "stage/hits/hit_shapes.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"
#include "flow/run/flow_run.h"

namespace {
constexpr int kDeathTrigger = 3;
}  // namespace

namespace charapass {

double ScrollSpeed(const cScrollAxis& axis) { return axis.m_bAtLimit ? 0.0 : axis.m_dSpeed; }

void BeginPass(cCharaBase& chara, bool bOldHero) {
  cModeStage& mode = *g_pModeStage;
  mode.m_pCurChara = &chara;
  mode.m_bCheckHitPoints = 0;
  const bool bOld = g_SystemData.m_bCompat214 != 0;
  if (bOld && bOldHero && chara.m_bFlying) {
    chara.m_dSpeedX = ScrollSpeed(mode.m_ScrollX);
    chara.m_dSpeedY = ScrollSpeed(mode.m_ScrollY);
  } else if (!bOld && chara.m_bScrollSync) {
    chara.m_dSpeedX = ScrollSpeed(mode.m_ScrollX);
    if (chara.m_bFlying) chara.m_dSpeedY = ScrollSpeed(mode.m_ScrollY);
  } else {
    chara.m_dSpeedX = 0;
    if (chara.m_bFlying && !(bOld && bOldHero)) chara.m_dSpeedY = 0;
  }
  chara.m_bHeld = 0;
  chara.m_bDecelX = chara.m_bDecelY = 1;
  chara.m_bAnimeChosen = 0;
  if (chara.m_nMoveTypeWait > 0) --chara.m_nMoveTypeWait;
  chara.StepFlowAnimes();
}

bool StepFlows(cCharaBase& chara, int bDying, bool bVanishTest) {
  // The pass is one run of "ステージ開始前" flows: the restarts of its steps run each of
  // them once.
  const cBeforeStageRun pass;
  // A step may add or remove flows (item commands), so the runs are visited by index
  // and looked up again after each step.
  for (size_t i = 0; i < chara.m_FlowRuns.size(); ++i) {
    cFlowRun& run = chara.m_FlowRuns[i];
    chara.m_FlowOpMarks.Unmark(i);
    if (run.m_bRestartPending) {
      // A "ステージ開始前" flow started again during its own run runs now, even when
      // this pass already ran it.
      const int trigger = run.m_pFlow ? run.m_pFlow->m_cTrigger : -1;
      if (run.m_bTerminated || (bDying && trigger != kDeathTrigger)) continue;
      run.m_bRestartPending = 0;
      run.m_nBeforeStageRun = 0;
      run.Start(&chara);
      if (bVanishTest && chara.m_bVanished) return true;
      continue;
    }
    if (!run.m_bRunning) continue;
    if (run.m_Cmds.empty()) {
      run.Stop(&chara);
      continue;
    }
    if (run.m_bPaused || run.m_bTerminated) continue;
    const int trigger = run.m_pFlow ? run.m_pFlow->m_cTrigger : -1;
    if (bDying && trigger != kDeathTrigger) continue;
    if (run.Step() == 1 && i < chara.m_FlowRuns.size()) chara.m_FlowRuns[i].Stop(&chara);
    if (bVanishTest && chara.m_bVanished) return true;
    if (!bDying && trigger != kDeathTrigger && chara.m_nHP <= 0) return true;
  }
  return false;
}

void CleanUpFlows(cCharaBase& chara) {
  // The id marks are cleared here, so restarts write them again.
  chara.m_FlowOpMarks.Clear();
  // A step of its flows still under way (this pass runs inside it) keeps them in place.
  if (chara.m_bRemovalPending && !FlowsExecuting(chara)) {
    std::vector<uint8_t> marked(chara.m_FlowRuns.size(), 0);
    for (size_t i = 0; i < marked.size(); ++i) marked[i] = chara.m_FlowRuns[i].m_bRemove != 0;
    chara.RemoveFlows(marked);
    chara.m_bRemovalPending = 0;
  }
  if (chara.m_bAnyIdEnded) {
    for (int id = 0; id < static_cast<int>(chara.m_IdEnded.size()); ++id) {
      if (!chara.m_IdEnded[static_cast<size_t>(id)]) continue;
      chara.m_IdEnded[static_cast<size_t>(id)] = 0;
      chara.m_IdRunning.At(id) = 0;
    }
    chara.m_bAnyIdEnded = 0;
  }
}

void DefaultAnime(cCharaBase& chara) {
  if (!chara.m_bAnimeChosen && chara.m_dAccelX == 0 && chara.m_dAccelY == 0)
    chara.m_Anime.Change(chara.m_bFlying ? 2 : 0, 1);
}

void ClearScene() {
  cModeStage& mode = *g_pModeStage;
  mode.m_pCurChara = nullptr;
  mode.m_pCurFlowRun = nullptr;
  mode.m_pCurCmdRun = nullptr;
}

void SetBox(HITBOX& box, int x, int y, int w, int h) {
  box.nX = box.nBaseX = x;
  box.nY = box.nBaseY = y;
  box.nW = box.nBaseW = w;
  box.nH = box.nBaseH = h;
}

// (worked out in 64 bits and kept within the int range: a damaged size or offset near
// its end gives a far-off box, as the placement's double sums do)
void SetCentredBox(HITBOX& box, int w, int h, int picOffX, int picOffY) {
  SetBox(box, SatInt(int64_t{16} - (w >> 1) - picOffX), SatInt(int64_t{16} - (h >> 1) - picOffY), w, h);
}

void ScaleBox(HITBOX& box, int scale) {
  box.nX = SatMul(scale, box.nBaseX);
  box.nY = SatMul(scale, box.nBaseY);
  box.nW = SatMul(scale, box.nBaseW);
  box.nH = SatMul(scale, box.nBaseH);
}

// (summed as doubles: a damaged size or offset near the end of the int range stays a
// far-off box)
void PlaceBoxX(HITBOX& box, double x) {
  const double left = static_cast<double>(TruncToInt(x)) + box.nX, right = left + box.nW - 1;
  if (left != box.dLeft || right != box.dRight) NoteHitShapeChange();
  box.dLeft = left;
  box.dRight = right;
}

void PlaceBoxY(HITBOX& box, double y) {
  const double top = static_cast<double>(TruncToInt(y)) + box.nY, bottom = top + box.nH - 1;
  if (top != box.dTop || bottom != box.dBottom) NoteHitShapeChange();
  box.dTop = top;
  box.dBottom = bottom;
}

}  // namespace charapass
