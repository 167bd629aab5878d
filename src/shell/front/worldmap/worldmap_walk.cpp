// The world map's cells and links: which link of an event holds, whether its stage is
// cleared, the walker's steps over the grid, and the stage information under it.
#include <algorithm>

#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "shell/front/worldmap/mode_worldmap.h"
#include "shell/game.h"
#include "shell/ranking/ranking.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace {

// 288 is 9 * 32 and 224 is 7 * 32, so the walker's pixel position and the view's centre cell agree
// for 32-pixel cells. Change the two pairs together.
constexpr int kWalkerX = 288, kWalkerY = 224;
constexpr int kViewCentreX = 9, kViewCentreY = 7;

// The view of the last map-surface redraw made by a step; it outlives the mode object.
int s_nLastViewX = -1, s_nLastViewY = -1;

}  // namespace

// The choice depends on switches, variables and the result total, so the same event can give
// another link as the game progresses. A null event gives a null link.
cWorldStageLink* cModeWorldMap::FindActiveLink(cWorldEvent* event) {
  if (!event) return nullptr;
  const cProgressData& p = g_Progress;
  return event->GetActiveLink(p.m_MapSwitches, p.m_Variables, p.m_nResultTotal);
}

int cModeWorldMap::IsLinkCleared(const cWorldStageLink* link) {
  if (!link) return 0;
  return g_Progress.m_MapSwitches.At(link->m_nClearFlag) != 0 ? 1 : 0;
}

// A stop link asks even before its stage is cleared; other links ask only once their clear flag is
// set.
int cModeWorldMap::NeedsConfirm(const cWorldStageLink* link) {
  if (!link) return 0;
  if (link->m_bStop) return 1;
  return IsLinkCleared(link);
}

// Clamps a cell position to the map and turns it into an index into m_Cells. A row starts at y <<
// m_nPitchShift: with a shift of 5, column 3 of row 2 is 3 + 64 = 67. The inner max keeps the
// clamp's range valid when the last column is negative.
int cModeWorldMap::WorldCellIndex(int x, int y) {
  const cWorldMapData& map = g_WorldMap;
  x = std::clamp(x, 0, std::max(0, map.LastColumn()));
  if (y < 0) return x;
  return x + (std::min(y, map.LastRow()) << map.m_nPitchShift);
}

// The view is not held inside the map: at column 0, m_nViewX is -9.
void cModeWorldMap::CenterView() {
  const CURSORLEVEL& c = g_Cursor.Current();
  m_nViewX = c.nColumn - kViewCentreX;
  m_nViewY = c.nRow - kViewCentreY;
}

void cModeWorldMap::ReadCell() {
  const CURSORLEVEL& c = g_Cursor.Current();
  m_pEvent = g_WorldMap.FindEvent(c.nColumn, c.nRow);
  m_pLink = FindActiveLink(m_pEvent);
}

void cModeWorldMap::StepCursor() {
  CURSORLEVEL& c = g_Cursor.Current();
  const int dir = g_Inputs.At(0).m_wDir;
  cProgressData& p = g_Progress;
  // The position is saved before the move, because a blocked step is undone from m_PrevCursor.
  if (dir & (kCursorLeft | kCursorRight | kCursorUp | kCursorDown)) {
    p.m_nPrevMapX = c.nColumn;
    p.m_nPrevMapY = c.nRow;
    m_PrevCursor = c;
  }
  const cWorldMapData& map = g_WorldMap;
  // One axis moves per call: left wins over right, then up, then down, so a diagonal press steps
  // sideways.
  if (dir & kCursorLeft) {
    m_nFacing = 2;
    c.nColumn = std::max(0, c.nColumn - 1);
  } else if (dir & kCursorRight) {
    m_nFacing = 3;
    c.nColumn = std::min(map.LastColumn(), c.nColumn + 1);
  } else if (dir & kCursorUp) {
    m_nFacing = 1;
    c.nRow = std::max(0, c.nRow - 1);
  } else if (dir & kCursorDown) {
    m_nFacing = 0;
    c.nRow = std::min(map.LastRow(), c.nRow + 1);
  }
  ReadCell();
  bool blocked;
  // A link overrides the cell under it: only a wall link blocks, and the cell's kind counts only
  // where no link holds.
  if (m_pLink) {
    blocked = m_pLink->m_nKind == kWorldLinkWall;
  } else {
    const int kind = g_WorldMap.m_Cells.At(WorldCellIndex(c.nColumn, c.nRow));
    blocked = g_WorldMap.m_CellKinds.At(kind).m_bBlocked != 0;
  }
  // The facing keeps its turn after a blocked step, while m_nMapDir changes only when the step is
  // accepted.
  if (blocked) {
    c = m_PrevCursor;
  } else {
    CenterView();
    p.m_nMapDir = m_nFacing;
    if (m_nViewX != s_nLastViewX || m_nViewY != s_nLastViewY) DrawMapSurface();
    s_nLastViewX = m_nViewX;
    s_nLastViewY = m_nViewY;
  }
  c.nX = kWalkerX;
  c.nY = kWalkerY;
}

// Names the link's stage in the progress record first, then looks up the best result and the
// ranking with the keys held there.
void cModeWorldMap::LoadLinkInfo() {
  if (!m_pLink) return;
  cProgressData& p = g_Progress;
  p.SetStageName(m_pLink->m_strStage, m_pLink->m_bKey, m_pLink->m_nKeyA, m_pLink->m_nKeyB);
  m_nBest = p.FindStageResult(p.m_strPlayKey);
  if (!g_Game.m_bRanking) return;
  LoadRanking(g_RankingFile, g_Game.m_nGameKind, p.m_strStageKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB);
  p.StepRankingGenre(g_Game.m_nGameKind, 0);
  DrawRankingPanel();
}

bool cModeWorldMap::LoadLinkStage() {
  return m_pLink && LoadStageFile(m_pLink->m_strStage.c_str(), 1, &g_StageSettings) != 0;
}

// Needs a link under the walker, since m_pLink is used unchecked, and takes the name from
// g_PlayStage. The clear flag doubles as the stage number.
void cModeWorldMap::PrepareStageEntry() {
  cProgressData& p = g_Progress;
  const cSystemData& s = g_SystemData;
  p.m_pLink = m_pLink;
  p.SetStageName(g_PlayStage.m_strPath, m_pLink->m_bKey, m_pLink->m_nKeyA, m_pLink->m_nKeyB);
  p.m_nStageNo = m_pLink->m_nClearFlag;
  p.m_nSubStage = 1;
  // Carried lives start one higher than the stored count, so 2 gives 3, unless story play has
  // unlimited lives.
  if (s.m_bCarryLives) {
    p.m_nStartLives = s.m_UnlimitedLives.At(kGameStory) ? kUnlimitedLives : p.m_nLives + 1;
  } else {
    p.m_nStartLives = s.m_StartLives.At(kGameStory);
  }
}
