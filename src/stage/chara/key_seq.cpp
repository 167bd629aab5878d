// Key sequences: the steps of a flow's key sequence matched, newest first, against the
// per-key press histories of the first hero's input, with the edge detection that lets
// a sequence fire once per entry.
#include "data/flow/flow.h"
#include "data/flow/key_cond.h"
#include "data/project/system_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kKeyRows = KEYPOS_COUNT;
// The oldest run a cursor can reach; ShiftKeyHistory stops there.
constexpr int kLastRun = kEdgeRowLength - 1;

// Directions and buttons live in separate tables; key positions from kDirEdgeRows on are buttons,
// counted from 0 in theirs.
const cEdgeRow& KeyRow(const cInput& input, int key) {
  return key < kDirEdgeRows ? input.m_DirEdges.At(key) : input.m_BtnEdges.At(key - kDirEdgeRows);
}
int RunFrames(const cInput& input, int key, int c) { return KeyRow(input, key).At(c).nFrames; }

int KeyStateOf(const cKeyCond& step, int key) {
  // A key beyond the end of the step's list counts as one the step does not care about.
  return static_cast<size_t>(key) < step.m_Keys.size() ? int{step.m_Keys[static_cast<size_t>(key)]} : int{KEYSTATE_ANY};
}

// Counts of the keys that held and failed; combine says which counts make a match.
bool Combined(int combine, int nTrue, int nFalse) {
  // With two keys holding and one failing, only ANY matches. A step that names no keys matches
  // under ALL and fails under ANY and ONE.
  switch (combine) {
    case KEYCOMBINE_ALL: return nFalse == 0;
    case KEYCOMBINE_ANY: return nTrue >= 1;
    case KEYCOMBINE_ONE: return nTrue == 1;
    default: return false;
  }
}

}  // namespace

// Without key repeat a flow fires only on the change from no match to match: match, match, miss,
// match returns true, false, false, true. m_bKeyHeld remembers the previous result, and a miss
// rearms it. With key repeat the latch is neither read nor written.
bool cCharaBase::CheckKeyConds(cFlowRun& run) {
  if (run.m_KeySteps.empty()) return true;
  const cFlow* flow = run.m_pFlow;
  const int gap = flow ? flow->m_cKeyTolerance : 0;
  if (flow && flow->m_cKeyRepeat) return MatchKeyHistory(run.m_KeySteps, gap);
  if (!MatchKeyHistory(run.m_KeySteps, gap)) {
    run.m_bKeyHeld = 0;
    return false;
  }
  const bool bNew = run.m_bKeyHeld == 0;
  if (!bNew && flow && flow->m_cTrigger == 0 && flow->m_cId != 0) {
    // The sequence is still held: the flows sharing this ID stay held off for the pass.
    cCharaBase* cur = g_pModeStage && g_pModeStage->m_pCurChara ? g_pModeStage->m_pCurChara : this;
    cur->m_IdRunning.At(flow->m_cId) = 1;
    m_IdEnded.At(flow->m_cId) = 1;
    m_bAnyIdEnded = 1;
  }
  run.m_bKeyHeld = 1;
  return bNew;
}

// Input is always that of the first hero, whichever character owns the flow. The cursors walk from
// now into the past, and each older step is looked for just before the newer one began.
bool cCharaBase::MatchKeyHistory(const std::vector<cKeyCond*>& steps, int gap) {
  const cHero* hero = FirstHero();
  if (!hero || !hero->m_pInput || steps.empty()) return false;
  KEYCURSORS cur;
  cur.pInput = hero->m_pInput;
  for (int k = 0; k < kKeyRows; ++k) cur.nRem[k] = RunFrames(*cur.pInput, k, 0);

  const int n = static_cast<int>(steps.size());
  int duration = 0;
  // The newest step must hold right now; the tolerance applies only to the steps before it.
  if (!MatchKeyStep(*steps[static_cast<size_t>(n - 1)], cur, duration)) return false;
  for (int i = n - 2; i >= 0; --i) {
    ShiftKeyHistory(cur, -duration);
    const cKeyCond& step = *steps[static_cast<size_t>(i)];
    if (MatchKeyStep(step, cur, duration)) continue;
    if (gap <= 0) return false;
    bool bFound = false;
    int moved = 0;
    // With a gap of 3 the step is tried 1, 2 and 3 frames further back, stopping at the first
    // match. The cursors stay where it was found, so the next older step is measured from there.
    while (moved < gap && !bFound) {
      ShiftKeyHistory(cur, -1);
      ++moved;
      bFound = MatchKeyStep(step, cur, duration);
    }
    if (bFound) continue;
    // Not within the allowance: one frame later than where the search began, unless
    // the newer step also holds there.
    ShiftKeyHistory(cur, moved);
    // The first shift undoes the search, and this one moves a frame toward the present, letting
    // the older step overlap the newer one by a frame.
    ShiftKeyHistory(cur, 1);
    if (!MatchKeyStep(step, cur, duration)) return false;
    int newerDuration = 0;
    const cKeyCond& newer = *steps[static_cast<size_t>(i + 1)];
    if (!g_SystemData.m_bCompat669 && MatchKeyStep(newer, cur, newerDuration)) return false;
  }
  return true;
}

