/*
 * Describes the picture held by each fixed slot and links the slots that reuse another slot's
 * picture. g_BmpDefs and g_SurfaceTable use the same slot numbers: FillBitmapDefs writes the first
 * and SetSharedSlots sets pointers inside the second. The two must be edited together, because
 * each slot defined with bShare 1 has its link in SetSharedSlots.
 */
#include "shell/globals/bitmap_table.h"

#include <cstdio>
#include <cstring>

namespace {

void Slot(int k, const char* file, int key, int ddMem, int d3dMem, int share, int optional, int mirror, int emptyW = 0,
          int emptyH = 0) {
  DDBMPDEF& d = g_BmpDefs[k];
  // Clearing first leaves every member not set below at zero. A name too long for szFile is cut
  // but still terminated.
  std::memset(&d, 0, sizeof(d));
  std::snprintf(d.szFile, sizeof(d.szFile), "%s", file);
  d.bColorKey = key;
  d.nDDMem = ddMem;
  d.nD3DMem = d3dMem;
  d.bShare = share;
  d.bOptional = optional;
  d.nMirrorW = mirror;
  d.nEmptyW = emptyW;
  d.nEmptyH = emptyH;
}

}  // namespace

void FillBitmapDefs() {
  Slot(0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0);
  Slot(1, "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0);
  Slot(2, "bmp\\Block.bmp", 1, 0, 0, 0, 0, 0);
  Slot(3, "bmp\\Block.bmp", 1, 1, 0, 1, 0, 0);
  Slot(4, "bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0);
  Slot(5, "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32);
  char file[64];
  // Each character picture fills four slots, two side by side and two 18 further on: number 2
  // takes 6, 7, 24 and 25, and number 8 takes 18, 19, 36 and 37. Slots 20 to 23 lie between the
  // two runs and are filled separately.
  for (int n = 2; n <= 8; ++n) {
    std::snprintf(file, sizeof(file), "bmp\\Character%d.bmp", n);
    const int k = 6 + 2 * (n - 2);
    Slot(k, file, 1, 0, 0, 0, 1, 0);
    Slot(k + 1, file, 1, 0, 0, 1, 1, 32);
    Slot(k + 18, file, 1, 1, 0, 1, 1, 0);
    Slot(k + 19, file, 1, 1, 0, 1, 1, 32);
  }
  Slot(20, "bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0);
  Slot(21, "bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16);
  Slot(22, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0);
  Slot(23, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 32);
  Slot(38, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0);
  Slot(39, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16);
  Slot(40, "bmp\\Item.bmp", 1, 0, 0, 0, 0, 0);
  Slot(41, "bmp\\Item.bmp", 1, 1, 0, 1, 0, 0);
  Slot(42, "bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0);
  Slot(43, "bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0);
  Slot(44, "bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0);
  Slot(45, "bmp\\Window.bmp", 0, 0, 0, 0, 0, 0);
  Slot(46, "bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0);
  Slot(47, "bmp\\Title.bmp", 0, 0, 0, 0, 0, 0);
  Slot(48, "bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0);
  Slot(49, "bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0);
  Slot(50, "bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0);
  Slot(51, "bmp\\Word.bmp", 1, 0, 0, 0, 0, 0);
  Slot(52, "bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0);
  Slot(53, "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0);
  Slot(54, "bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0);
  // These fill slots 55 to 62.
  for (int n = 1; n <= 8; ++n) {
    std::snprintf(file, sizeof(file), "背景その%d.bmp", n);
    Slot(54 + n, file, 1, 0, 0, 0, 1, 0);
  }
  // The name E stands for an empty surface of the given size. RestoreSurfaceRecord tests for the
  // same name and does not try to reload it from a file.
  Slot(63, "E", 1, 1, 0, 0, 0, 0, 256, 960);    // shot sheet
  Slot(64, "E", 1, 1, 0, 0, 0, 0, 256, 960);    // shot sheet, mirrored
  Slot(65, "E", 1, 1, 0, 0, 0, 0, 640, 480);    // darkness
  Slot(66, "E", 0, 1, 0, 0, 0, 0, 640, 480);    // light disc
  Slot(67, "E", 1, 0, 0, 0, 0, 0, 640, 480);    // screen work
  Slot(68, "E", 1, 1, 0, 1, 0, 0, 640, 480);    // screen work 2
  Slot(69, "E", 1, 0, 2, 0, 0, 0, 1024, 1024);  // effect work
  Slot(70, "E", 1, 1, 1, 0, 0, 0, 1024, 1024);  // effect work in system memory
}

void SetSharedSlots() {
  // Slot a borrows from slot b. No b is itself a borrower, so a link is never more than one step
  // long.
  auto link = [](int a, int b) { g_SurfaceTable[a].lpShare = &g_SurfaceTable[b]; };
  link(3, 2);
  link(5, 4);
  link(22, 4);
  link(23, 4);
  // Step 6 links 7, 24 and 25 to slot 6. The last step, 20, does the same for the shot picture
  // with 21, 38 and 39.
  for (int b = 6; b <= 20; b += 2) {
    link(b + 1, b);
    link(b + 18, b);
    link(b + 19, b);
  }
  link(41, 40);
  link(44, 43);
  link(68, 67);
}
