/*
 * Passes device loss and restoration on to each font in g_FontList.
 */
#include "draw/font/font_restore.h"

#include "draw/font/font.h"

void DDFontListLost() {
  for (cFont* font : g_FontList) font->OnLostDevice();
}

void DDFontListRestore() {
  for (cFont* font : g_FontList) font->Restore();
}
