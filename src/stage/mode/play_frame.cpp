// The play step: one frame of stage play, its input, its clocks and the simulation in
// N sub-steps.  The order of everything here is what replays rely on: the same input
// must give the same play, random draws included.
#include <climits>

#include "data/project/stage_data.h"
#include "foundation/frame_timing.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "flow/items/item_cmds.h"
#include "foundation/request.h"
#include "platform/input/keyboard.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/set_stage.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_request.h"
#include "stage/shot/formation.h"

namespace {

constexpr int kMaxPlayTime = 599999;  // 99:59.99
constexpr int kSoundPause = 4;
constexpr int kSoundHeroKilled = 8;
constexpr int kSoundCharaKilled = 9;

// What a step of the sub-step tells the frame: go on, the stage ends, the hero dies,
// or the frame ends with nothing more to do (the step handled the end itself).
enum eSubResult : int { SUB_GO_ON = STEP_GO_ON, SUB_STAGE_END = STEP_STAGE_END, SUB_HERO_DIES = STEP_HERO_DIES, SUB_END };

bool IsBlockChara(const cCharaBase& c) { return c.m_Data.m_cBlockChara != 0; }
bool IsActing(const cCharaBase& c) { return static_cast<const cChara&>(c).m_bActNow != 0; }
bool SqueezedX(const cCharaBase& c) { return c.m_Contact[CONTACT_LEFT] && c.m_Contact[CONTACT_RIGHT]; }
bool SqueezedY(const cCharaBase& c) { return c.m_Contact[CONTACT_TOP] && c.m_Contact[CONTACT_BOTTOM]; }

void DecayForcedSpeeds(cCharaBase& c) {
  c.DecayForcedSpeedX();
  c.DecayForcedSpeedY();
}

// The hero's death found by one of the labelled tests.
eSubResult HeroDiesAt(const char* label) {
  Trace(label);
  return SUB_HERO_DIES;
}

class cSubStep {
 public:
  cSubStep(cModeStage& mode, cHero& hero) : m(mode), hero(hero) {}

  eSubResult Run(int k);

 private:
  bool HeroDying() const { return hero.m_bRemoved != 0; }
  void LifeTimers();
  void Bookkeeping();
  eSubResult BlockCharas();
  eSubResult Hero();
  eSubResult OtherCharas();
  eSubResult KilledByFlows(std::list<cCharaBase*>::iterator& it);
  eSubResult Killed(std::list<cCharaBase*>::iterator& it);
  struct Moved {
    bool dead = false, remove = false;
  };
  Moved MoveAndHitBlocks(cCharaBase& c);
  eSubResult Settle(std::list<cCharaBase*>::iterator& it, const Moved& moved);
  void Shots(int k);
  void OutOfArea();
  eSubResult SqueezeTest(const char* label);

  cModeStage& m;
  cHero& hero;
};

eSubResult cSubStep::Run(int k) {
  m.m_nSubStep = k;
  m.m_nSubStepTotal += 1;
  m.UpdateActivity();
  if (!HeroDying()) LifeTimers();
  Bookkeeping();
  m.m_ScrollX.Update();
  m.m_ScrollY.Update();
  if (!HeroDying()) {
    if (eSubResult r = BlockCharas()) return r;
    if (eSubResult r = Hero()) return r;
    if (eSubResult r = OtherCharas()) return r;
  }
  Shots(k);
  if (HeroDying()) return SUB_GO_ON;
  if (k == 1) OutOfArea();
  if (int r = m.TakeBlockItem(hero)) return static_cast<eSubResult>(r);
  if (int r = m.HitGroups()) return static_cast<eSubResult>(r);
  if (int r = m.PickUpItems(hero)) return static_cast<eSubResult>(r);
  return SUB_GO_ON;
}

void cSubStep::LifeTimers() {
  const cModeStage::cWalk walk(m);
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cCharaBase& c = **it;
    if (c.m_nLife != INT_MAX && !c.m_bRemoved && --c.m_nLife < 0) {
      it = m.EraseChara(it);
    } else {
      ++it;
    }
  }
  // Placed items live until they are taken or go: only the summoned ones have a life.
  for (auto it = g_ItemStore.SummonedItems(); it != g_Items.end();) {
    if (it->m_nLife != INT_MAX && --it->m_nLife < 0) {
      it = g_Items.erase(it);
    } else {
      ++it;
    }
  }
}

