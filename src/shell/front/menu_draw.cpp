/*
 * Draws the save-slot list and its time stamps in font 1, and passes menu text blocks on to the
 * overloads that take an int flag. DrawSaveSlots lays out the rows and leaves each stamp to
 * DrawSaveSlotTime, which prints what SaveSlotTimeText builds.
 */
#include "shell/front/menu_draw.h"

#include <cstdio>

#include "data/save/save_subrecords.h"
#include "draw/blit/fill.h"
#include "shell/globals/shell_globals.h"
#include "stage/pause/menu.h"

namespace {

constexpr int kMenuFont = 1;  // the 16-dot font
constexpr int kRowPitch = 16;
constexpr int kSlotListWidth = 320;
constexpr int kSeparatorColour = 240;
constexpr const char* kDamagedSlotText = "データが壊れています\n";

}  // namespace

// The stage's menus measure and draw these blocks the same way.
int CenterMenuTextX(int x, int first, int count, bool blank) { return CenterMenuTextX(x, first, count, blank ? 1 : 0); }

void DrawMenuTextBlock(int x, int y, int first, int count, bool blank) {
  DrawMenuTextBlock(x, y, first, count, blank ? 1 : 0);
}

void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const cSafeVector<cSaveSlotInfo>& slots, int first, int rows) {
  cFont& font = g_Fonts[kMenuFont];
  font.DrawBox(dst, x, y, kSlotListWidth, rows * kRowPitch);
  const int count = static_cast<int>(slots.size());
  for (int r = 0; r < rows; ++r) {
    const int i = first + r;
    const int rowY = y + kRowPitch * r;
    // The separator takes the last pixel line of its row: with y 160, row 0 gets it at 175. The
    // bottom row has none.
    if (r != rows - 1) DDFillRectPal(dst, x, rowY + kRowPitch - 1, kSlotListWidth, 1, kSeparatorColour);
    // Rows without a slot stay blank but keep their separator.
    if (i < 0 || i >= count) continue;
    font.DrawFormat(dst, x + 16, rowY, "%d", i + 1);
    DrawSaveSlotTime(slots[i], dst, x + 64, rowY);
  }
}

std::string SaveSlotTimeText(const cSaveSlotInfo& slot) {
  // Damage is tested first, so a damaged slot shows its text even when m_bPresent is 0.
  if (slot.m_bDamaged) return kDamagedSlotText;
  if (slot.m_bPresent == 0) return {};
  const SYSTEMTIME& t = slot.m_SaveTime;
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return text;
}

void DrawSaveSlotTime(const cSaveSlotInfo& slot, DDSURFACEDATA* dst, int x, int y) {
  const std::string text = SaveSlotTimeText(slot);
  if (!text.empty()) g_Fonts[kMenuFont].DrawText(dst, x, y, text.c_str());
}
