// Requests to the main window.
//
// Sound effects and music are played by the main thread.  The game thread and the
// other worker threads ask for them with a synchronous send to the main window, so a
// sender blocks until the main thread has served its request, and requests are served
// in order.  After the main window is gone a request returns 0 at once.
#pragma once
#include "platform/win/types.h"

// WM_USER + 5: wParam is an index of the run-time sound table.
constexpr UINT WM_REQUEST_SOUND = WM_USER + 5;
// WM_USER + 6: wParam 0 to 3 is a music slot of the settings record; wParam 4 plays
// the music table row in lParam (row 0 stops the music).
constexpr UINT WM_REQUEST_BGM = WM_USER + 6;
constexpr WPARAM kStageMusicSlot = 4;

// Entries 0 to 16 of the run-time sound table are the system sounds; row k of the
// database's sound table is entry k + 16.
constexpr int kUserSoundOffset = 16;

// Plays entry index of the run-time sound table; the send's result.
LRESULT RequestSound(int index);
// Plays row index of the database's sound table; row 0 is no sound and sends nothing.
LRESULT RequestUserSound(short index);
// Stores loop in the music loop value, then plays music table row `row` with it (row
// 0 stops the music).
LRESULT RequestBgm(int row, int loop);

// The music values live in the live progress record (m_nMusicArg: the loop value the
// last RequestBgm stored; m_nMusicRow: the row the main window last started).  Until
// that record registers its members, values of this file are used.
void SetMusicValueTargets(int* musicArg, int* musicRow);
int* MusicArgTarget();
int* MusicRowTarget();
