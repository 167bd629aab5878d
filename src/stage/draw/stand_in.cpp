/*
 * Notes each drawing step in a list the caller may supply, and draws the background layers,
 * blocks, characters, items and caption on BackBuffer. The other steps leave just their note, and
 * those with a result return 1 at once. Pictures come from g_SurfaceTable and are tested for a
 * size first: a layer or block sheet without one is skipped, a character becomes a filled box. The
 * note is made before any such test, so the list shows the order of calls even when nothing is
 * drawn.
 */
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

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kCell = 32;
constexpr int kBlockSlot = 2;
constexpr int kFirstCharaSlot = 4;
constexpr int kCharaSheets = 8;
// The colour of a character's box while its picture is not loaded.
constexpr int kBoxColor = 31;

// Null until SetDrawRecorder is called, and then no notes are kept. The list belongs to the caller
// and must outlive its use here, or be replaced by null.
std::vector<DRAWNOTE>* g_pNotes = nullptr;
cFont* g_pCaptionFont = nullptr;

void Note(int op, int key = 0) {
  if (g_pNotes) g_pNotes->push_back({op, key});
}

// Also guards the tiling loops, which step by the picture's size and would never end with a size
// of 0.
bool Loaded(const DDSURFACEDATA& sd) { return sd.nWidth > 0 && sd.nHeight > 0; }

int ViewX(const cModeStage& mode) { return static_cast<int>(mode.m_ScrollX.m_dPos); }
int ViewY(const cModeStage& mode) { return static_cast<int>(mode.m_ScrollY.m_dPos); }

}  // namespace

void SetDrawRecorder(std::vector<DRAWNOTE>* notes) { g_pNotes = notes; }
void SetCaptionFont(cFont* font) { g_pCaptionFont = font; }

void RedrawCellSheets() {
  Note(DRAWOP_CELL_SHEETS);
  BuildCellSheets();
}

// Draws the layers of one side in index order, so a later one covers an earlier one. Layer i uses
// slot 55 + i, and layers past the eighth are ignored.
void DrawBackLayers(const cModeStage&, int front) {
  Note(front ? DRAWOP_FRONT_LAYERS : DRAWOP_BACK_LAYERS);
  const cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  for (int i = 0; i < static_cast<int>(layers.size()) && i < kBackSlotCount; ++i) {
    const cBackData& layer = layers[static_cast<size_t>(i)];
    if (!layer.m_bShown || (layer.m_bFront != 0) != (front != 0)) continue;
    if (layer.m_bFill) {
      DDFillPal(&BackBuffer, static_cast<DWORD>(layer.m_nFillColor));
      continue;
    }
    DDSURFACEDATA& picture = g_SurfaceTable[kBackSlotFirst + i];
    if (!Loaded(picture)) continue;
    // Tiles start at the screen's corner whatever the scroll position; a picture 200 wide is drawn
    // at x 0, 200, 400 and 600.
    for (int y = 0; y < kScreenH; y += picture.nHeight)
      for (int x = 0; x < kScreenW; x += picture.nWidth)
        DDBlt(&BackBuffer, x, y, picture.nWidth, picture.nHeight, &picture, 0, 0, DDBLT_TRANSPARENT);
  }
}

void DrawScreenColor(cModeStage&, int) { Note(DRAWOP_SCREEN_COLOR); }

void DrawPictures(cModeStage&, int front) { Note(front ? DRAWOP_FRONT_PICTURES : DRAWOP_BACK_PICTURES); }

void DrawBlocks(const cModeStage& mode, int front) {
  Note(front ? DRAWOP_FRONT_BLOCKS : DRAWOP_BACK_BLOCKS);
  DDSURFACEDATA& chips = g_SurfaceTable[kBlockSlot];
  if (!Loaded(chips) || g_StageGrid.empty()) return;
  const int vx = ViewX(mode), vy = ViewY(mode);
  const int cols = g_PlayStage.GridWidth(), rows = g_PlayStage.GridHeight();
  // Limits the loops to cells that touch the screen and lie in the grid. With vx 100 the columns
  // are 3 to 23, the first drawn at x -4.
  const int c0 = std::max(0, vx / kCell), r0 = std::max(0, vy / kCell);
  const int c1 = std::min(cols - 1, (vx + kScreenW - 1) / kCell);
  const int r1 = std::min(rows - 1, (vy + kScreenH - 1) / kCell);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const cBlockData& b = GridBlock(GridIndex(c, r));
      if (b.m_sChip <= 0 || b.m_cGraphic != 0 || b.m_cHidden || (b.m_cLayer != 0) != (front != 0)) continue;
      // Chips are numbered down the sheet, 15 to a column: chip 17 is column 1, row 2, at (32,
      // 64).
      DDBlt(&BackBuffer, c * kCell - vx, r * kCell - vy, kCell, kCell, &chips, (b.m_sChip / 15) * kCell,
            (b.m_sChip % 15) * kCell, DDBLT_TRANSPARENT);
    }
  }
}