bool cCharaBase::MatchKeyStep(const cKeyCond& step, const KEYCURSORS& cur, int& duration) {
  const cCharaBase* facer = g_pModeStage && g_pModeStage->m_pCurChara ? g_pModeStage->m_pCurChara : this;
  // Only direction keys are mirrored, and only for a step relative to the facing; buttons keep
  // their positions.
  const bool bMirror = step.m_cFacingRel && facer->m_nDir == 0;
  int nTrue = 0, nFalse = 0, minRem = 0, maxRem = 0, lastRem = 0;
  for (int k = 0; k < kKeyRows; ++k) {
    const int s = KeyStateOf(step, k);
    if (s == KEYSTATE_ANY) continue;
    const int key = bMirror && k < kDirEdgeRows ? MirroredKeyPos(k) : k;
    const int rem = cur.nRem[key];
    if (KeyEntryOk(KeyRow(*cur.pInput, key).At(cur.nRun[key]), rem, step, s)) {
      // The first key that holds sets both extremes, as their starting 0 would otherwise win every
      // minimum.
      minRem = nTrue == 0 || rem < minRem ? rem : minRem;
      maxRem = nTrue == 0 || rem > maxRem ? rem : maxRem;
      lastRem = rem;
      ++nTrue;
    } else {
      ++nFalse;
    }
  }
  // The duration tells the caller how far back to go for the older step. If two keys hold with 3
  // and 8 frames left, ALL gives 3, the time both were down together, and ANY gives 8.
  duration = step.m_cCombine == KEYCOMBINE_ALL ? minRem : step.m_cCombine == KEYCOMBINE_ANY ? maxRem : lastRem;
  return Combined(step.m_cCombine, nTrue, nFalse);
}

bool cCharaBase::KeyEntryOk(const INPUTEDGE& entry, int rem, const cKeyCond& step, int state) {
  if (state == KEYSTATE_PRESSED) {
    if (entry.nState != 1) return false;
    // rem counts the frames from the cursor back to the start of the run, so it is the length of
    // the press as seen at that moment; both limits are inclusive.
    return step.m_cAnyPress ? rem >= 1 : step.m_sMinPress <= rem && rem <= step.m_sMaxPress;
  }
  if (state == KEYSTATE_RELEASED) return entry.nState == 0 && rem >= 1;
  return false;
}

// Negative a moves into the past, positive toward the present. With runs of 5 and 3 frames, newest
// first, and a cursor at the full 5, a = -6 gives -1, then 2 left in the second run. Adding 6
// makes 8, which exceeds 3, and leads back to 5 in the first.
void cCharaBase::ShiftKeyHistory(KEYCURSORS& cur, int a) {
  for (int k = 0; k < kKeyRows; ++k) {
    int& c = cur.nRun[k];
    int& rem = cur.nRem[k];
    rem += a;
    if (a <= 0) {
      while (rem < 0 && c < kLastRun) rem += RunFrames(*cur.pInput, k, ++c);
      // Nothing left means the cursor sits exactly on a boundary, so it takes the older run at
      // full length.
      if (rem == 0 && c < kLastRun) rem = RunFrames(*cur.pInput, k, ++c);
    } else {
      while (c > 0 && rem > RunFrames(*cur.pInput, k, c)) rem -= RunFrames(*cur.pInput, k, c--);
    }
  }
}

// Looks at the newest state alone: press lengths and facing play no part, unlike in MatchKeyStep.
bool cCharaBase::MatchKeyState(const cInput& input, const cKeyCond& step) {
  int nTrue = 0, nFalse = 0;
  for (int k = 0; k < kKeyRows; ++k) {
    const int s = KeyStateOf(step, k);
    if (s == KEYSTATE_ANY) continue;
    const int state = KeyRow(input, k).At(0).nState;
    const bool ok = (s == KEYSTATE_PRESSED && state == 1) || (s == KEYSTATE_RELEASED && state == 0);
    if (ok) {
      ++nTrue;
      // One key is enough for ANY; the other modes need the full counts.
      if (step.m_cCombine == KEYCOMBINE_ANY) break;
    } else {
      ++nFalse;
    }
  }
  return Combined(step.m_cCombine, nTrue, nFalse);
}
