// A ranking table in its window, and the status window of the stage's totals on the
// result screen, in the 16-dot font.
#include <algorithm>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/font/font.h"
#include "foundation/globals.h"
#include "foundation/sat_math.h"
#include "foundation/text.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/ranking/ranking.h"
#include "stage/mode/mode_progress.h"

namespace {

constexpr int kFont16 = 1;
constexpr int kGenreNameText = 5;  // texts 5 to 9: the genre names
constexpr int kGenreHintText = 25;
constexpr int kAccessorySlot = 49;
constexpr int kCursorSX = 16, kCursorSY = 48;
constexpr int kRow = 16;
constexpr int kTimeDigits = 8;  // "mm:ss.hh"

cFont& Font16() { return g_Fonts[kFont16]; }

const std::string& GenreName(int genre) { return g_SystemData.m_Texts.At(SatAdd(kGenreNameText, genre)); }

// Player names and the English title are free text: the symbol switch, when the
// settings turn it on, would draw their lower-case letters as symbols.
class cPlainText {
 public:
  cPlainText() : m_nSaved(Font16().m_bSymbol) {
    if (g_SystemData.m_nFont16Switch) Font16().m_bSymbol = 0;
  }
  ~cPlainText() { Font16().m_bSymbol = m_nSaved; }
  cPlainText(const cPlainText&) = delete;
  cPlainText& operator=(const cPlainText&) = delete;

 private:
  int32_t m_nSaved;
};

int DrawIcon(DDSURFACEDATA* dst, int x, int y) {
  return DDBlt(dst, x, y, kRow, kRow, &g_SurfaceTable[kAccessorySlot], kCursorSX, kCursorSY, DDBLT_TRANSPARENT);
}

template <class List>
bool FlagOn(const List& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)] != 0;
}

// Whether the result screen shows genre i: the stage ranks it and, unless play started
// with a stage file, the game kind's ranking enables it.
bool GenreShown(int i) {
  if (!FlagOn(g_PlayStage.m_RankGenres, i)) return false;
  if (g_bFreeStageStart) return true;
  const int kind = g_Game.m_nGameKind;
  const cSafeVector<cRankingSetting>& settings = g_SystemData.m_Rankings;
  return kind >= 0 && kind < static_cast<int>(settings.size()) && FlagOn(settings[static_cast<size_t>(kind)].m_Genres, i);
}

}  // namespace

int DrawRanking(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int genre, int highlighted) {
  cFont& font = Font16();
  font.DrawBox(dst, x + 1, y + 1, 270, 350);
  const char* name = GenreName(genre).c_str();
  if (g_SystemIni.English) {
    cPlainText plain;
    font.DrawFormat(dst, x, y, "Ranking     %s", name);
  } else {
    font.DrawFormat(dst, x, y, "ランキング    %s", name);
  }
  // The box holds twenty rows: a longer table (the game never makes one) shows those.
  const int count = std::min(static_cast<int>(table.m_Entries.size()), kRankingEntries);
  int cw = 1;
  if (genre == kRankClearTime) {
    cw = kTimeDigits;
  } else if (count > 0) {
    cw = DigitCount(table.m_Entries[0].m_nValue);
  }
  std::string text;
  for (int i = 0; i < count; ++i) {
    const cRankingEntry& e = table.m_Entries[static_cast<size_t>(i)];
    if (!e.m_bUsed) continue;
    const int row = y + kRow * (i + 1);
    font.DrawFormat(dst, x + 16, row, "%d", i + 1);
    {
      cPlainText plain;
      // A long name (from a damaged file) would run over the values.
      font.DrawFormat(dst, x + 64, row, "%s", RankingNameInField(e.m_strName).c_str());
    }
    if (genre == kRankClearTime) {
      FormatTime(text, e.m_nValue);
      font.DrawFormat(dst, x + 144, row, "%s", text.c_str());
    } else if (genre >= 0 && genre < kRankGenres) {
      font.DrawFormat(dst, x + (cw - DigitCount(e.m_nValue) + 9) * kRow, row, "%d", e.m_nValue);
    }
  }
  if (g_SystemData.CountRankingGenres(g_Game.m_nGameKind) > 1) {
    const char* hint = g_SystemData.m_Texts.At(kGenreHintText).c_str();
    font.DrawText(dst, x + 136 - 8 * CountChars(hint), y + kRow * count + kRow, hint);
  }
  if (highlighted == -1) return -1;
  return DrawIcon(dst, x, y + kRow * highlighted + kRow);
}

int DrawStatusWindow(DDSURFACEDATA* dst, int x, int y, const int* newRanks) {
  const cProgressData& p = g_Progress;
  const int totals[kRankGenres] = {p.m_nGameScore, p.m_nTotalTime, p.m_nTotalClearTime, p.m_nTotalHP, p.m_nTotalSP};
  int rowOf[kRankGenres];
  int rows = 0, lw = 1;
  for (int i = 0; i < kRankGenres; ++i) {
    rowOf[i] = GenreShown(i) ? rows++ : -1;
    if (rowOf[i] >= 0) lw = std::max(lw, CountChars(GenreName(i).c_str()));
  }
  if (!rows) return 0;
  int cw = rowOf[kRankScore] >= 0 ? DigitCount(totals[kRankScore]) : 1;
  if (rowOf[kRankTimeLeft] >= 0) cw = std::max(cw, DigitCount(totals[kRankTimeLeft]));
  if (rowOf[kRankClearTime] >= 0) cw = std::max(cw, kTimeDigits);
  if (rowOf[kRankHP] >= 0) cw = std::max(cw, DigitCount(totals[kRankHP]));
  if (rowOf[kRankSP] >= 0) cw = std::max(cw, DigitCount(totals[kRankSP]));
  cFont& font = Font16();
  font.DrawBox(dst, x, y, (cw + lw + 3) * kRow, kRow * rows);
  std::string text;
  for (int i = 0; i < kRankGenres; ++i) {
    if (rowOf[i] < 0) continue;
    const int row = y + kRow * rowOf[i];
    font.DrawFormat(dst, x + 16, row, "%s", GenreName(i).c_str());
    if (i == kRankClearTime) {
      FormatTime(text, totals[i]);
      font.DrawFormat(dst, x + kRow * lw + 32, row, "%s", text.c_str());
    } else {
      font.DrawFormat(dst, x + kRow * lw + 32, row, "%d", totals[i]);
    }
  }
  // Each new place is marked at its own genre's row.
  for (int i = 0; i < kRankGenres && newRanks; ++i) {
    if (newRanks[i] != -1 && rowOf[i] >= 0) DrawIcon(dst, x, y + kRow * rowOf[i]);
  }
  return rows;
}