void cSubStep::Bookkeeping() {
  for (cCharaBase* c : g_Charas) {
    c->StepNoDamage();
    c->ClearBlockContacts();
    c->SavePos();
  }
  hero.StepNoDamage();
  hero.ClearBlockContacts();
  hero.SavePos();
  hero.KeepPrevFacing();
  hero.KeepPrevBlock();
}

// A character whose flows report its death: the end of the stage takes it off at once,
// otherwise the settings choose between its death display (with sound) and removal.
eSubResult cSubStep::KilledByFlows(std::list<cCharaBase*>::iterator& it) {
  cCharaBase& c = **it;
  const int r = m.OnCharaKilled(c);
  if (SettingShowsCharaDeaths() && r != STEP_STAGE_END) {
    RequestSound(kSoundCharaKilled);
    ++it;
  } else {
    it = m.EraseChara(it);
  }
  return r ? SUB_END : SUB_GO_ON;
}

// A character killed by its movement: sound, then the kill; it stays dying unless
// the kill ended the stage.
eSubResult cSubStep::Killed(std::list<cCharaBase*>::iterator& it) {
  RequestSound(kSoundCharaKilled);
  const int r = m.OnCharaKilled(**it);
  if (r == STEP_STAGE_END) {
    it = m.EraseChara(it);
    return SUB_END;
  }
  if (r != 0) return SUB_END;
  ++it;
  return SUB_GO_ON;
}

// A character's motion of the sub-step: x, the blocks along x, gravity, y, the blocks
// along y.
cSubStep::Moved cSubStep::MoveAndHitBlocks(cCharaBase& c) {
  Moved moved;
  if (c.MoveX() == 4) moved.remove = true;
  if (m.HitBlocksX(c) == 2) moved.dead = true;
  c.Fall();
  const int y = c.MoveY();
  if (y == 7) moved.dead = true;
  if (y == 8) moved.remove = true;
  if (m.HitBlocksY(c) == 2) moved.dead = true;
  return moved;
}

// After the motion: killed, removed, or its forced speeds decay.  SUB_END ends the
// frame; it otherwise points past the character.
eSubResult cSubStep::Settle(std::list<cCharaBase*>::iterator& it, const Moved& moved) {
  if (moved.dead) return Killed(it);
  if (moved.remove) {
    it = m.EraseChara(it);
    return SUB_GO_ON;
  }
  DecayForcedSpeeds(**it);
  ++it;
  return SUB_GO_ON;
}

eSubResult cSubStep::BlockCharas() {
  const cModeStage::cWalk walk(m);
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cCharaBase& c = **it;
    if (!IsBlockChara(c) || c.m_bRemoved || !c.m_bActive || !IsActing(c)) {
      ++it;
      continue;
    }
    c.RaiseTrigger(0);
    if (c.Update(0)) {
      if (KilledByFlows(it)) return SUB_END;
      continue;
    }
    if (m.m_bCheckHitPoints && m.CheckHitPoints()) return SUB_END;
    // The check may have taken it off the stage (a death flow it ran vanished it).
    if (c.m_bOffStage) {
      ++it;
      continue;
    }
    Moved moved = MoveAndHitBlocks(c);
    if (Settle(it, moved)) return SUB_END;
  }
  return SUB_GO_ON;
}

eSubResult cSubStep::SqueezeTest(const char* label) {
  if (!(SqueezedX(hero) || SqueezedY(hero)) || hero.m_nMoveTypeWait != 0) return SUB_GO_ON;
  TraceF("Player[P1].LRUD = %d,%d,%d,%d", hero.m_Contact[CONTACT_LEFT], hero.m_Contact[CONTACT_RIGHT],
         hero.m_Contact[CONTACT_TOP], hero.m_Contact[CONTACT_BOTTOM]);
  hero.RestorePos();
  return HeroDiesAt(label);
}

