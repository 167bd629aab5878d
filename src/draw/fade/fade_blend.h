// The range check shared by the palette blend and the fade's palette upload.
#pragma once

// Brings first..last inside the 256 entries of a palette; false when nothing is left.
bool DDClampPaletteRange(int* lpFirst, int* lpLast);
