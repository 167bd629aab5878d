// Message boxes: with a display, the player's own box in a window of its own
// (platform/ui/message_box.h); otherwise a headless box that logs the question, answers
// at once and never blocks.  Every box answered writes its caption, text and answer to
// standard error.
//
// Boxes are shown on the main thread only.  Once the main thread hosts the boxes
// (plat::HostMessageBoxes), a box asked for on another thread is shown by the main
// thread, over the game window, while the asking thread waits for the answer; the main
// thread shows it while it serves its messages.  A box that cannot be shown (no box
// from SDL, or the asking thread is being shut down before the main thread took it)
// writes its text to standard error and to the unshown-box sink (the main log), and
// the answer is the one a headless box gives.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

// Shows a modal box with code page 932 text and caption; returns IDOK, IDCANCEL,
// IDYES or IDNO.  type holds the MB_ button and icon flags.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace plat {
// One box as it was asked (texts converted to UTF-8).
struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};

// True when no display may be used: PLAYER_HEADLESS=1, SDL_VIDEODRIVER=dummy or
// offscreen, or neither DISPLAY nor WAYLAND_DISPLAY is set.
bool IsHeadless();

// Answers of the headless box.  The script (when set) decides each answer; without one
// the answer comes from PLAYER_MSGBOX_ANSWER (ok, cancel, yes or no, when the box
// offers it), else it is the box's default button.
using MessageBoxScript = std::function<int(const MessageBoxRecord& box)>;
void SetMessageBoxScript(MessageBoxScript script);
// Forces the headless box on or off (tests); -1 returns to detection.
void ForceHeadless(int headless);
// The last 64 boxes asked (headless or not), oldest first; the list is emptied.
std::vector<MessageBoxRecord> TakeMessageBoxLog();

// Called on the main thread: from now on it shows the boxes of every thread (false:
// each thread shows its own again).
void HostMessageBoxes(bool host);
// Receives caption and text (code page 932) of each box that could not be shown.
using UnshownBoxSink = void (*)(const char* caption, const char* text);
void SetUnshownBoxSink(UnshownBoxSink sink);
// The buttons of a box type (MB_OK ...), in order; its default button (MB_DEFBUTTON1 to
// 3, the first when there is no such button); the answer PLAYER_MSGBOX_ANSWER names
// when the box offers it, else 0.
std::vector<int> MessageBoxButtons(UINT type);
int MessageBoxDefaultButton(UINT type);
int MessageBoxEnvAnswer(UINT type);

// Tests: replaces the box window (show returns the answer, or 0 when no box could be shown).
using MessageBoxShower = int (*)(const MessageBoxRecord& box);
void SetMessageBoxShowerForTests(MessageBoxShower shower);
}  // namespace plat
