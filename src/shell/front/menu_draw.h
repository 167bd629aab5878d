// Drawing shared by the menus and the stage's result screens: blocks of the settings
// record's texts, the save-slot list and a slot's time stamp, all in the 16-dot font.
#pragma once
#include <string>

#include "foundation/safe_container.h"

struct DDSURFACEDATA;
class cSaveSlotInfo;

// The left x of the block of texts [first, first + count) centred on x (one more
// character per text with blank: room for the menu cursor).
int CenterMenuTextX(int x, int first, int count, bool blank);
// Draws those texts as one windowed block on the back buffer at (x, y).
void DrawMenuTextBlock(int x, int y, int first, int count, bool blank);
// The slot list: rows visible slots from first, at (x, y), 320 wide.
void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const cSafeVector<cSaveSlotInfo>& slots, int first, int rows);
// A used slot's time stamp, "yyyy/mm/dd hh:mm" and a line end; for a damaged slot a
// text saying so; empty for an unused slot.
std::string SaveSlotTimeText(const cSaveSlotInfo& slot);
// That text at (x, y); nothing for an unused slot.
void DrawSaveSlotTime(const cSaveSlotInfo& slot, DDSURFACEDATA* dst, int x, int y);
