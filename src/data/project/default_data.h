// Default data: a missing project folder data\ is rebuilt from the pristine copy in
// default\ at start-up, after asking the user.
#pragma once
#include "platform/win/types.h"

// 1 when data\ exists or has just been made as a copy of default\; 0 when default\ is
// missing, the user answers no, or the copy fails (a failed copy leaves nothing of
// itself behind).  window owns the question box.
int CreateDefaultData(HWND window);
