// What follows the result screen: the carried status of the heroes, the next sub-stage
// of a chain, or the mode the game type goes back to with the stage's records.
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "foundation/request.h"
#include "shell/game.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/end/carry_out.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/pause/menu.h"
#include "stage/replay/replay.h"

namespace {

// Called only after the next sub-stage has loaded, so a failed chain leaves both logs as they are.
void ClearReplayLogs() {
  ClearReplayLog(g_Replay);
  ClearReplayLog(g_PrevReplay);
}

// The carried status of every hero, when the stage carries it out.
void StoreCarriedStatus(int timeLimit) {
  cProgressData& p = g_Progress;
  for (int i = 0; i < static_cast<int>(g_Heroes.size()); ++i) {
    const cCharaBase* hero = g_Heroes[i];
    // An empty entry is skipped but keeps its index, so the other heroes' status stays under their
    // own numbers.
    if (!hero) continue;
    const CARRIEDEFFECT e = RunningCharaEffect(*hero);
    p.StoreCarryOver(i, hero->m_Data, hero->m_nHP, hero->m_nSP, e.nRow, e.nMode, e.nRepeat, timeLimit, p.m_nLives,
                     *MusicRowTarget());
  }
}

// The cleared flag of the world-map point the stage was entered from.
int32_t* CurrentPointFlag(cProgressData& p) {
  // Null when there is no link or its flag number lies outside the switches; the caller then marks
  // nothing.
  if (!p.m_pLink) return nullptr;
  const int i = p.m_pLink->m_nClearFlag;
  if (i < 0 || i >= static_cast<int>(p.m_MapSwitches.size())) return nullptr;
  return &p.m_MapSwitches[i];
}

// The flag and the result are recorded whatever the after-clear action is. Without a link the
// action is none, which leads to the world map.
int StoryStageCleared(cProgressData& p, int keptNumber) {
  if (int32_t* flag = CurrentPointFlag(p)) *flag = 1;
  p.AddStageResult(p.m_strStageKey, p.m_strPlayKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB, p.m_nGameScore);
  const int action = p.m_pLink ? p.m_pLink->m_nAfterClear : kAfterClearNone;
  if (action == kAfterClearTitle) {
    g_Cursor.Current().nRow = g_Game.m_nGameType;
    return GAMEMODE_TITLE;
  }
  if (action == kAfterClearNextRound) p.StartNextRound();
  p.m_nSubStage = keptNumber;
  return GAMEMODE_WORLDMAP;
}

int ChallengeStageCleared(cProgressData& p, int keptNumber) {
  const int index = p.m_nStageNo;
  // Stage numbers start at 1, records at 0.
  cIntPair& record = p.m_ChallengeRecords.At(index - 1);
  record.m_bCleared = 1;
  // Only the improvement is added, so the total follows the best scores: a best of 500 beaten by
  // 800 adds 300, and a later 700 adds nothing.
  if (p.m_nGameScore > record.m_nBest) {
    p.m_nResultTotal += p.m_nGameScore - record.m_nBest;
    record.m_nBest = p.m_nGameScore;
  }
  // Clearing the furthest open stage opens the next, up to the stage count: with 3 open, clearing
  // 3 opens 4, while clearing 2 changes nothing.
  if (p.m_nChallengeOpen <= index) p.m_nChallengeOpen = std::min(index + 1, g_SystemData.m_nChallengeCount);
  // A failed save is logged with the file's name; the game goes on.
  p.SaveChallenge();
  p.m_nSubStage = keptNumber;
  return GAMEMODE_STAGESELECT;
}

}  // namespace

// Returns 1 with the file in out, or 0 with out empty when no sub-stage follows or no file is
// found.
int cModeStage::GetNextStageFile(std::string& out, int n) {
  out.clear();
  const cProgressData& p = g_Progress;
  if (!p.m_bSubStage || m_nNextSubStage == 0) return 0;
  const char* ext = FileKindTable[kFileKindStage];
  std::string name;
  // A set name loses its last character before the extension is added; the test for empty keeps
  // size() - 1 from wrapping.
  if (!m_NextStageName.empty()) {
    name = m_NextStageName.substr(0, m_NextStageName.size() - 1) + "." + ext;
  } else {
    const std::string& base = p.m_strStageKey;
    // Without a set name, the stage key less its last character takes the number: "abcX" with n =
    // 2 gives "abc-2" and the extension.
    name = base.substr(0, base.empty() ? 0 : base.size() - 1) + "-" + std::to_string(n) + "." + ext;
  }
  if (!FindNumberedFile(out, name, ext)) {
    out.clear();
    return 0;
  }
  return 1;
}

int cModeStage::ChainSubStage() {
  cProgressData& p = g_Progress;
  if (!p.m_bSubStage || m_nNextSubStage == 0) return 0;
  // Stays changed even if finding or loading the file fails, which is why NextStage saves the old
  // number beforehand.
  p.m_nSubStage = m_nNextSubStage;
  std::string next;
  if (!GetNextStageFile(next, m_nNextSubStage) || !LoadStageFile(next.c_str(), 0, &g_StageSettings)) return 0;
  ClearReplayLogs();
  return 1;
}

int cModeStage::NextStage() {
  cProgressData& p = g_Progress;
  // Stored before ChainSubStage can load another stage file.
  if (g_PlayStage.m_bCarryStatus) StoreCarriedStatus(m_nTimeLimit);
  const int kept = p.m_nSubStage;
  switch (g_Game.m_nGameType) {
    case GAMETYPE_NEW_STORY:
    case GAMETYPE_CONTINUE:
      // A failed chain is no error: the stage then counts as the last of its chain and is recorded
      // as cleared.
      if (ChainSubStage()) return GAMEMODE_STAGE;
      return StoryStageCleared(p, kept);
    case GAMETYPE_CHALLENGE:
      if (ChainSubStage()) return GAMEMODE_STAGE;
      return ChallengeStageCleared(p, kept);
    case GAMETYPE_FREE_STAGE:
      // Chains only when the play did not start as a free stage; if no sub-stage follows, it
      // returns to the title.
      if (p.m_bSubStage && !g_bFreeStageStart) {
        if (ChainSubStage()) return GAMEMODE_STAGE;
        p.m_nSubStage = kept;
        return GAMEMODE_TITLE;
      }
      // The fade-out starts the same stage file again.
      p.m_bStartPos = 0;
      return GAMEMODE_STAGE;
    case GAMETYPE_REPLAY:
      // A replay never chains; it rewinds and plays the stage again.
      p.RewindStage(1, g_Game.m_nGameKind, g_bFreeStageStart);
      return GAMEMODE_STAGE;
    default:
      return GAMEMODE_STAGESELECT;
  }
}
