// The stage picture in its fixed order of layers, and the ends of death displays:
// a character whose display is over leaves the stage, the hero's leads to the next
// attempt, the retry menu or the game over.
#include <cstdint>
#include <iterator>
#include <vector>

#include "data/project/stage_data.h"
#include "draw/blit/batch.h"
#include "draw/blit/scene.h"
#include "foundation/globals.h"
#include "shell/globals/bitmap_table.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_settings.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kLayers = 8;
constexpr int kShotSheetSlot = 63;
constexpr int kShotSheetMirrorSlot = 64;
constexpr int kMarkSlot = 43;
constexpr int kQuitCaption = 27;     // with a stage file given at start-up
constexpr int kToTitleCaption = 26;  // started by the editing tool

// A layer byte past the last layer is drawn in the last (frontmost) one, one below the
// first in the first: every object is drawn, and so every death display can end.
int LayerOf(int z) { return z < 0 ? 0 : (z >= kLayers ? kLayers - 1 : z); }
bool InLayer(int z, bool layered, int layer) { return !layered || LayerOf(z) == layer; }

// The pass an item is drawn in (0 on a stage of one pass), or -1 when it is not drawn.
int PassOf(const cItem& item, bool layered) {
  if (!item.m_bActive || item.m_bCarried || !item.IsOnScreen()) return -1;
  return layered ? LayerOf(item.Data().m_cZ) : 0;
}
bool ShownInLayer(const cItem& item, int layer) { return PassOf(item, true) == layer; }
bool ShownInOnePass(const cItem& item, int pass) { return PassOf(item, false) == pass; }

}  // namespace

void cModeStage::DrawStage(int playing, int still, int countTime, int caption) {
  DDSURFACEDATA& sheet = g_SurfaceTable[kShotSheetSlot];
  DDSURFACEDATA& mirror = g_SurfaceTable[kShotSheetMirrorSlot];
  if (sheet.bLost || mirror.bLost) {
    RedrawCellSheets();
    sheet.bLost = 0;
    mirror.bLost = 0;
  }
  EraseOffStage();
  if (m_ScreenEffect.m_nIndex != 0) DDSetVirBackBuffer(1);
  ScrollBackgrounds();
  DrawBackLayers(*this, 0);
  if (!playing && m_nState == STAGE_PAUSE && PauseHidesStage()) {
    DrawBackLayers(*this, 1);
    DrawScreenColor(*this, still);
    return;
  }
  DrawPictures(*this, 0, still);
  DrawBlocks(*this, 0);

  // Placed items that have come onto the screen since the last activity pass.
  g_ItemStore.BringNear(ScreenRect(kItemNearMargin));
  const bool layered = g_PlayStage.m_bObjectLayers != 0;
  const int passes = layered ? kLayers : 1;
  // The shown items of every pass, gathered in one walk over the items: each pass walks
  // its own alone.  Nothing a pass draws changes them, but a set-up of the attempt (the
  // hero's death) makes the items anew, and they are gathered again.  While every shown
  // item falls in one pass (a pile in view), that pass walks the items up to the last
  // shown one itself and no list is made; the items before the first of another pass
  // join their list when one appears.
  thread_local std::vector<cItem*> shown[kLayers];
  int walkPass = -1;  // the pass that walks the items itself
  auto walkEnd = g_Items.end();
  const auto gather = [&](int from) {
    for (int layer = from; layer < passes; ++layer) shown[layer].clear();
    walkPass = -1;
    bool lists = false;
    for (auto it = g_Items.begin(); it != g_Items.end(); ++it) {
      const int pass = PassOf(*it, layered);
      if (pass < from) continue;
      if (!lists) {
        if (walkPass < 0 || pass == walkPass) {
          walkPass = pass;
          walkEnd = std::next(it);
          continue;
        }
        lists = true;
        for (auto before = g_Items.begin(); before != it; ++before)
          if (PassOf(*before, layered) == walkPass) shown[walkPass].push_back(&*before);
        walkPass = -1;
      }
      shown[pass].push_back(&*it);
    }
  };
  gather(0);
  for (int layer = 0; layer < passes; ++layer) {
    // The hero's death may set the attempt up again: every list below is read afresh.
    const uint64_t setUps = g_ItemStore.SetUps();
    cHero* hero = FirstHero();
    if (hero && InLayer(hero->m_Data.m_cZ, layered, layer)) DrawHero(still);
    if (g_ItemStore.SetUps() != setUps) gather(layer);

    DDBeginBatch(1);
    DDBatchTexture(&g_SurfaceTable[kMarkSlot]);
    if (layer == walkPass)
      DrawItemFigures(g_Items.begin(), walkEnd, layered ? ShownInLayer : ShownInOnePass, layer, still);
    else
      DrawItemFigures(shown[layer], still);
    DDEndBatch();

    {
      // A wait may have stopped the game thread in a walk over the lists: a character
      // whose death display ends is then erased when the game goes on.
      const cWalk walk(*this);
      for (auto it = g_Charas.begin(); it != g_Charas.end();) {
        cCharaBase* chara = *it;
        if (!chara || chara->m_bOffStage || !InLayer(chara->m_Data.m_cZ, layered, layer) || !DrawChara(*chara, still))
          ++it;
        else
          it = EraseChara(it);
      }
    }

    DDBeginBatch(0);
    for (cShot& shot : m_Shots) {
      if (!InLayer(shot.m_cLayer, layered, layer) || !shot.IsOnScreen()) continue;
      shot.UpdateScreenRect();
      DrawShotFigure(shot, still);
    }
    DDEndBatch();
  }

  DrawBlocks(*this, 1);
  DrawBackLayers(*this, 1);
  DrawCondAreas(*this);
  DrawFollowPicture(*this);
  DrawPictures(*this, 1, still);

  DDBeginBatch(0);
  for (auto it = m_Effects.begin(); it != m_Effects.end();) it = DrawEffect(*it, still) ? m_Effects.erase(it) : std::next(it);
  DDEndBatch();
  for (auto it = m_Messages.begin(); it != m_Messages.end();)
    it = DrawMessage(*it, still) ? m_Messages.erase(it) : std::next(it);

  DrawScreenEffect(*this, still);
  DrawStatus(*this);
  DrawTimeLimit(*this, countTime);
  if (caption) {
    if (g_bFreeStageStart)
      DrawCaption(SettingsText(kQuitCaption));
    else if (g_bFromEditTool)
      DrawCaption(SettingsText(kToTitleCaption));
  }
  UpdateColorCycle();
  DrawScreenColor(*this, still);
}

