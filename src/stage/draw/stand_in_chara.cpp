// Stand-ins of the character drawing, messages and the screen effect, until they come.
#include "stage/draw/stand_in.h"

#include <algorithm>

#include "data/project/stage_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/surface/surface.h"
#include "foundation/text.h"
#include "shell/globals/bitmap_table.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

constexpr int kCell = 32;
constexpr int kFirstCharaSlot = 4;
constexpr int kCharaSheets = 8;
// The colour of a character's box while its picture is not loaded.
constexpr int kBoxColor = 31;

// An empty slot has no size; DrawFrame then falls back to the box.
bool Loaded(const DDSURFACEDATA& sd) { return sd.nWidth > 0 && sd.nHeight > 0; }

}  // namespace

namespace {

// The frame's cell of a character sheet at the screen rectangle, or the filled box.
void DrawFrame(cCharaBase& chara, int frame) {
  const int x = chara.m_rcScreen[0], y = chara.m_rcScreen[1];
  const int w = chara.m_nPicW, h = chara.m_nPicH;
  const int n = chara.m_Data.m_sPicture;
  // Eight sheets of 15 pictures allow numbers 0 to 119; a larger or negative one, or another
  // graphic kind, gets the box and never indexes the table.
  if (chara.m_Data.m_cGraphic == 1 && n >= 0 && n / 15 < kCharaSheets) {
    DDSURFACEDATA& sheet = g_SurfaceTable[kFirstCharaSlot + 2 * (n / 15) + (chara.m_nDir != 0 ? 1 : 0)];
    // The frame moves across the sheet and the picture number down it: row value 2 with frame 1
    // reads x 96, and picture 16 reads y 32.
    const int sx = (chara.m_Data.m_sPictureRow + frame) * kCell, sy = (n % 15) * kCell;
    if (Loaded(sheet) && sx >= 0 && sx < sheet.nWidth && sy < sheet.nHeight) {
      DDBlt(&BackBuffer, x, y, w, h, &sheet, sx, sy, DDBLT_TRANSPARENT);
      return;
    }
  }
  DDFillRectPal(&BackBuffer, x, y, w, h, kBoxColor);
}

}  // namespace

void DrawHeroFigure(cHero& hero, int still) {
  NoteDrawOp(DRAWOP_HERO, hero.m_nKey);
  // The rectangle is not updated here, unlike in DrawCharaFigure, so it must be current before the
  // call. The hero's own Draw comes second and lands over the figure.
  DrawFrame(hero, hero.CurrentFrame(still != 0));
  hero.Draw(&BackBuffer, hero.m_Data.m_cZ);
}

int DrawDeathDisplay(cCharaBase& chara, int still, int* heroCounter) {
  NoteDrawOp(heroCounter ? DRAWOP_HERO_DEATH : DRAWOP_CHARA_DEATH, chara.m_nKey);
  DrawFrame(chara, 0);
  if (!heroCounter) return 1;
  if (still) return 0;
  // The test is for equality, so the counter has to start at or below m_nFps for the end to be
  // reported; later calls return 0 again.
  return ++*heroCounter == g_Game.m_nFps + 1 ? 1 : 0;
}

void DrawCharaFigure(cCharaBase& chara, int still) {
  NoteDrawOp(DRAWOP_CHARA, chara.m_nKey);
  const int frame = chara.CurrentFrame(still != 0);
  // Must come before DrawFrame, which takes its position from the rectangle.
  chara.UpdateScreenRect();
  DrawFrame(chara, frame);
}

void StepCharaHidden(cCharaBase& chara) {
  NoteDrawOp(DRAWOP_CHARA_HIDDEN, chara.m_nKey);
  chara.UpdateScreenRect();
  // False is what a running frame passes, so a hidden character is stepped as a visible one is.
  chara.CurrentFrame(false);
}

void DrawCondAreas(cModeStage&) { NoteDrawOp(DRAWOP_COND_AREAS); }
void DrawFollowPicture(cModeStage&) { NoteDrawOp(DRAWOP_FOLLOW_PICTURE); }

int DrawMessage(cMessage&, int) {
  NoteDrawOp(DRAWOP_MESSAGE);
  return 1;
}

void DrawScreenEffect(cModeStage&, int) { NoteDrawOp(DRAWOP_SCREEN_EFFECT); }
