// A stage in play for the status and code tests: the acting character A (computer
// side, HP and SP 10 of 10, target slots empty), the hero H (first hero, HP 10 of 10),
// 1001 common variables, 1000 stage variables, lives 3, stage score 0, no time limit,
// the game thread's generator seeded with 1, a main log in a fresh folder, a main
// window that records its close requests and headless message boxes.
#pragma once
#include <string>
#include <vector>

#include "data/save/progress_data.h"
#include "flow/dispatch/arrange.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_progress.h"
#include "stage/stage_support.h"
#include "support/test_support.h"

namespace statustest {

class StatusStage {
 public:
  StatusStage() {
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
    OpenLog("Report_Game.txt");
    m_savedProgress = g_Progress;
    g_Progress.m_nLives = 3;
    g_Progress.m_nStageScore = 0;
    m_common.assign(1001, 0);
    g_pFlowCommonVars = &m_common;
    cModeStage& mode = m_world.m_mode;
    mode.m_StageVars.assign(1000, 0);
    mode.m_nTimeLimit = 999;
    g_PlayStage.m_bTimeLimit = 0;
    for (cCharaBase* c : {static_cast<cCharaBase*>(&m_actor), static_cast<cCharaBase*>(&m_hero)}) {
      c->m_Data.m_nMaxHP = c->m_Data.m_nMaxSP = 10;
      c->m_nHP = c->m_nSP = 10;
    }
    m_hero.InitState(&m_actor.m_Data, 0, 0, 0);
    m_hero.m_nObjKind = OBJKIND_PLAYER;
    g_Heroes.assign(1, &m_hero);
    SeedRandom(1);
    m_window.Take();
  }
  ~StatusStage() {
    g_pFlowCommonVars = nullptr;
    g_Progress = m_savedProgress;
    plat::TakeMessageBoxLog();
    plat::ForceHeadless(-1);
  }
  StatusStage(const StatusStage&) = delete;
  StatusStage& operator=(const StatusStage&) = delete;

  cModeStage& Mode() { return m_world.m_mode; }
  // The texts of the boxes shown since the last call, in code page 932.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRecord& box : plat::TakeMessageBoxLog()) texts.push_back(box.text);
    return texts;
  }
  // The main log so far, and the close requests posted since the last call.
  std::string Log() { return testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }
  int Closes() { return m_window.CountCloses(); }

  testing_support::ScopedTempDir m_dir;
  testing_support::RecordingMainWindow m_window;
  stagetest::StageWorld m_world;
  stagetest::PlainChara m_actor;
  cHero m_hero;
  cSafeVector<int32_t> m_common;

 private:
  cProgressData m_savedProgress;
};

// A box text as the headless box records it (UTF-8) from a code page 932 literal.
inline std::string BoxText(const char* sjis) { return plat::SjisToUtf8(sjis); }

}  // namespace statustest