void cModeStage::DrawHero(int still) {
  cHero* hero = FirstHero();
  if (!hero) return;
  hero->UpdateScreenRectInt();
  if (!hero->m_bRemoved) {
    m_nHeroDeathCount = 0;
    DrawHeroFigure(*hero, still);
    return;
  }
  if (!DrawDeathDisplay(*hero, still, &m_nHeroDeathCount)) return;
  const int kind = g_Game.m_nGameKind;
  if (g_Game.m_nGameType == GAMETYPE_REPLAY) {
    g_Progress.RewindStage(1, kind, g_bFreeStageStart);
    SetStage(1, 1);
    m_nState = STAGE_READY;
  } else if (!UseLife(g_Progress)) {
    m_nState = STAGE_GAMEOVER;
  } else {
    if (g_PlayStage.m_bTakeOver) g_Progress.ResetStoredGroups();
    g_Progress.RewindStage(0, kind, g_bFreeStageStart);
    if (kind == GAMEKIND_STORY && RetryMenuOn()) {
      m_nSubState = 0;
      m_nState = STAGE_RETRY;
    } else {
      SetStage(1, 0);
      m_nState = STAGE_READY;
    }
  }
}

int cModeStage::DrawChara(cCharaBase& chara, int still) {
  if (chara.m_bRemoved) {
    chara.UpdateScreenRect();
    return DrawDeathDisplay(chara, still, nullptr);
  }
  cChara* other = dynamic_cast<cChara*>(&chara);
  const bool acting = other && other->m_bActNow;
  // A character whose appearance conditions fail is not on the stage.
  if (!chara.m_bActive) return 0;
  if (!chara.IsOnScreen()) {
    if (acting) StepCharaHidden(chara);
    return 0;
  }
  if (chara.m_Data.m_cTransparent) {
    StepCharaHidden(chara);
    return 0;
  }
  DrawCharaFigure(chara, still);
  if (other) other->DrawIconAbove(&BackBuffer);
  return 0;
}
