// The menus drawn over the still stage: the entries of the pause menu (shown entries
// only), the centred text blocks of the retry question, the menu cursor and its sound.
#pragma once
#include "data/project/system_subrecords.h"
#include "foundation/cursor.h"
#include "foundation/safe_container.h"

struct DDSURFACEDATA;

// The global menu cursor that every menu of the game moves.
extern cCursor g_Cursor;

// The number of shown entries.
int GetCmdCount(const cSafeVector<cCmd>& cmds);
// The index of the n-th shown entry (from 0); entry 0 (after a debug box when tracing
// is on) when there is none.
int GetCmdNum(int n, const cSafeVector<cCmd>& cmds);
// x - (the longest shown caption in characters + 1) x 8; x when no caption has any.
int GetCmdLeft(int x, const cSafeVector<cCmd>& cmds);
// A window box of (longest + 1) x 16 by (shown count) x 16 dots at (x, y) with the
// i-th shown caption at (x + 16, y + 16 i).
void DrawCmds(DDSURFACEDATA* target, int x, int y, const cSafeVector<cCmd>& cmds);

// The left x of the settings texts [first, first + count) centred on x: x - (the most
// characters of them, + 1 with blank) x 16 / 2.  A count of 0 gives x.
int CenterMenuTextX(int x, int first, int count, int blank);
// The texts as one windowed block on the back buffer at (x, y), each on its own line
// (behind one blank with blank set, room for the cursor).
void DrawMenuTextBlock(int x, int y, int first, int count, int blank);

// Moves the cursor over `rows` rows from (x, y), 16 dots apart, with the menu key of
// input 0 (direction after the key repeat), and plays the cursor sound for up and down.
void MoveMenuCursor(int x, int y, int rows);
// The 16 x 16 cursor of the accessory picture at the cursor's position.
void DrawMenuCursor();
