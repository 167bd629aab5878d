// Feeds arbitrary bytes to the code language as one statement, run for a character on
// a small stage built in code (a hero, a target, common and stage variables).  Nothing
// may crash or hang, the variable lists keep their sizes, every number the language
// can store stays within its range, and what the language cannot reach stays as it was.
#include <cstdint>
#include <string>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/save/progress_data.h"
#include "flow/code/code_lang.h"
#include "flow/dispatch/arrange.h"
#include "foundation/log.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

namespace {

cModeStage* g_mode = nullptr;
cHero* g_hero = nullptr;
cCharaBase* g_actor = nullptr;
cCharaBase* g_target = nullptr;
// g_pFlowCommonVars holds the address of this vector, so Reset refills it in place and the object
// itself must live as long as the process.
cSafeVector<int32_t> g_common;

// Boxes are counted, not shown.
int g_boxes = 0;
// Returns IDOK at once, so a statement that raises a box goes on without waiting for a user.
int CountBox(const char*, const char*, UINT) {
  ++g_boxes;
  return IDOK;
}

// The number n fills the nine variables and also shifts the position, so CharaInRange can
// recognise an unmoved character when given the same n: 3 puts it at 103, 203.
void SetChara(cCharaBase& c, int objKind, int n) {
  c.m_nObjKind = objKind;
  c.m_Vars.assign(9, n);
  cCharaData& d = c.m_Data;
  d.m_nMaxHP = d.m_nMaxSP = 50;
  c.m_nHP = c.m_nSP = 30;
  d.m_cId = 5;
  d.m_cZ = 2;
  d.m_sMark = 7;
  d.m_cSight = 3;
  // Sight in dots is sight times 16, here 3 * 16 = 48; the test checks that the hero still keeps
  // this relation after the statement.
  c.m_nSightPx = 48;
  d.m_nPower = 100;
  d.m_cImpact = -4;
  d.m_nDefence = 10;
  d.m_cImpactResist = 2;
  d.m_sStop = 50;
  d.m_nScore = 300;
  c.m_dX = 100 + n;
  c.m_dY = 200 + n;
}

// The objects live through all inputs, so a field that the checks compare with a fixed value has
// to be set again here before each run.
void Reset() {
  g_common.assign(1001, 0);
  // Every seventh variable gets a value of its own, from -1500 at index 0 to 994 * 3 - 1500 = 1482
  // at index 994; the others stay 0.
  for (int i = 0; i < 1001; i += 7) g_common[static_cast<size_t>(i)] = i * 3 - 1500;
  g_mode->m_StageVars.assign(1000, 0);
  g_mode->m_StageVars[5] = -42;
  g_mode->m_nTimeLimit = 120;
  g_mode->m_bCheckHitPoints = 0;
  g_mode->m_nEndRequest = 0;
  g_PlayStage.m_nAutoScrollX = 10;
  g_PlayStage.m_nAutoScrollY = 0;
  g_Progress.m_nLives = 3;
  g_Progress.m_nStageScore = 1000;
  g_Progress.m_nGameScore = 77;
  SetChara(*g_actor, OBJKIND_COMPUTER, 1);
  SetChara(*g_hero, OBJKIND_PLAYER, 2);
  SetChara(*g_target, OBJKIND_COMPUTER, 3);
  // Slots 0 and 2 are filled and the rest stay null, so statements can meet both a present and a
  // missing target.
  g_actor->m_Targets.assign(kTargetSlots, nullptr);
  g_actor->m_Targets[0] = g_hero;
  g_actor->m_Targets[2] = g_target;
}

bool In(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

bool CharaInRange(const cCharaBase& c, int n) {
  const cCharaData& d = c.m_Data;
  if (c.m_Vars.size() != 9) return false;
  for (int v : c.m_Vars)
    if (!In(v, -999999, 999999)) return false;
  // Each value is held to its own limits and not to its partner: 500 hit points with a maximum of
  // 50 pass.
  return In(c.m_nHP, 0, 999999) && In(c.m_nSP, 0, 999999) && In(d.m_nMaxHP, 1, 999999) && In(d.m_nMaxSP, 1, 999999) &&
         In(d.m_cId, 0, 99) && In(d.m_cZ, 0, 7) && In(d.m_sMark, 0, 119) && In(d.m_cSight, 0, 40) &&
         In(d.m_nPower, -999999, 999999) && In(d.m_cImpact, -20, 20) && In(d.m_nDefence, 0, 999999) &&
         In(d.m_cImpactResist, 0, 20) && In(d.m_sStop, 0, 200) && In(d.m_nScore, -999999, 999999) &&
         c.m_dX == 100 + n && c.m_dY == 200 + n;
}

bool VarsInRange(const cSafeVector<int32_t>& vars, size_t size) {
  if (vars.size() != size) return false;
  for (int32_t v : vars)
    if (!In(v, -999999, 999999)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMesBoxHooks([] { return true; }, CountBox);
  if (g_Database.m_AnimeSet.empty()) {
    g_Database.m_AnimeSet.emplace_back();
    g_Database.m_AnimeSet.back().SetDefault();
  }
  g_PlayStage.SetHitLevel(11);
  g_mode = new cModeStage();
  g_pModeStage = g_mode;
  g_hero = new cHero();
  g_actor = new cHero();
  g_target = new cHero();
  // The cast gives the braced list a single element type; with cHero* and cCharaBase* mixed, the
  // loop would not compile.
  for (cCharaBase* c : {static_cast<cCharaBase*>(g_hero), g_actor, g_target}) c->InitState(nullptr, 0, 0, 0);
  g_Heroes.assign(1, g_hero);
  g_pFlowCommonVars = &g_common;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reset();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int rc = RunCode(text, *g_actor);
  // Results 0 and 1 both go on to the same checks, so the state must hold whichever comes back.
  if (rc != 0 && rc != 1) __builtin_trap();
  if (!VarsInRange(g_common, 1001) || !VarsInRange(g_mode->m_StageVars, 1000)) __builtin_trap();
  if (!CharaInRange(*g_actor, 1) || !CharaInRange(*g_hero, 2) || !CharaInRange(*g_target, 3)) __builtin_trap();
  if (g_hero->m_nSightPx != g_hero->m_Data.m_cSight * 16) __builtin_trap();
  if (!In(g_mode->m_nTimeLimit, 0, 999) || !In(g_PlayStage.m_nAutoScrollX, -480, 480) ||
      !In(g_PlayStage.m_nAutoScrollY, -480, 480) || !In(g_Progress.m_nStageScore, 0, 999999) ||
      !In(g_Progress.m_nLives, 0, 99))
    __builtin_trap();
  // These must equal what Reset and the set-up stored; 77 is not zero, so a cleared score is
  // noticed too.
  if (g_mode->m_nEndRequest != 0 || g_Progress.m_nGameScore != 77 || g_Heroes.size() != 1) __builtin_trap();
  return 0;
}
