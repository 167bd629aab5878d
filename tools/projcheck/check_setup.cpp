// A stage set up as the player sets it up when play begins: the game's stage-play mode
// made and entered as the player enters a stage named on its command line (its stage
// pictures, its character, sword and effect pictures, the attempt, SetStage with the
// grid, the hero, the characters, the items and the flows that run before the start),
// over a drawing layer without a window and without sound; nothing is drawn to the
// screen.  What closes the player is "stops:" with the player's box; what it logs and
// plays on after is "warns:".  The mode is deleted after each stage, as the player
// deletes it when it leaves stage play, so that checking many stages keeps memory flat.
#include <algorithm>
#include <string>

#include "check.h"
#include "data/project/system_data.h"
#include "draw/backend/init.h"
#include "draw/font/font.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "flow/dispatch/cmd_params.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "platform/fs/path.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/startup/game_settings.h"
#include "shell/startup/project_setup.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

namespace {
const char kLoadImageErr[] = "LoadImage Err ";

// Whether a box names a picture of the stage set (not a background slot's).
bool NamesStageSetPicture(const std::string& text) {
  for (int i = 0; i < kStageSlotCount; ++i) {
    const int slot = StageSlots()[i];
    const std::string file = g_BmpDefs[slot].szFile;
    if (slot >= kBackSlotFirst && slot < kBackSlotFirst + kBackSlotCount) continue;
    if (file.size() > 1 && text.compare(0, file.size() + 1, file + " ") == 0) return true;
  }
  return false;
}
}  // namespace

bool cProjectCheck::OpenSetUpDrawing() {
  if (m_nDrawing) return m_nDrawing > 0;
  m_nDrawing = -1;
  // Without the settings record or with a table it cannot load the player does not start:
  // the stages get the grid's set-up alone.
  if (!m_bHaveSystem || !m_BrokenTables.empty()) return false;
  // What start-up builds before it opens the devices, from the records just read.
  BuildCmdParamTable();
  BindProgressMusic();
  BuildRunTimeTables();
  ReadProjectIni();
  // The player's own steps from the drawing mode to the sound, without its window,
  // dialog, sound device and music.
  const bool open = OpenDevices(WindowlessDevices());
  // A layer that does not open (a palette, debug picture or drawing mode the player
  // refuses, which the other checks report) leaves the stages to the grid's set-up alone.
  DiscardSideEffects();
  if (!open) {
    CloseSetUpDrawing();
    return false;
  }
  // The game counts as the active application.
  g_bActive = 1;
  m_nDrawing = 1;
  return true;
}

void cProjectCheck::CloseSetUpDrawing() {
  if (!g_bDDInitDone) return;
  g_Game.ChangeMode(-1);
  for (cFont& font : g_Fonts) font.Release();
  for (DDSURFACEDATA& sd : g_TextSurfaces) DDReleaseSurface(&sd);
  DDUnInit();
}

void cProjectCheck::CheckStageSetUp(const std::string& file) {
  DiscardSideEffects();
  const int failedBefore = FailedEndCount();
  bool failed = false;
  if (OpenSetUpDrawing()) {
    SetFreeStageGame();
    g_Game.ChangeMode(GAMEMODE_STAGE);
    if (cModeStage* mode = g_Game.m_pStage) {
      mode->Enter();
      failed = mode->IsFailed();
    }
    // Leaving stage play deletes the mode with its pictures, characters and items.
    g_Game.ChangeMode(-1);
  } else {
    cModeStage mode;
    g_pModeStage = &mode;
    failed = !mode.SetupGrid();
  }
  // The grid of a large stage is not kept while the next is checked.
  decltype(g_StageGrid)().swap(g_StageGrid);
  failed = failed || FailedEndCount() > failedBefore;
  if (failed) {
    // A picture of the stage set, which every stage's entry loads, is named for the
    // first stage only.
    const size_t reported = m_Problems.size();
    ReportSideEffects(file, &m_SetUpBoxes);
    for (const std::string& box : m_LastBoxes) {
      if (NamesStageSetPicture(box)) m_SetUpBoxes.push_back(box);
    }
    if (m_Problems.size() == reported && m_LastBoxes.empty())
      Problem(file, "the player's stage set-up refuses it and closes");
    return;
  }
  // The player plays on: what it logs and the boxes it answers are warnings, each line
  // once (a picture met by every stage is named for the first).
  const std::string lines = TakeLogLines();
  const std::string stage = plat::SjisToUtf8(file);
  for (size_t at = 0, end; at < lines.size(); at = end + 1) {
    end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || std::find(m_SetUpLines.begin(), m_SetUpLines.end(), line) != m_SetUpLines.end()) continue;
    m_SetUpLines.push_back(line);
    if (line.rfind(kLoadImageErr, 0) == 0) {
      const std::string picture = line.substr(sizeof(kLoadImageErr) - 1);
      // A background layer's picture has its own line.
      bool back = false;
      for (int i = 0; i < kBackSlotCount; ++i) back = back || picture == g_BmpDefs[kBackSlotFirst + i].szFile;
      if (back) continue;
      m_SetUpPictures.push_back({picture, "cannot be loaded as the player sets up " + stage + " (it logs \"" +
                                               plat::SjisToUtf8(line) + "\" and plays without the picture)"});
    } else {
      Warn(file, "as the player sets the stage up it logs \"" + plat::SjisToUtf8(line) + "\" and plays on");
    }
  }
  for (const plat::MessageBoxRecord& box : plat::TakeMessageBoxLog()) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    Warn(file, "as the player sets the stage up it shows \"" + text + "\", then plays on");
  }
  DiscardSideEffects();
}

void cProjectCheck::ReportSetUpPictures() {
  // A picture the other checks looked at has its line from them.
  for (const auto& [picture, what] : m_SetUpPictures) {
    const bool checked = std::any_of(m_Pictures.begin(), m_Pictures.end(),
                                     [&](const std::string& p) { return plat::fs::EqualNoCase(p, picture); });
    if (!checked) Warn(picture, what);
  }
  m_SetUpPictures.clear();
}
