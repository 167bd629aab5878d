// The menus' text blocks and the save slots' time stamps.
#include <gtest/gtest.h>

#include <string>

#include "data/project/system_data.h"
#include "data/save/save_subrecords.h"
#include "shell/front/menu_draw.h"

namespace {

// Half the width is taken off the centre: 7 characters and a blank are 128 dots, so 320 - 64 =
// 256. Double-byte characters count once: the third case is 5 + 1 characters, 96 dots, giving 272.
// No rows means no width, not even the blank.
TEST(MenuDraw, ABlockIsCentredOnItsLongestTextInSixteenDotCharacters) {
  const cSystemData saved = g_SystemData;
  g_SystemData.m_Texts.assign(29, std::string());
  g_SystemData.m_Texts[12] = "abcdefg";
  g_SystemData.m_Texts[13] = "abcde";
  g_SystemData.m_Texts[14] = "セーブする";  // five double-byte characters
  struct Case {
    int first, count;
    bool blank;
    int x;
  } cases[] = {{12, 2, true, 256}, {12, 2, false, 264}, {13, 2, true, 272}, {12, 0, true, 320}};
  for (const Case& c : cases) EXPECT_EQ(CenterMenuTextX(320, c.first, c.count, c.blank), c.x) << c.first << c.count;
  g_SystemData = saved;
}

// The time is filled in before m_bPresent is set, so the flag alone decides whether text appears.
TEST(MenuDraw, AUsedSlotShowsItsSaveTimeAndAnUnusedOneNothing) {
  cSaveSlotInfo slot;
  slot.m_SaveTime.wYear = 2012;
  slot.m_SaveTime.wMonth = 1;
  slot.m_SaveTime.wDay = 5;
  slot.m_SaveTime.wHour = 9;
  slot.m_SaveTime.wMinute = 3;
  EXPECT_EQ(SaveSlotTimeText(slot), "");
  slot.m_bPresent = 1;
  EXPECT_EQ(SaveSlotTimeText(slot), "2012/01/05 09:03\n");
}

}  // namespace