eSubResult cSubStep::Hero() {
  hero.RaiseTrigger(0);
  if (hero.Update(0)) return SUB_HERO_DIES;
  if (m.m_nEndRequest == 1) return SUB_STAGE_END;
  if (m.m_nEndRequest == 2) return SUB_HERO_DIES;
  if (m.m_bCheckHitPoints && m.CheckHitPoints()) return SUB_END;
  if (int r = m.ApplyBlockEffect(hero)) return static_cast<eSubResult>(r);
  if (hero.m_bOnChara) m.RideCarrier(hero);

  hero.MoveX();
  m.PushByScreenX(hero);
  if (m.HitBlocksX(hero) == 2) return HeroDiesAt("Dead 1");
  m.PushByScreenX(hero);

  hero.Fall();
  if (hero.MoveY() == 7) return HeroDiesAt("Dead 2");
  if (m.PushByScreenY(hero) == 2) return HeroDiesAt("Dead 3");
  if (m.HitBlocksY(hero) == 2) return HeroDiesAt("Dead 4");
  if (m.PushByScreenY(hero) == 2) return HeroDiesAt("Dead 5");

  if (eSubResult r = SqueezeTest("Dead SP")) return r;
  const bool unpinned = hero.m_nMoveTypeWait == 0;
  if (m.HitSolidCharas(hero) == 2 && !hero.m_bRemoved && unpinned) return HeroDiesAt("Dead 6");
  if (hero.m_Contact[CONTACT_LEFT] || hero.m_Contact[CONTACT_RIGHT]) {
    if (m.HitBlocksXBoth(hero) == 2 && !hero.m_bRemoved && unpinned) return HeroDiesAt("Dead 7");
  }
  if (hero.m_Contact[CONTACT_TOP] || hero.m_Contact[CONTACT_BOTTOM]) {
    if (m.HitBlocksYBoth(hero) == 2 && !hero.m_bRemoved && unpinned) return HeroDiesAt("Dead 8");
  }
  if (eSubResult r = SqueezeTest("Dead 9")) return r;
  DecayForcedSpeeds(hero);
  return SUB_GO_ON;
}

eSubResult cSubStep::OtherCharas() {
  const cModeStage::cWalk walk(m);
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cCharaBase& c = **it;
    if (IsBlockChara(c) || c.m_bRemoved || !c.m_bActive || !IsActing(c)) {
      ++it;
      continue;
    }
    c.RaiseTrigger(0);
    if (c.Update(0)) {
      if (c.m_bVanished) {
        it = m.EraseChara(it);
      } else if (KilledByFlows(it)) {
        return SUB_END;
      }
      continue;
    }
    if (m.m_bCheckHitPoints && m.CheckHitPoints()) return SUB_END;
    if (c.m_bOffStage) {
      ++it;
      continue;
    }
    if (c.m_bOnChara) m.RideCarrier(c);
    Moved moved = MoveAndHitBlocks(c);
    if (m.HitSolidCharas(c) == 2) moved.dead = true;
    m.HitBlocksXBoth(c);
    m.HitBlocksYBoth(c);
    if (SqueezedX(c) || SqueezedY(c)) moved.dead = true;
    if (Settle(it, moved)) return SUB_END;
  }
  return SUB_GO_ON;
}

void cSubStep::Shots(int k) {
  const cStageData& stage = g_PlayStage;
  for (auto it = m.m_Shots.begin(); it != m.m_Shots.end();) {
    cShot& shot = *it;
    bool remove = shot.Update() != 0;
    if (!remove) {
      shot.ApplyGravity();
      shot.MoveY();
      shot.MoveX();
      if (k == 1 && shot.m_bShot) {
        const int area = shot.m_nObjKind == 0 ? AREA_HERO_SHOTS : AREA_OTHER_SHOTS;
        remove = shot.IsOutOfArea(stage.m_Areas[area]);
      }
      if (!remove) remove = shot.HitBlocks() != 0;
    }
    if (!remove) {
      ++it;
      continue;
    }
    it = RemoveShot(m.m_Shots, it);
  }
}

