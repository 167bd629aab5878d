// The record files of the project, read in start-up order into the system's globals:
// the ten database tables, the settings record and the world map; then the sizes the
// player relies on.
#include <string>

#include "check.h"
#include "check_int_ends.h"
#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "platform/fs/path.h"

namespace {

// Reads one table the way start-up does (rows already present load over themselves).
// Returns false when the file could not be opened.
template <class T>
bool ReadTableFile(cProjectCheck& check, cSafeVector<T>& table, const char* path) {
  // Empties what earlier reads left behind, so that ReportSideEffects at the end names this path
  // only for what its own read caused.
  check.DiscardSideEffects();
  cDataFile* file = OpenDataRead(path);
  if (!file) {
    // A missing table is reported with the required files.
    if (plat::fs::IsRegularFile(path)) check.Problem(path, "cannot be read (shorter than its version word)");
    // Noted for a missing file as well as for an unreadable one, although only the unreadable one
    // gets its line here.
    check.NoteBrokenTable(path);
    return false;
  }
  // The version is a global, so it is copied while this file is the one being read.
  const int version = g_nReadVersion;
  ReadTable(table, file);
  if (g_bStripCR) {
    for (T& row : table) row.StripCR();
  }
  // Both answers come from the open file, so they are taken before CloseData.
  const bool ended = file->Ended();
  const uint64_t left = file->Remaining();
  CloseData(file);
  if (version > kDataVersion) check.Warn(path, NewerVersionWords(version));
  // A file cut short is noted as broken, yet the function still returns true: false means only
  // that the open failed. Bytes left over are looked at only when the rows did not run out, and
  // they give a warning.
  if (ended) {
    check.Problem(path, "ends before its rows do (the file is cut short or damaged)");
    check.NoteBrokenTable(path);
  }
  else if (left) check.Warn(path, TrailingBytesWords(left, "its last row"));
  check.ReportSideEffects(path);
  return true;
}

// Checks a minimum only: a longer list passes, and an empty one is reported as 0 entries. With n =
// 25, a list of 24 is a problem and one of 25 is not.
template <class V>
void AtLeast(cProjectCheck& check, const char* path, const V& list, size_t n, const char* what) {
  if (list.size() < n)
    check.Problem(path, std::string(what) + " holds " + std::to_string(list.size()) + " entries; the player needs " +
                            std::to_string(n));
}

}  // namespace

// Loads the tables into the shared g_Database, then checks the row counts that later steps index
// without asking. Tables that failed to load do not end the function, so the row checks also run
// on whatever SetDefault and a partial read left there.
void cProjectCheck::CheckTables() {
  cDatabase& db = g_Database;
  db.SetDefault();
  // The single & evaluates both of its sides, where && would skip the remaining tables after the
  // first that fails to open. The combined result is not used.
  const bool all = ReadTableFile(*this, db.m_AnimeSet, PathTable[kPathAnimeSet]) &
                   ReadTableFile(*this, db.m_Anime, PathTable[kPathAnime]) &
                   ReadTableFile(*this, db.m_BmpCharaExc, PathTable[kPathBmpCharaExc]) &
                   ReadTableFile(*this, db.m_SwordType, PathTable[kPathSwordType]) &
                   ReadTableFile(*this, db.m_Effect, PathTable[kPathEffect]) &
                   ReadTableFile(*this, db.m_CharaEffect, PathTable[kPathCharaEffect]) &
                   ReadTableFile(*this, db.m_ScrEffect, PathTable[kPathScrEffect]) &
                   ReadTableFile(*this, db.m_Picture, PathTable[kPathPicture]) &
                   ReadTableFile(*this, db.m_Sound, PathTable[kPathSound]) &
                   ReadTableFile(*this, db.m_Bgm, PathTable[kPathBgm]);
  (void)all;
  // Row 0 of the two effect tables is reset to "none" at start-up; it must exist.
  if (db.m_CharaEffect.empty())
    Problem(PathTable[kPathCharaEffect], "holds no row (the player needs row 0 and closes without it)");
  if (db.m_ScrEffect.empty())
    Problem(PathTable[kPathScrEffect], "holds no row (the player needs row 0 and closes without it)");
  if (db.m_AnimeSet.empty()) Problem(PathTable[kPathAnimeSet], "holds no animation set (no character can be shown)");
  // The reset works on row 0 of both tables, so it is skipped unless each has a row. The problems
  // above have already been filed by then.
  if (!db.m_CharaEffect.empty() && !db.m_ScrEffect.empty()) db.ResetNoneEffects();
  db.FillEffectCopies();
  for (size_t r = 0; r < db.m_AnimeSet.size(); ++r) {
    if (db.m_AnimeSet[r].m_Anime.size() < 4)
      Problem(PathTable[kPathAnimeSet], "animation set " + std::to_string(r) + " has " +
                                            std::to_string(db.m_AnimeSet[r].m_Anime.size()) +
                                            " animations; standing, walking, flying and flying-moving need 4");
  }
  // Leaves nothing from the reset and the copies for the next check to report as its own.
  DiscardSideEffects();
}

