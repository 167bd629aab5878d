// Stage set-up: one stage attempt from the loaded stage record.
#include "stage/mode/set_stage.h"

#include <cmath>
#include <cstring>
#include <new>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "draw/blit/scene.h"
#include "draw/surface/surface.h"
#include "foundation/failed_end.h"
#include "foundation/frame_timing.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/hits/hit_shapes.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"

#include <algorithm>
#include "stage/mode/seed_source.h"
#include "stage/mode/spawn_helpers.h"
#include "stage/object/item_store.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"
#include "stage/solid/solid_list.h"

namespace {

constexpr int kGroupCount = 8;
constexpr int kStageVarCount = 1000;
constexpr int kAppearSwitchCount = 60;
constexpr int8_t kTriggerBeforeStart = 21;

void DestroyChara(cCharaBase* chara) {
  chara->UnlinkRefs();
  delete chara;
}

void ClearCharas() {
  for (cCharaBase* c : g_Charas) DestroyChara(c);
  g_Charas.clear();
  solid::NoteCharasCleared();
}

void ClearHeroes() {
  for (cCharaBase* h : g_Heroes) DestroyChara(h);
  g_Heroes.clear();
}

void RequestStageMusic(int newAttempt) {
  const cStageData& stage = g_PlayStage;
  const int current = *MusicRowTarget();
  bool request;
  if (newAttempt)
    request = !(stage.m_bKeepMusic && current == stage.m_nMusicRow && stage.m_nMusicRow != 0);
  else
    request = current != stage.m_nMusicRow;
  if (request) RequestBgm(stage.m_nMusicRow, stage.m_bMusicLoop);
}

bool AnyAreaSide(const cStageSwitch& area) { return area.m_bLeft || area.m_bRight || area.m_bTop || area.m_bBottom; }

}  // namespace

void ClearStageCharacters() {
  ClearCharas();
  ClearHeroes();
}

bool SettingKeepsReplays() { return g_SystemData.m_bReplaySave != 0; }
bool SettingShowsCharaDeaths() { return g_SystemData.m_bKillRule != 0; }

void BuildGroupHitSteps(cSafeVector<int>& steps, int subSteps, int hitsPerFrame) {
  // A count below 0 (damaged data) counts as 0, and one of N or more sets every entry
  // as the spreading would: every sub-step tests.
  const bool every = hitsPerFrame <= 0 || hitsPerFrame >= subSteps;
  steps.assign(static_cast<size_t>(subSteps > 0 ? subSteps : 0), every ? 1 : 0);
  if (every) return;
  const double step = static_cast<double>(subSteps) / hitsPerFrame;
  double t = 0;
  int settings = 0;
  while (static_cast<int>(std::floor(t)) < subSteps) {
    steps.At(static_cast<int>(std::floor(t))) = 1;
    settings += 1;
    t += step;
  }
  if (settings < hitsPerFrame) steps.At(subSteps - 1) = 1;
}