void cSubStep::OutOfArea() {
  const cStageData& stage = g_PlayStage;
  if (m.m_bRemoveCharas || m.m_bRemoveBlockCharas) {
    const cModeStage::cWalk walk(m);
    for (auto it = g_Charas.begin(); it != g_Charas.end();) {
      cCharaBase& c = **it;
      const bool block = IsBlockChara(c);
      const bool on = block ? m.m_bRemoveBlockCharas : m.m_bRemoveCharas;
      const int area = block ? AREA_BLOCK_CHARAS : AREA_CHARAS;
      if (on && !c.m_bRemoved && c.m_bActive && c.IsOutOfArea(stage.m_Areas[area])) {
        it = m.EraseChara(it);
      } else {
        ++it;
      }
    }
  }
  if (m.m_bRemoveItems) {
    g_ItemStore.RemoveOutOfArea(stage.m_Areas[AREA_ITEMS]);
    // Items on the screen at the activity pass stay: all placed ones, or those of the
    // runs of settled items.
    auto it = g_ItemStore.PlacedAllShown() ? g_ItemStore.SummonedItems() : g_Items.begin();
    const std::vector<cItemStore::cRun>& runs = g_ItemStore.Runs();
    size_t nextRun = 0;
    while (it != g_Items.end()) {
      if (nextRun < runs.size() && it == runs[nextRun].first) {
        it = std::next(runs[nextRun++].last);
        continue;
      }
      if (it->IsOutOfArea(stage.m_Areas[AREA_ITEMS])) {
        g_ItemStore.NoteRemoved(it->m_nKey);
        it = g_Items.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace

bool InReplayPlayback() { return g_Game.m_nGameType == GAMETYPE_REPLAY; }
void ClearGameMusicValue() { g_Game.m_nCurMusic = 0; }
void SetGameFps(int fps) { g_Game.m_nFps = fps; }

void cModeStage::CheckPauseKey() {
  if (!(GetAsyncKeyState(VK_SPACE) & 0x8000)) return;
  RequestSound(kSoundPause);
  m_nSavedState = m_nState;
  m_nSavedSubState = m_nSubState;
  m_nSubState = 0;
  m_nState = STAGE_PAUSE;
}

void cModeStage::CountPlayTime() {
  if (m_nPlayTime >= kMaxPlayTime) return;
  m_nPlayFrames += 1;
  m_nPlayTime = m_nPlayFrames * 100 / 60;
  if (m_nPlayTime > kMaxPlayTime) m_nPlayTime = kMaxPlayTime;
}

int cModeStage::CountTimeLimit(int delta) {
  // The flag is tested first: a stopped clock leaves the shared counter alone.
  if (m_bTimeStopped || !SkipCount(1, 60)) return 0;
  m_nTimeLimit += delta;
  if (m_nTimeLimit > 999) {
    m_nTimeLimit = 999;
  } else if (m_nTimeLimit <= 0) {
    m_nTimeLimit = 0;
    return 1;
  }
  return 0;
}

void cModeStage::HeroDies() {
  cHero* hero = FirstHero();
  RequestSound(kSoundHeroKilled);
  if (hero && hero->Die()) StageEnds();
}

void cModeStage::StageEnds() {
  if (m_bSettingUp) {
    // Served by the first play frame: the stage ends once, with its totals counted once.
    m_nEndRequest = 1;
    return;
  }
  EndStage();
  m_nState = STAGE_RESULT;
}

void cModeStage::Play() {
  if (m_bQuit) {
    PostMessage(g_hWndMain.load(), WM_CLOSE, 0, 0);
    return;
  }
  CheckPauseKey();
  if (m_nState == STAGE_PAUSE) return;
  const bool playback = InReplayPlayback();
  if (CheckReplaySaveKeys(playback)) return;
  m_nFrame += 1;
  StartItemListStep();
  StartSummonStep();

  cHero* hero = FirstHero();
  if (!hero) return;
  cInput& input = g_Inputs.At(0);
  if (playback) {
    input.ClearDirection();
    input.ClearButtons();
    if (g_Replay.ReadNext(input)) {
      g_Progress.RewindStage(1, g_Game.m_nGameKind, g_bFreeStageStart);
      SetStage(1, 1);
      m_nState = STAGE_READY;
      return;
    }
    input.m_nDirNum = GetDirection(input.m_wDir);
    input.RecordHistory();
    input.UpdateEdgeLists();
  } else {
    if (hero->m_bDropDirKeys) input.ClearDirection();
    if (hero->m_bDropButtons) input.ClearButtons();
    if (input.m_wButtons == 0)
      m_bButtonLock = 0;
    else if (m_bButtonLock)
      input.ClearButtons();
    input.RecordHistory();
    input.UpdateEdgeLists();
    if (SettingKeepsReplays()) g_Replay.Append(input);
  }

  CountPlayTime();
  if (CountTimeLimit(-1) && !hero->m_bRemoved) {
    RequestSound(kSoundHeroKilled);
    if (hero->Die()) StageEnds();
    return;
  }

  hero->ResetTriggerMarks();
  for (cCharaBase* c : g_Charas)
    if (!c->m_bRemoved) c->ResetTriggerMarks();
  // A screen hold lasts the frame it was set in.
  hero->m_bHoldScreenX = hero->m_bHoldScreenY = 0;
  for (cCharaBase* c : g_Charas) c->m_bHoldScreenX = c->m_bHoldScreenY = 0;

  cSubStep step(*this, *hero);
  eSubResult result = SUB_GO_ON;
  for (int k = 1; k <= g_PlayStage.m_nSubSteps && result == SUB_GO_ON; ++k) result = step.Run(k);
  if (result == SUB_STAGE_END) StageEnds();
  if (result == SUB_HERO_DIES) HeroDies();
  m_nSubStep = 0;
  // A frame that ended early keeps the previous picture.
  if (result == SUB_GO_ON) DrawStage(1, 0, 1, 1);
}
