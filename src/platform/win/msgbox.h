// Message boxes: SDL2's box when a display exists, otherwise a headless box that
// logs the question, answers at once and never blocks.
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
// offers it), else it is the box's first button.
using MessageBoxScript = std::function<int(const MessageBoxRecord& box)>;
void SetMessageBoxScript(MessageBoxScript script);
// Forces the headless box on or off (tests); -1 returns to detection.
void ForceHeadless(int headless);
// The last 64 boxes asked (headless or not), oldest first; the list is emptied.
std::vector<MessageBoxRecord> TakeMessageBoxLog();
}  // namespace plat