// Sets m_bHaveSystem once the record has been read, and CheckSystemIni and OpenSetUpDrawing give
// up early without it. A list found too short afterwards does not clear the flag, so code relying
// on it must still test the sizes it indexes, as CheckSystemIni does with the key table.
void cProjectCheck::CheckSystem() {
  const char* path = PathTable[kPathSystem];
  // A missing file is reported with the required files; the checks that need it
  // (challenge stages, system sounds) are skipped rather than made against defaults.
  if (!plat::fs::IsRegularFile(path)) return;
  g_SystemData.SetDefault();
  if (!ReadRecord(path, g_SystemData)) return;
  m_bHaveSystem = true;
  const cSystemData& s = g_SystemData;
  AtLeast(*this, path, s.m_CarryGroups, 25, "the carry-over group list");
  AtLeast(*this, path, s.m_ResetGroups, 25, "the reset group list");
  AtLeast(*this, path, s.m_Gauges, 5, "the head-up display list");
  AtLeast(*this, path, s.m_StartLives, 4, "the starting lives list");
  AtLeast(*this, path, s.m_UnlimitedLives, 4, "the unlimited lives list");
  AtLeast(*this, path, s.m_Rankings, 4, "the ranking list");
  AtLeast(*this, path, s.m_Texts, 29, "the text list");
  AtLeast(*this, path, s.m_SystemSounds, kSystemSoundCount, "the system sound list");
  AtLeast(*this, path, s.m_BgmRows, 4, "the music slot list");
  AtLeast(*this, path, s.m_BgmLoop, 4, "the music loop list");
  AtLeast(*this, path, s.m_TitleMenu, 7, "the title menu");
  AtLeast(*this, path, s.m_SaveMenu, 4, "the save menu");
  AtLeast(*this, path, s.m_OptionMenu, 6, "the options menu");
  AtLeast(*this, path, s.m_RankModeNames, 4, "the ranking mode list");
  AtLeast(*this, path, s.m_IniKeys, 10, "the System.ini key table");
  if (s.m_nChallengeCount < 0) Problem(path, "the number of challenge stages is negative");
  if (s.m_nChallengeCount > 99) Problem(path, "the number of challenge stages is above 99 (names hold two digits)");
  CheckColourStep(*this, path, s);
}

void cProjectCheck::CheckWorldMap() {
  const char* path = PathTable[kPathWorldMap];
  if (!plat::fs::IsRegularFile(path)) return;
  g_WorldMap.SetDefault();
  if (!ReadRecord(path, g_WorldMap)) return;
  const cWorldMapData& m = g_WorldMap;
  // Without a positive width and height the size formula below has no meaning, so the cells and
  // links are not checked either.
  if (m.m_nWidth <= 0 || m.m_nHeight <= 0) {
    Problem(path, "the map has no cells (" + std::to_string(m.m_nWidth) + " x " + std::to_string(m.m_nHeight) + ")");
    return;
  }
  // The last row needs only its width, not a whole pitch: 20 x 15 cells at pitch 32 need 14 * 32 +
  // 20 = 468.
  const int64_t need = static_cast<int64_t>(m.m_nHeight - 1) * m.m_nPitch + m.m_nWidth;
  // The pitch must cover the width and equal 1 shifted by the stored shift: shift 5 goes with
  // pitch 32. The cell count is judged only when the pitch holds, because need is computed from
  // it.
  if (m.m_nPitch < m.m_nWidth || (1 << m.m_nPitchShift) != m.m_nPitch)
    Problem(path, "the row pitch " + std::to_string(m.m_nPitch) + " does not fit the width " +
                      std::to_string(m.m_nWidth));
  else if (static_cast<int64_t>(m.m_Cells.size()) < need)
    Problem(path, "the grid holds " + std::to_string(m.m_Cells.size()) + " cells; the map's size needs " +
                      std::to_string(need));
  // Runs over the whole list, including cells between the width and the pitch, and gives one line
  // with the total instead of one per cell.
  int badCells = 0;
  for (int32_t cell : m.m_Cells) {
    if (cell < 0 || cell >= static_cast<int32_t>(m.m_CellKinds.size())) ++badCells;
  }
  if (badCells)
    Problem(path, std::to_string(badCells) + " cells name a cell kind the map does not have");
  // The indices of the stage links, against the lists of a new progress record (the
  // player ends with a bad index on the first it meets).
  const cProgressData fresh;
  // The negative test comes first, so the cast to unsigned only sees values from 0 up. With n =
  // 100, indices 0 to 99 are inside, while -1 and 100 are outside.
  auto outside = [](int64_t i, size_t n) { return i < 0 || static_cast<uint64_t>(i) >= n; };
  for (const cWorldEvent& event : m.m_Events) {
    for (size_t l = 0; l < event.m_Links.size(); ++l) {
      const cWorldStageLink& link = event.m_Links[l];
      const std::string where = "link " + std::to_string(l) + " of the event at (" + std::to_string(event.m_nX) + ", " +
                                std::to_string(event.m_nY) + ")";
      const size_t flags = fresh.m_MapSwitches.size(), vars = fresh.m_Variables.size();
      // The three indices differ in what counts as unset. The clear flag has no such value, so 0
      // and negatives are tested too; the condition flag is skipped at 0 and below; the condition
      // variable is skipped only at 0, so -1 is reported.
      if (outside(link.m_nClearFlag, flags))
        Problem(path, where + " names clear flag " + std::to_string(link.m_nClearFlag) + "; there are " +
                          std::to_string(flags));
      if (link.m_nCondClearFlag > 0 && outside(link.m_nCondClearFlag, flags))
        Problem(path, where + " is conditional on clear flag " + std::to_string(link.m_nCondClearFlag) +
                          "; there are " + std::to_string(flags));
      if (link.m_nCondVar != 0 && outside(link.m_nCondVar, vars))
        Problem(path, where + " is conditional on variable " + std::to_string(link.m_nCondVar) + "; there are " +
                          std::to_string(vars));
    }
  }
}
