// Whether a picture drawn with its colour key shows every one of its dots: no dot of it
// has the key colour (DirectDraw) or is less than opaque (Direct3D), and it is drawn in
// its own colours.  Such a picture tiled over the screen hides whatever lies under it.
#pragma once
#include <cstdint>

struct DDSURFACEDATA;

// Read from the picture's pixels at each call (nothing is remembered, so a picture
// written or loaded again is seen as it is now).  False when the pixels cannot be read.
bool PictureShowsEveryDot(DDSURFACEDATA* sd);

// The rows of a picture: true when every dot p of the w x h rows (bytes 1, 2 or 4 per
// dot, rows `pitch` bytes apart) has (p & mask) == want (all = true), or when none has
// (p & mask) == want (all = false).  Many dots at a time where the machine has the
// instructions; plain true reads one dot at a time (tests compare the two).
bool EveryDot(const uint8_t* rows, int pitch, int w, int h, int bytes, uint32_t mask, uint32_t want, bool all,
              bool plain = false);
