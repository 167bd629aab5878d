// The shown entries of a menu: counting, rows to entries, and the centring.
#include <gtest/gtest.h>

#include "data/project/system_data.h"
#include "stage/pause/menu.h"

namespace {

cSafeVector<cCmd> Menu(std::initializer_list<std::pair<const char*, int>> entries) {
  cSafeVector<cCmd> cmds;
  for (auto [caption, shown] : entries) cmds.emplace_back(caption, shown);
  return cmds;
}

// A row is a position among the shown entries, an entry number a position in the whole list. Row 2
// skips hidden entry 2 and lands on entry 3.
TEST(PauseMenu, RowsCountOnlyTheShownEntries) {
  const cSafeVector<cCmd> cmds = Menu({{"leave", 1}, {"resume", 1}, {"retry", 0}, {"", 1}});
  EXPECT_EQ(GetCmdCount(cmds), 3) << "an empty caption is still a row";
  EXPECT_EQ(GetCmdNum(0, cmds), 0);
  EXPECT_EQ(GetCmdNum(1, cmds), 1);
  EXPECT_EQ(GetCmdNum(2, cmds), 3) << "the hidden entry shifts the rows after it";
  EXPECT_EQ(GetCmdNum(3, cmds), 0) << "no such row: the first entry";
  EXPECT_EQ(GetCmdNum(-1, cmds), 0);
}

// The left edge is the centre less 8 dots for each character of the longest shown caption and for
// one more: "abcd" gives (4 + 1) * 8 = 40. With no characters at all the extra one is dropped too.
TEST(PauseMenu, TheMenuIsCentredOnItsLongestShownCaption) {
  EXPECT_EQ(GetCmdLeft(320, Menu({{"ab", 1}, {"abcdefgh", 0}, {"abcd", 1}})), 320 - 5 * 8);
  EXPECT_EQ(GetCmdLeft(320, Menu({{"", 1}, {"abc", 0}})), 320) << "no caption has characters";
  EXPECT_EQ(GetCmdLeft(320, Menu({{"リトライ", 1}})), 320 - 5 * 8) << "a double-byte character counts once";
}

TEST(PauseMenu, TextBlocksAreCentredOnTheLongerText) {
  const cSystemData saved = g_SystemData;
  g_SystemData.m_Texts.assign(30, std::string());
  g_SystemData.m_Texts[23] = "abcdef";
  g_SystemData.m_Texts[24] = "ab";
  // The last argument adds the one extra character: 7 * 8 = 56 dots with it, 6 * 8 = 48 without. A
  // count of 0 texts leaves the centre itself.
  EXPECT_EQ(CenterMenuTextX(320, 23, 2, 1), 320 - 7 * 8);
  EXPECT_EQ(CenterMenuTextX(320, 23, 2, 0), 320 - 6 * 8);
  EXPECT_EQ(CenterMenuTextX(320, 23, 0, 1), 320);
  g_SystemData = saved;
}

}  // namespace
