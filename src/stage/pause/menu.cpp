/*
 * Lays out and draws text menus in rows 16 dots apart. Hidden entries count towards neither width
 * nor row number, so a cursor row is a position among the shown entries, and GetCmdNum turns it
 * back into a list index. Widths are worked out afresh from the longest text on each call, so
 * position and box agree only while the texts stay the same between the calls.
 */
#include "stage/pause/menu.h"

#include <algorithm>
#include <string>

#include "audio/wave_sound.h"
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"

cCursor g_Cursor;

namespace {

constexpr int kMenuFont = 1;
constexpr int kRowPitch = 16;
constexpr int kAccessorySlot = 49;

int LongestShown(const cSafeVector<cCmd>& cmds) {
  int longest = 0;
  for (const cCmd& c : cmds)
    if (c.m_bShown) longest = std::max(longest, CountChars(c.m_strCaption.c_str()));
  return longest;
}

int LongestText(int first, int count) {
  int longest = 0;
  for (int i = first; i < first + count; ++i)
    longest = std::max(longest, CountChars(g_SystemData.m_Texts.At(i).c_str()));
  return longest;
}

}  // namespace

int GetCmdCount(const cSafeVector<cCmd>& cmds) {
  return static_cast<int>(std::count_if(cmds.begin(), cmds.end(), [](const cCmd& c) { return c.m_bShown != 0; }));
}

int GetCmdNum(int n, const cSafeVector<cCmd>& cmds) {
  int seen = 0;
  for (int i = 0; i < static_cast<int>(cmds.size()); ++i) {
    if (!cmds[i].m_bShown) continue;
    // With entries shown, hidden, shown, n = 1 skips index 1 and returns 2.
    if (seen++ == n) return i;
  }
  DebugBoxF("cCmd::GetCmdNum 番号が不正です！");
  return 0;
}

int GetCmdLeft(int x, const cSafeVector<cCmd>& cmds) {
  const int longest = LongestShown(cmds);
  // Half the width of DrawCmds' box: a longest caption of 7 at x = 320 gives 256, and the box of
  // 128 dots then spans 256 to 384.
  return longest == 0 ? x : x - (longest + 1) * 8;
}

void DrawCmds(DDSURFACEDATA* target, int x, int y, const cSafeVector<cCmd>& cmds) {
  cFont& font = g_Fonts[kMenuFont];
  font.DrawBox(target, x, y, (LongestShown(cmds) + 1) * 16, GetCmdCount(cmds) * kRowPitch);
  int row = 0;
  for (const cCmd& c : cmds) {
    if (!c.m_bShown) continue;
    // The row advances only here, so a hidden entry leaves no gap.
    font.DrawText(target, x + 16, y + kRowPitch * row++, c.m_strCaption.c_str());
  }
}

int CenterMenuTextX(int x, int first, int count, int blank) {
  if (count <= 0) return x;
  const int m = LongestText(first, count) + (blank ? 1 : 0);
  return x - (m * 16) / 2;
}

void DrawMenuTextBlock(int x, int y, int first, int count, int blank) {
  if (count <= 0) return;
  const int m = LongestText(first, count) + (blank ? 1 : 0);
  std::string text;
  // The text goes in as an argument, so a percent sign inside it is not taken as a format.
  for (int i = first; i < first + count; ++i) AppendFormat(text, blank ? " %s\n" : "%s\n", g_SystemData.m_Texts.At(i).c_str());
  g_Fonts[kMenuFont].DrawTextWindowFormat(&BackBuffer, x, y, m * 16, count * kRowPitch, "%s", text.c_str());
}

void MoveMenuCursor(int x, int y, int rows) {
  const int dir = g_Inputs.At(0).m_wDir;
  g_Cursor.Move(dir, x, y, 0, kRowPitch, 1, rows);
  DS_PlayCursorSound(dir, 2, 0);
}

void DrawMenuCursor() {
  const CURSORLEVEL& c = g_Cursor.Current();
  DDBlt(&BackBuffer, c.nX, c.nY, 16, 16, &g_SurfaceTable[kAccessorySlot], 64, 0, DDBLT_TRANSPARENT);
}
