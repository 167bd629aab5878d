// The item definition: its body, upgrade, validation, look-up and inheritance.
#include <gtest/gtest.h>

#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "data/records/item_data.h"
#include "support/test_support.h"

using flowtest::FakeRefs;
using flowtest::LoadBody;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using testing_support::Hex;

namespace {

class ItemData : public defstest::DataGlobals {};

TEST_F(ItemData, NewItemBody) {
  cItemData i;
  const std::string body = SaveBody(i);
  EXPECT_EQ(Hex(body),
            "11 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 02 00 00 06 00 00 00 00 01 00 01 00 00 "
            "01 00 00 00 01 00 00 00 "
            "00 00 00 00 "
            "0D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00");
  // The separate size check gives a plain number when a member is added or its width changes.
  EXPECT_EQ(body.size(), 65u);
}

TEST_F(ItemData, RoundTripKeepsEveryMemberAndTheCommands) {
  cItemData i;
  defstest::FillDistinct(i, 5);
  i.m_cBaseSource = 0;
  // Loading raises a scale below 1 to 1, so a value that validation leaves alone is set here;
  // otherwise the second saving could differ from the first.
  i.m_cScale = 2;
  i.m_wX = 1;
  i.m_wY = 2;
  i.m_Conds.resize(1);
  i.m_Cmds.resize(2);
  i.m_Cmds[0].m_cGroup = CMDGROUP_ITEM;
  i.m_Cmds[0].m_cKind = 3;
  i.m_Cmds[1].m_cGroup = CMDGROUP_ITEM;
  const std::string body = SaveBody(i);
  cItemData back;
  EXPECT_EQ(LoadBody(back, body, kDataVersion), body.size());
  EXPECT_EQ(SaveBody(back), body);
  ASSERT_EQ(back.m_Cmds.size(), 2u);
  EXPECT_EQ(back.m_Cmds[0].m_cKind, 3);
}

TEST_F(ItemData, OldShotPicturesMoveUpByOne) {
  struct Case {
    int version, graphic, picture, expected;
  };
  // Under version 218, picture 10 of graphic 3 becomes 11, but 119 stays. Graphic 2 is untouched,
  // and so is the same item read as version 219.
  const Case cases[] = {{218, 3, 10, 11}, {218, 3, 119, 119}, {218, 2, 10, 10}, {219, 3, 10, 10}};
  for (const Case& c : cases) {
    cItemData i;
    i.m_cGraphic = static_cast<uint8_t>(c.graphic);
    i.m_sPicture = static_cast<int16_t>(c.picture);
    cItemData back;
    // Each item is saved the same way; only the version number given to the loader selects the
    // upgrade.
    LoadBody(back, SaveBody(i), c.version);
    EXPECT_EQ(back.m_sPicture, c.expected) << c.version << " " << c.graphic;
  }
}

TEST_F(ItemData, Validation) {
  FakeRefs refs;
  // With four sound rows the valid indexes are 0 to 3, so 3 is kept while 4 and -1 fall back to 0.
  // Scales 0 and -2 become 1.
  refs.rows = {{REFTABLE_SOUND, 4}};
  ScopedRefs scoped(&refs);
  struct Case {
    int scale, sound, scaleAfter, soundAfter;
  };
  const Case cases[] = {{0, 3, 1, 3}, {-2, 4, 1, 0}, {5, -1, 5, 0}};
  for (const Case& c : cases) {
    cItemData i;
    i.m_cScale = static_cast<int8_t>(c.scale);
    i.m_sSound = static_cast<int16_t>(c.sound);
    cItemData back;
    // Validate is not called here: the corrections have to happen as part of loading.
    LoadBody(back, SaveBody(i), kDataVersion);
    EXPECT_EQ(back.m_cScale, c.scaleAfter) << c.scale;
    EXPECT_EQ(back.m_sSound, c.soundAfter) << c.sound;
  }
  // Without the outside tables the sound stays as stored.
  SetFlowRefs(nullptr);
  cItemData i;
  i.m_sSound = 40;
  i.Validate();
  EXPECT_EQ(i.m_sSound, 40);
}

TEST_F(ItemData, FindItemData) {
  g_CommonPalette.m_Items.resize(3);
  g_PlayStage.m_ItemPalette.resize(2);
  // Source 1 looks in the common palette and 2 in the stage's; other sources give null, as does an
  // index that is negative or equal to the size. The result points into the palette's own list, so
  // resizing that list can leave it dangling.
  EXPECT_EQ(FindItemData(1, 2), &g_CommonPalette.m_Items[2]);
  EXPECT_EQ(FindItemData(2, 1), &g_PlayStage.m_ItemPalette[1]);
  EXPECT_EQ(FindItemData(1, 3), nullptr);
  EXPECT_EQ(FindItemData(2, 2), nullptr);
  EXPECT_EQ(FindItemData(1, -1), nullptr);
  EXPECT_EQ(FindItemData(0, 0), nullptr);
  EXPECT_EQ(FindItemData(3, 0), nullptr);
}

TEST_F(ItemData, EachGroupCopiesExactlyItsMembers) {
  using G = defstest::Group;
  // The number of a group is also its position in m_InheritFlags: group 12 holds the commands, and
  // the test below sets flag 12 to inherit them. A member moved to another group must move here
  // too.
  const std::vector<G> groups = {
      {0, {"m_strName"}},
      {1, {"m_Conds", "m_cCondCombine", "m_cCondLatch"}},
      {2, {"m_sOffsetX"}},
      {3, {"m_sOffsetY"}},
      {4, {"m_cGraphic", "m_sPicture", "m_sPictureRow"}},
      {5, {"m_cZ"}},
      {6, {"m_cHidden"}},
      {7, {"m_cOverlay", "m_sOverlayMark"}},
      {8, {"m_cScale"}},
      {9, {"m_cTakeMode"}},
      {10, {"m_cPopup"}},
      {11, {"m_sSound"}},
      {12, {"m_Cmds"}},
  };
  defstest::CheckInheritTable<cItemData>(
      g_CommonPalette.m_Items, groups, kItemGroupCount, {"m_Conds", "m_Cmds"},
      [](const cItemData& i, const std::string& list) { return list == "m_Conds" ? i.m_Conds.size() : i.m_Cmds.size(); },
      [](cItemData& i, int n) {
        i.m_Conds.resize(static_cast<size_t>(n));
        // The two lists get different lengths, n and n + 2, so copying one in place of the other
        // is noticed.
        i.m_Cmds.resize(static_cast<size_t>(n) + 2);
      });
}

TEST_F(ItemData, InheritedCommandsReplaceTheOwnList) {
  g_CommonPalette.m_Items.resize(2);
  cItemData& base = g_CommonPalette.m_Items[1];
  base.m_Cmds.resize(1);
  base.m_Cmds[0].m_cGroup = CMDGROUP_ITEM;
  base.m_Cmds[0].m_cKind = 4;
  CreateCondList(base.m_Cmds[0].m_pCondList);
  cItemData i;
  // Three own commands against one in the base: a final size of 1 shows that the list was
  // replaced, since appending would give 4.
  i.m_Cmds.resize(3);
  i.m_cBaseSource = PALETTE_COMMON;
  i.m_sBaseIndex = 1;
  // Only the commands are flagged for inheriting; the source and index above choose the base item.
  i.m_InheritFlags[12] = 1;
  i.Inherit();
  ASSERT_EQ(i.m_Cmds.size(), 1u);
  EXPECT_EQ(i.m_Cmds[0].m_cKind, 4);
  ASSERT_TRUE(i.m_Cmds[0].m_pCondList);
  // The inherited command's condition list is its own to change: the base's stays.
  i.m_Cmds[0].EditCondList()->m_cUse = 1;
  EXPECT_EQ(base.m_Cmds[0].m_pCondList->m_cUse, 0);
}

}  // namespace
