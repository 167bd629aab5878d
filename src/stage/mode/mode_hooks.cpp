/*
 * Forwards the cursor reset, so callers need not include the pause menu's header.
 */
#include "stage/mode/mode_hooks.h"

#include "stage/pause/menu.h"

void ResetMenuCursor() { g_Cursor.Reset(); }
