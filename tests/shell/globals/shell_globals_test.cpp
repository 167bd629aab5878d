// The built-in font and text-surface definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/globals/shell_globals.h"

namespace {

// Pins the built-in font and text surface tables value by value. Fonts are found by position, so
// their order matters as much as their contents.
TEST(ShellGlobals, FontDefinitionsByPosition) {
  const int expected[kFontCount][10] = {
      {0, 9, 10, 10, 241, 45, 1, 240, 50, 2},
      {0, 16, 16, 16, 241, 45, 1, 240, 50, 2},
      {0, 30, 32, 32, 241, 45, 1, 240, 50, 0},
  };
  for (int f = 0; f < kFontCount; ++f) {
    const FONTDATA& d = g_FontDefs[f];
    EXPECT_STREQ(d.szFace, "ＭＳ ゴシック");
    const int got[10] = {d.nWidth, d.nHeight, d.nCellW, d.nCellH,  d.nColor,
                         d.nWindow, d.nBorder, d.nFill,  d.nSymbol, d.nCacheMode};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], expected[f][i]) << "font " << f << " value " << i;
  }
}

// An empty file name and a width of 0 leave these surfaces without a picture or a size of their
// own; the colour key is on for all of them.
TEST(ShellGlobals, TextSurfaceDefinitionsAreEmptyKeyedSurfaces) {
  for (const DDBMPDEF& d : g_TextSurfaceDefs) {
    EXPECT_STREQ(d.szFile, "");
    EXPECT_EQ(d.bColorKey, 1);
    EXPECT_EQ(d.nDDMem, 0);
    EXPECT_EQ(d.bOptional, 0);
    EXPECT_EQ(d.nEmptyW, 0);
  }
}

}  // namespace