namespace {

// The frame's cell of a character sheet at the screen rectangle, or the filled box.
void DrawFrame(cCharaBase& chara, int frame) {
  // Uses the screen rectangle as it stands, so a caller that needs a fresh one updates it first.
  const int x = chara.m_rcScreen[0], y = chara.m_rcScreen[1];
  const int w = chara.m_nPicW, h = chara.m_nPicH;
  const int n = chara.m_Data.m_sPicture;
  if (chara.m_Data.m_cGraphic == 1 && n >= 0 && n / 15 < kCharaSheets) {
    // Each 15 pictures have two sheets, one for direction 0 and one for the rest: picture 37 is in
    // slot 8 or 9, at y 224.
    DDSURFACEDATA& sheet = g_SurfaceTable[kFirstCharaSlot + 2 * (n / 15) + (chara.m_nDir != 0 ? 1 : 0)];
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
  Note(DRAWOP_HERO, hero.m_nKey);
  DrawFrame(hero, hero.CurrentFrame(still != 0));
  hero.Draw(&BackBuffer, hero.m_Data.m_cZ);
}

// Without a counter the display is over at once. With one, it returns 1 on the call that brings
// the counter to m_nFps + 1, the 51st from 0 at 50 frames a second; still calls draw but do not
// count.
int DrawDeathDisplay(cCharaBase& chara, int still, int* heroCounter) {
  Note(heroCounter ? DRAWOP_HERO_DEATH : DRAWOP_CHARA_DEATH, chara.m_nKey);
  DrawFrame(chara, 0);
  if (!heroCounter) return 1;
  if (still) return 0;
  return ++*heroCounter == g_Game.m_nFps + 1 ? 1 : 0;
}

void DrawCharaFigure(cCharaBase& chara, int still) {
  Note(DRAWOP_CHARA, chara.m_nKey);
  const int frame = chara.CurrentFrame(still != 0);
  chara.UpdateScreenRect();
  DrawFrame(chara, frame);
}

// Does the updates of a drawn character without the drawing; the frame number is discarded.
void StepCharaHidden(cCharaBase& chara) {
  Note(DRAWOP_CHARA_HIDDEN, chara.m_nKey);
  chara.UpdateScreenRect();
  chara.CurrentFrame(false);
}

void DrawItemFigure(cItem& item, int still) {
  Note(DRAWOP_ITEM, item.m_nKey);
  item.UpdateScreenRect();
  item.Draw(&BackBuffer, still);
}

void DrawShotFigure(cShot& shot, int) { Note(DRAWOP_SHOT, shot.m_nKey); }

void DrawCondAreas(cModeStage&) { Note(DRAWOP_COND_AREAS); }
void DrawFollowPicture(cModeStage&) { Note(DRAWOP_FOLLOW_PICTURE); }

int DrawEffect(cEffect&, int) {
  Note(DRAWOP_EFFECT);
  return 1;
}

int DrawMessage(cMessage&, int) {
  Note(DRAWOP_MESSAGE);
  return 1;
}

void DrawScreenEffect(cModeStage&, int) { Note(DRAWOP_SCREEN_EFFECT); }
void DrawStatus(cModeStage&) { Note(DRAWOP_STATUS); }
void DrawTimeLimit(cModeStage&, int) { Note(DRAWOP_TIME_LIMIT); }

// Centres the text on x 320, counting 16 dots a character: 10 characters start at 240.
int CaptionX(const char* text) { return 320 - CountChars(text) * 16 / 2; }

void DrawCaption(const char* text) {
  Note(DRAWOP_CAPTION);
  // Without a font the caption is still noted, but no text is drawn.
  if (g_pCaptionFont) g_pCaptionFont->DrawText(&BackBuffer, CaptionX(text), 456, text);
}
