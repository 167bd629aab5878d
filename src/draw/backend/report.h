// What the display diagnostics say about the graphics hardware.
#pragma once

// The DDI version of the first display device (99999 when it cannot be read).
int GetDDIVersion();
