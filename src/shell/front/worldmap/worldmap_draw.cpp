// Drawing the world map: the map surface (background, cells, event icons), the walker,
// the lives, the stage information and the ranking panel.
#include <algorithm>

#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/surface/surface.h"
#include "foundation/text.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/front/worldmap/mode_worldmap.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ranking/ranking.h"
#include "stage/mode/mode_progress.h"

namespace {

constexpr int kChipSlot = 52, kEventSlot = 53, kBackSlot = 54, kAccessorySlot = 49, kWorkSlot = 67;
constexpr int kCell = 32;
constexpr int kScreenColumns = 20, kScreenRows = 15;
constexpr int kPanelW = 272, kPanelH = 352;
constexpr int kPanelX = 367, kPanelY = 64;
// The walker stands still at screen column 9, row 7, and the map moves beneath. The information
// text is centred on x 304, the middle of the walker's cell.
constexpr int kWalkerX = 288, kWalkerY = 224;
constexpr int kInfoCentreX = 304;
constexpr int kBestText = 2;
constexpr int kMenuFont = 1;

// The walker's pieces of the accessory sheet by facing (down, up, left, right).
constexpr int kWalkerPieces[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
// Calls of Draw so far: the walker's two pictures take turns every 40 calls.
int s_nWalkCount = 0;

DDSURFACEDATA& Slot(int k) { return g_SurfaceTable[k]; }

void DrawLives() {
  const int lives = g_Progress.m_nLives;
  const bool unlimited = lives == kUnlimitedLives;
  const int digits = unlimited ? 1 : DigitCount(lives);
  // The extra place is for the life icon: 12 lives make 3 places, 48 dots, so the box runs from x
  // 573 to 621.
  const int w = (digits + 1) * 16;
  const int x = 621 - w;
  cFont& font = g_Fonts[kMenuFont];
  font.DrawBox(&BackBuffer, x, 17, w, 20);
  DrawMenuCell(kLifeCell, x, 19);
  if (unlimited) {
    font.DrawText(&BackBuffer, x + 16, 19, "∞");
  } else {
    font.DrawFormat(&BackBuffer, x + 16, 19, "%d", lives);
  }
}

}  // namespace

void cModeWorldMap::CreateRankingPanel() { CreateMenuSurface(kPanelW, kPanelH); }

void cModeWorldMap::DrawRankingPanel() {
  if (DDSURFACEDATA* panel = MenuSurface()) g_RankingFile.Draw(panel, 0, 0, g_Progress.m_nRankGenre, -1);
}

void cModeWorldMap::DrawMapSurface() {
  cWorldMapData& map = g_WorldMap;
  DDSURFACEDATA* work = &Slot(kWorkSlot);
  DDFillPal(work, static_cast<DWORD>(map.m_nBackColor));
  // A view left of or above the map shifts the picture on the screen, any other view shifts the
  // part taken from it: view x -3 draws at x 96 from 0, view x 3 draws at 0 from 96.
  if (map.m_bBackPicture) {
    DDBlt(work, std::max(0, -m_nViewX) * kCell, std::max(0, -m_nViewY) * kCell, 640, 480, &Slot(kBackSlot),
          std::max(0, m_nViewX) * kCell, std::max(0, m_nViewY) * kCell, DDBLT_OPAQUE);
  }
  DDBeginBatch(0);
  for (int i = 0; i < kScreenRows; ++i) {
    const int y = m_nViewY + i;
    // The view may reach past the map; such cells are skipped and keep the background.
    if (y < 0 || y >= map.m_nHeight) continue;
    for (int j = 0; j < kScreenColumns; ++j) {
      const int x = m_nViewX + j;
      if (x < 0 || x >= map.m_nWidth) continue;
      const int chip = map.m_CellKinds.At(map.Cell(x, y)).m_nChip;
      // The sheet holds five chips per row: chip 13 is column 3, row 2, at (96, 64).
      DDBlt(work, j * kCell, i * kCell, kCell, kCell, &Slot(kChipSlot), (chip % 5) * kCell, (chip / 5) * kCell,
            DDBLT_TRANSPARENT);
    }
  }
  DDEndBatch();
  // The icons need a second pass after the cells to lie on top of them. An event without an active
  // link gets none.
  DDBeginBatch(0);
  for (cWorldEvent& e : map.m_Events) {
    const cWorldStageLink* link = FindActiveLink(&e);
    if (!link) continue;
    DDBlt(work, (e.m_nX - m_nViewX) * kCell, (e.m_nY - m_nViewY) * kCell, kCell, kCell, &Slot(kEventSlot),
          IsLinkCleared(link) ? kCell : 0, link->m_nIconRow * kCell, DDBLT_TRANSPARENT);
  }
  DDEndBatch();
}

void cModeWorldMap::Draw(bool withInfo) {
  DDSURFACEDATA& work = Slot(kWorkSlot);
  // The map surface is drawn again here only after a loss, so code that moves the view has to call
  // DrawMapSurface itself.
  if (work.bLost) {
    work.bLost = 0;
    DrawMapSurface();
  }
  DDBlt(&BackBuffer, 0, 0, 640, 480, &work, 0, 0, DDBLT_OPAQUE);

  // Keeps the index inside the four walker pieces.
  const int facing = std::clamp(m_nFacing, 0, 3);
  // Counts 0 to 39 use the piece itself, 40 to 79 the one 32 dots to its right.
  const int turn = (s_nWalkCount++ % 80) < 40 ? 0 : kCell;
  DDBlt(&BackBuffer, kWalkerX, kWalkerY, kCell, kCell, &Slot(kAccessorySlot), kWalkerPieces[facing][0] + turn,
        kWalkerPieces[facing][1], DDBLT_TRANSPARENT);

  const cSystemData& s = g_SystemData;
  if (s.m_bMapLives) DrawLives();
  // Everything below describes the stage under the walker and reads m_pLink, so it needs a stage
  // link.
  if (!withInfo || !m_pLink || m_pLink->m_nKind != kWorldLinkStage) return;

  if (s.m_Rankings.At(kGameStory).m_bUsed && g_Progress.m_bRankingPanel) {
    if (DDSURFACEDATA* panel = MenuSurface()) {
      if (panel->bLost) {
        DrawRankingPanel();
        panel->bLost = 0;
      }
      DDBlt(&BackBuffer, kPanelX, kPanelY, kPanelW, kPanelH, panel, 0, 0, DDBLT_OPAQUE);
    }
  }
  const bool best = s.m_bMapScore && m_nBest > 0;
  // A best result takes the line at 204 and moves the caption up to 184; without one the caption
  // itself stands at 204.
  const int y0 = best ? 184 : 204;
  cFont& font = g_Fonts[kMenuFont];
  const int chars = CountChars(m_pLink->m_strCaption.c_str());
  if (chars > 0) {
    // Six characters are 96 dots wide and start at x 256.
    font.DrawTextWindow(&BackBuffer, kInfoCentreX - (chars * 16) / 2, y0, chars * 16, 16,
                        m_pLink->m_strCaption.c_str(), 0);
  }
  if (best) {
    const std::string& label = s.m_Texts.At(kBestText);
    // A 4-character label with a best of 500 takes 7 places, 112 dots, and starts at x 248.
    const int w = (CountChars(label.c_str()) + DigitCount(m_nBest)) * 16;
    font.DrawTextWindowFormat(&BackBuffer, kInfoCentreX - w / 2, y0 + 20, w, 16, "%s%d", label.c_str(), m_nBest);
  }
}
