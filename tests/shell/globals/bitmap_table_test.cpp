// The fixed picture slots and their shared-texture links.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/globals/bitmap_table.h"

namespace {

// Pins chosen entries of the fixed picture table by slot number and checks the links between slots
// that use the same picture. Slot numbers act as fixed addresses, so inserting or moving an entry
// breaks these expectations. SetSharedSlots turns the share flags of g_BmpDefs into pointers
// within g_SurfaceTable.
TEST(BitmapTable, SlotsHoldTheirDefinitions) {
  EXPECT_STREQ(g_BmpDefs[0].szFile, "bmp\\plt\\Palette.bmp");
  EXPECT_EQ(g_BmpDefs[0].nDDMem, 1);
  EXPECT_EQ(g_BmpDefs[0].bColorKey, 0);
  EXPECT_STREQ(g_BmpDefs[19].szFile, "bmp\\Character8.bmp");
  EXPECT_EQ(g_BmpDefs[19].nMirrorW, 32);
  EXPECT_EQ(g_BmpDefs[19].bOptional, 1);
  EXPECT_STREQ(g_BmpDefs[37].szFile, "bmp\\Character8.bmp");
  EXPECT_EQ(g_BmpDefs[36].nDDMem, 1);
  EXPECT_EQ(g_BmpDefs[21].nMirrorW, 16);
  EXPECT_STREQ(g_BmpDefs[62].szFile, "背景その8.bmp");
  EXPECT_STREQ(g_BmpDefs[69].szFile, "E");
  EXPECT_EQ(g_BmpDefs[69].nD3DMem, 2);
  EXPECT_EQ(g_BmpDefs[70].nEmptyW, 1024);
  EXPECT_EQ(g_BmpDefs[63].nEmptyH, 960);
  int shared = 0;
  for (const DDBMPDEF& d : g_BmpDefs) shared += d.bShare;
  EXPECT_EQ(shared, 31);
}

TEST(BitmapTable, EverySharedSlotIsLinkedToAnUnsharedSlotOfTheSameFile) {
  SetSharedSlots();
  for (int k = 0; k < kSurfaceSlots; ++k) {
    const DDSURFACEDATA* share = g_SurfaceTable[k].lpShare;
    ASSERT_EQ(share != nullptr, g_BmpDefs[k].bShare != 0) << "slot " << k;
    if (!share) continue;
    // The pointer's distance from the table start is the slot it shares. That slot must itself be
    // unshared, so links never form a chain.
    const int b = static_cast<int>(share - g_SurfaceTable);
    EXPECT_EQ(g_BmpDefs[b].bShare, 0) << k;
    EXPECT_STREQ(g_BmpDefs[b].szFile, g_BmpDefs[k].szFile) << k;
  }
}

}  // namespace
