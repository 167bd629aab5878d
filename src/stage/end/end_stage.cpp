// The end of a stage: its sound, the totals of the play-through, the extra lives the
// total earned (each with its notice in the pause loop) and the ranking places reached;
// and the deaths and scores of characters that lead there.
#include <algorithm>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "stage/chara/hero.h"
#include "stage/end/ranking_hooks.h"
#include "stage/pause/wait_helpers.h"
#include "stage/object/object_calls.h"
#include "stage/activity/give_item_hook.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/pause_wait.h"

namespace {

constexpr int kSoundStageEnd = 14;
constexpr int kSoundExtraLife = 15;
constexpr int kSoundHeroKilled = 8;
constexpr int kMaxLives = 99;
constexpr int kMaxScore = 999999;
constexpr int kRankGenres = 5;
constexpr int kExtraLifeFrames = 30;

// A list flag that the list may not hold reads as off.
template <class List>
bool FlagOn(const List& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) && list[i] != 0;
}

// The extra-life chip rising over the hero, counting down while the game waits.
void SetupExtraLifePopup(cMessage& popup, int heroKey) {
  popup.Setup(3, nullptr, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 2, kExtraLifeFrames, 1, heroKey, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

void cModeStage::EndStage() {
  RequestSound(kSoundStageEnd);
  AddStageTotals();
  m_bRankingEntered = 0;
  m_bNewRankEntry = 0;
  m_RankPositions.assign(kRankGenres, -1);
  const bool evaluate = g_bFreeStageStart || (g_Game.m_bRanking && IsLastStage(m_nNextSubStage));
  if (!evaluate) return;
  const cProgressData& p = g_Progress;
  m_RankValues.assign({p.m_nGameScore, p.m_nTotalTime, p.m_nTotalClearTime, p.m_nTotalHP, p.m_nTotalSP});
  if (g_bFromEditTool) return;
  const int kind = g_Game.m_nGameKind;
  const cSafeVector<cRankingSetting>& settings = g_SystemData.m_Rankings;
  if (kind < 0 || kind >= static_cast<int>(settings.size())) return;
  for (int i = 0; i < kRankGenres; ++i) {
    if (!FlagOn(settings[kind].m_Genres, i) || !FlagOn(g_PlayStage.m_RankGenres, i)) continue;
    m_RankPositions[i] = FindRankingPlace(i, m_RankValues[i]);
    if (m_RankPositions[i] != -1) m_bNewRankEntry = 1;
  }
}

void cModeStage::AddStageTotals() {
  cProgressData& p = g_Progress;
  const int oldTotal = p.m_nGameScore;
  p.m_nGameScore += p.m_nStageScore;
  if (!m_bTimeStopped) p.m_nTotalTime += m_nTimeLimit;
  p.m_nTotalClearTime += m_nPlayTime;
  if (const cHero* hero = FirstHero()) {
    p.m_nTotalHP += hero->m_nHP;
    p.m_nTotalSP += hero->m_nSP;
  }
  GrantExtraLives(oldTotal, p.m_nGameScore);
}

void cModeStage::GrantExtraLives(int oldTotal, int newTotal) {
  cProgressData& p = g_Progress;
  const int step = g_SystemData.m_nLifeScoreStep;
  if (p.m_nLives == kUnlimitedLives || !g_SystemData.m_bLifeByScore || step == 0) return;
  const int n = newTotal / step - oldTotal / step;
  for (int i = 0; i < n; ++i) {
    // No notice for a life past the cap: none is given.
    if (p.m_nLives >= kMaxLives) return;
    p.m_nLives = std::min(p.m_nLives + 1, kMaxLives);
    RequestSound(kSoundExtraLife);
    const cHero* hero = FirstHero();
    m_Messages.emplace_back();
    cMessage* popup = &m_Messages.back();
    SetupExtraLifePopup(*popup, hero ? hero->m_nKey : 0);
    m_PauseWait.Set(PAUSEWAIT_EXTRA_LIFE, 0, kExtraLifeFrames, 0);
    WaitInPauseLoop(*this, true);
    // The drawing of the wait may have taken the finished popup off already.
    auto it = std::find_if(m_Messages.begin(), m_Messages.end(), [&](const cMessage& m) { return &m == popup; });
    if (it != m_Messages.end()) m_Messages.erase(it);
    if (m_bQuit) {
      PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
      return;
    }
    WaitWhileInactive(*this);
  }
}

int cModeStage::OnCharaKilled(cCharaBase& chara) {
  const int r = KillChara(chara);
  if (r == STEP_STAGE_END) StageEnds();
  if (r == STEP_HERO_DIES) {
    RequestSound(kSoundHeroKilled);
    if (chara.Die()) StageEnds();
  }
  return r;
}

void AddPlayerScore(int points) {
  int& score = g_Progress.m_nStageScore;
  score = static_cast<int>(std::clamp<long long>(static_cast<long long>(score) + points, 0, kMaxScore));
}

int GiveItemToHero(cItem& item) {
  cHero* hero = FirstHero();
  return hero ? GiveItem(item, *hero) : 0;
}
