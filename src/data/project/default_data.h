// Default data: a missing project folder data\ is rebuilt from the pristine copy in
// default\ at start-up, after asking the user.
#pragma once
#include "platform/win/types.h"

// 1 when data\ exists or has just been made as a copy of default\; 0 when default\ is
// missing, the user answers no, or the copy fails (a failed copy leaves nothing of
// itself behind).  The copy is made beside data\ and renamed to it when whole; one
// cut short (the player ended during it) is found and made again.  A default\ that is
// a link out of the game folder counts as missing.  window owns the question box.
int CreateDefaultData(HWND window);
