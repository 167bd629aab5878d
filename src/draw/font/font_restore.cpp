#include "draw/font/font_restore.h"

// No fonts yet.
void DDFontListLost() {}
void DDFontListRestore() {}