void cModeStage::SetStage(int restore, int newAttempt) {
  // Memory that runs out while the attempt is made (a stage whose flows, lists or grid
  // the machine cannot hold) ends the program in order: what was made goes, the box
  // is shown and the main window is asked to close.
  const auto setUp = [&, this] {
    cStageData& stage = g_PlayStage;
    const bool playback = InReplayPlayback();
    Trace("In SetStage");
    m_nFrame = 0;

    // Empty containers.  The characters let go of their shots before the shots go.
    // The pass that ran out may have left its acting character, flow and command set.
    m_pCurChara = nullptr;
    m_pCurFlowRun = nullptr;
    m_pCurCmdRun = nullptr;
    ClearCharas();
    m_ShotGroups.assign(kGroupCount, {});
    m_Shots.clear();
    m_CharaGroups.assign(kGroupCount, {});
    g_Items.clear();
    g_ItemStore.Clear();

    if (restore) {
      if (playback && !ReadReplayFile(g_Replay, stage.m_strPath.c_str(), stage, g_StageSettings, g_Progress)) {
        WriteLog("%s", "replay file could not be read");
        CloseAfterError();
        MarkFailed();
        return;
      }
      stage.CopySettings(g_StageSettings);
    }

    if (playback) {
      g_Replay.RewindCursors();
      m_nSeed = g_Replay.m_nSeed;
    } else if (g_SystemData.m_bReplaySave) {
      g_PrevReplayProgress = g_ReplayProgress;
      g_ReplayProgress = g_Progress;
      g_PrevReplay.Assign(g_Replay);
      ClearReplayLog(g_Replay);
      m_nSeed = static_cast<int>(NewAttemptSeed());
      g_Replay.m_nSeed = m_nSeed;
    }
    SeedRandom(static_cast<uint32_t>(m_nSeed));

    if (stage.m_bTakeOver) {
      const int hero = stage.FindHero();
      if (hero >= 0) g_Progress.RestoreCarryOver(0, stage.m_Charas.At(hero));
    }

    RequestStageMusic(newAttempt);
    ClearGameMusicValue();
    m_nCharaSerial = m_nItemSerial = m_nShotSerial = 0;

    // Hit-check level, both scroll axes and the block grid.
    if (!SetupGrid()) {
      MarkFailed();
      return;
    }

    // The hero.
    Trace("A");
    ClearHeroes();
    m_nHeroCount = 1;
    cCharaData& placement = stage.m_Charas.At(stage.FindHero());
    const bool startPos = g_Progress.m_bStartPos != 0;
    if (startPos) placement.m_cFacing = static_cast<uint8_t>(g_Progress.m_nStartFacing);
    auto* hero = new cHero;
    g_Heroes.push_back(hero);
    const int key = m_nCharaSerial++;
    hero->Setup(key, placement, (placement.m_wX + kStageMargin) * 32 + 16, (placement.m_wY + kStageMargin) * 32 + 16);
    if (startPos) {
      placement.m_wX = static_cast<uint16_t>(g_Progress.m_nStartX);
      placement.m_wY = static_cast<uint16_t>(g_Progress.m_nStartY);
    }
    hero->PlaceAtCell(placement.m_wX, placement.m_wY);
    const double dx = placement.GetOffsetX(0, placement.m_cFacing);
    const double dy = placement.GetOffsetY(0, placement.m_cFacing);
    hero->m_dX += dx;
    hero->m_dRight += dx;
    hero->m_dY += dy;
    hero->m_dBottom += dy;
    if (stage.m_bTakeOver) g_Progress.RestoreCarryCounters(0, hero->m_nHP, hero->m_nSP);
    hero->m_Anime.Set(hero->m_bFlying ? 2 : 0, 1);
    Trace("B");

    m_ScrollX.m_dPos = hero->m_dX - 320 + hero->m_nWidth / 2;
    m_ScrollX.Clamp();
    m_ScrollY.m_dPos = hero->m_dY - 240 + hero->m_nHeight / 2;
    m_ScrollY.Clamp();
    hero->UpdateScreenRectInt();
    if (hero->m_Data.m_cSightShape != 0) CreateLightSurfaces(&g_SurfaceTable[kDarknessSlot], &g_SurfaceTable[kLightDiscSlot]);

    m_StageVars.assign(kStageVarCount, 0);

    // Characters and items from their placements; a carried item is not placed again.
    Trace("10");
    cSafeVector<uint8_t> itemUsed;
    itemUsed.assign(stage.m_Items.size(), 0);
    for (int i = 0; i < static_cast<int>(stage.m_Charas.size()); ++i) {
      cCharaData& chara = stage.m_Charas.At(i);
      if (chara.m_cSide != OBJKIND_COMPUTER) continue;
      if (chara.m_nCarriedItem == -1) {
        SpawnChara(g_Charas, chara.m_wX, chara.m_wY, &m_nCharaSerial, chara, nullptr);
        continue;
      }
      cItem carried;
      carried.Setup(m_nItemSerial++, stage.m_Items.At(chara.m_nCarriedItem), 1);
      SpawnChara(g_Charas, chara.m_wX, chara.m_wY, &m_nCharaSerial, chara, &carried);
      itemUsed.At(chara.m_nCarriedItem) = 1;
    }
    Trace("11");
    // The other placed items wait as records until the screen or the hero comes near.
    {
      cItem shape;
      g_ItemStore.Reserve(stage.m_Items.size());
      for (int i = 0; i < static_cast<int>(stage.m_Items.size()); ++i) {
        if (itemUsed.At(i)) continue;
        if (!PlaceItem(shape, m_nItemSerial, stage.m_Items.At(i), ePlaceItem::kShape)) continue;
        g_ItemStore.Add(shape, i);
        m_nItemSerial += 1;
      }
      // The store's cells cover the grid at most: a stored extent beyond it (damaged data)
      // would only add empty cells.
      g_ItemStore.Seal(std::min(m_ScrollX.m_nObjLimit, m_ScrollX.m_nCells * 32),
                       std::min(m_ScrollY.m_nObjLimit, m_ScrollY.m_nCells * 32));
    }
    Trace("12");

    m_CharaGroups.At(hero->m_nBlockKind).push_back(hero);
    for (cCharaBase* c : g_Charas) m_CharaGroups.At(c->m_nBlockKind).push_back(c);
    NoteHitShapeChange();
    Trace("C");
    m_bRemoveCharas = AnyAreaSide(stage.m_Areas[AREA_CHARAS]);
    m_bRemoveBlockCharas = AnyAreaSide(stage.m_Areas[AREA_BLOCK_CHARAS]);
    m_bRemoveItems = AnyAreaSide(stage.m_Areas[AREA_ITEMS]);
    Trace("D");

    // Run-time messages, effects, pictures and screen effects of the last attempt.
    m_Messages.clear();
    m_Effects.clear();
    FreePictureSurfaces();
    FreeMessageSurfaces();
    m_ScreenEffect = cScreenEffect();
    m_ScreenColor = cScreenColor();
    m_ScreenColor.m_nStrength = 255;
    m_PauseWait.m_nCount = 0;

    BuildGroupHitSteps(m_GroupHitSteps, stage.m_nSubSteps, stage.m_nHitChecks);
    m_nEndRequest = 0;
    m_nBannerCount = m_nBannerCount2 = 0;
    if (stage.m_bTimeLimit) {
      m_bTimeStopped = 0;
      m_nTimeLimit = stage.m_nTimeLimit;
    } else {
      m_nTimeLimit = 999;
      m_bTimeStopped = 1;
    }
    m_AppearSwitches.assign(kAppearSwitchCount, 0);
    m_nPlayFrames = m_nPlayTime = 0;
    m_nNextSubStage = 0;
    m_nSubStep = m_nSubStepTotal = 0;
    g_Progress.m_nStageScore = 0;
    if (playback || (g_bFromEditTool && g_bFreeStageStart)) g_Progress.ClearCounters();
    g_Progress.SnapshotStageStart();

    // The key histories of the previous attempt are not part of this one: a replay holds
    // only the input from the attempt's start.
    for (cInput& input : g_Inputs) {
      input.ClearHistory();
      input.ClearEdgeLists();
    }
    SkipCount(0, 0);
    for (cBackData& layer : stage.m_BackLayers) layer.m_dPosX = layer.m_dPosY = 0;
    if (g_nBpp == 8 && g_lpDDPalette) {
      std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
      g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy);
    }
    SetGameFps(stage.m_nFps);

    hero->SetParent(nullptr);
    for (cCharaBase* c : g_Charas) c->SetParent(nullptr);

    // Flows that run before the stage starts.  A stage end found among them is left as
    // the end request: the first play frame ends the stage, once.
    struct SettingUp {
      int& flag;
      explicit SettingUp(int& f) : flag(f) { flag = 1; }
      ~SettingUp() { flag = 0; }
    } settingUp(m_bSettingUp);
    const bool heroFirst = g_SystemData.m_bCompat697 != 0;
    if (!heroFirst) UpdateActivity();
    hero->RaiseTrigger(kTriggerBeforeStart);
    {
      const cWalk walk(*this);
      for (auto it = g_Charas.begin(); it != g_Charas.end();) {
        cCharaBase& c = **it;
        if (c.m_bOffStage || (!heroFirst && !c.m_bActive)) {
          ++it;
          continue;
        }
        c.RaiseTrigger(kTriggerBeforeStart);
        if (c.m_bVanished) {
          it = EraseChara(it);
        } else if (c.m_nHP <= 0) {
          OnCharaKilled(c);
          it = EraseChara(it);
        } else {
          ++it;
        }
      }
    }
    UpdateActivity();

    m_nStatusMode = stage.m_bStatusDisplay;
    DDSetVirBackBuffer(0);
    Trace("Out SetStage");
  };
  try {
    setUp();
  } catch (const std::bad_alloc&) {
    WriteLog("%s", "stage set-up ran out of memory (std::bad_alloc)");
    ClearCharas();
    m_ShotGroups.assign(kGroupCount, {});
    m_Shots.clear();
    m_CharaGroups.assign(kGroupCount, {});
    g_Items.clear();
    g_ItemStore.Clear();
    ErrorBoxF("%s", "メモリ不足により、ステージの初期設定に失敗しました！");
    CloseAfterError();
    MarkFailed();
  }
}
