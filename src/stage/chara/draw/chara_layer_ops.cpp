// The character operations of the stage drawing order: the hero with its gauges, the
// death displays, the other characters with their gauges, characters stepped without
// drawing, the distance areas and the hero's follow picture.
#include "draw/blit/blit.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/key_seq.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kFollowPictureSlot = 65;  // the darkness overlay
constexpr int kScreenW = 640, kScreenH = 480;

// The still flag of the hero being drawn, for the character drawing its own Draw calls.
int s_nHeroStill = 0;

void DrawGauges(cCharaBase& chara) {
  chara.DrawHPGauge(&BackBuffer);
  chara.DrawSPGauge(&BackBuffer);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void DrawCharaPicture(cCharaBase& chara, DDSURFACEDATA* target, int) { chara.Draw(target, s_nHeroStill); }

void DrawHeroFigure(cHero& hero, int still) {
  NoteDrawOp(DRAWOP_HERO, hero.m_nKey);
  s_nHeroStill = still;
  hero.Draw(&BackBuffer, hero.m_Data.m_cZ);
  s_nHeroStill = 0;
  DrawGauges(hero);
}

int DrawDeathDisplay(cCharaBase& chara, int still, int* heroCounter) {
  NoteDrawOp(heroCounter ? DRAWOP_HERO_DEATH : DRAWOP_CHARA_DEATH, chara.m_nKey);
  return chara.DrawPlain(&BackBuffer, still, heroCounter);
}

void DrawCharaFigure(cCharaBase& chara, int still) {
  NoteDrawOp(DRAWOP_CHARA, chara.m_nKey);
  chara.Draw(&BackBuffer, still);
  DrawGauges(chara);
}

void StepCharaHidden(cCharaBase& chara) {
  NoteDrawOp(DRAWOP_CHARA_HIDDEN, chara.m_nKey);
  chara.UpdateScreenRect();
  chara.CurrentFrame(false);
  chara.StepEffectHidden(0);
  // Called for characters off the screen and for transparent ones on it; these show
  // their gauges.
  if (chara.IsOnScreen()) DrawGauges(chara);
}

void DrawCondAreas(cModeStage&) {
  NoteDrawOp(DRAWOP_COND_AREAS);
  DrawCondAreas(&BackBuffer);
}

void DrawFollowPicture(cModeStage&) {
  NoteDrawOp(DRAWOP_FOLLOW_PICTURE);
  cHero* hero = FirstHero();
  if (!hero || hero->m_Data.m_cSightShape == SIGHT_ALL) return;
  DDSURFACEDATA& pic = g_SurfaceTable[kFollowPictureSlot];
  const int W = pic.nWidth, H = pic.nHeight;
  int sx = (W >> 1) - (hero->m_nPicW >> 1) - hero->m_rcScreen[0];
  const int mode = hero->m_Data.m_cSightShape;
  if (mode == SIGHT_FRONT_CIRCLE || mode == SIGHT_FRONT_SQUARE) {
    const int d = hero->GetDirSign();
    sx += d * (hero->m_nPicW >> 1) - d * hero->m_nSightPx;
  }
  sx = Clamp(sx, 0, W - kScreenW);
  const int sy = Clamp((H >> 1) - (hero->m_nPicH >> 1) - hero->m_rcScreen[1], 0, H - kScreenH);
  DDBlt(&BackBuffer, 0, 0, kScreenW, kScreenH, &pic, sx, sy, DDBLT_TRANSPARENT);
}
