// The block definition: its body, upgrade, validation and inheritance.
#include <gtest/gtest.h>

#include "data/records/block_data.h"
#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "support/test_support.h"

using flowtest::Bytes;
using flowtest::LoadBody;
using flowtest::SaveBody;
using testing_support::Hex;

namespace {

// Tests of cBlockData over the global palettes, which serve as sources for inheritance and as
// bounds for references. Most save a block to bytes and load it into a second one. Saving
// validates the block it is given, so the source object can change too.
class BlockData : public defstest::DataGlobals {};

TEST_F(BlockData, NewBlockBody) {
  cBlockData b;
  EXPECT_EQ(b.m_cHit, 1);  // in memory; chip 0 writes hit 0
  EXPECT_EQ(b.m_cPassKind, -1);
  EXPECT_EQ(b.m_InheritFlags.size(), 11u);
  const std::string body = SaveBody(b);
  // FF is m_cPassKind at its default of -1. Further on, 0B is the count of 11 inherit flags,
  // followed by the flags themselves and a condition count of 0.
  EXPECT_EQ(Hex(body),
            "12 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00 00 "
            "01 00 00 00 01 00 00 00 "
            "00 00 00 00 "
            "0B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00");
  // Save validated b itself, not a copy, so the hit of 1 seen above is gone from memory as well.
  EXPECT_EQ(b.m_cHit, 0);
}

TEST_F(BlockData, RoundTripKeepsEveryMember) {
  cBlockData b;
  defstest::FillDistinct(b, 3);
  // Values from FillDistinct that loading would alter are replaced: source 0 means no base to
  // inherit from, and a nonzero chip keeps hit and keep from being cleared.
  b.m_cBaseSource = 0;
  b.m_sChip = 7;
  b.m_wX = 300;
  b.m_wY = 12;
  b.m_Conds.resize(2);
  b.m_Conds[1].m_nValue = 99;
  b.m_InheritFlags[4] = 1;
  const std::string body = SaveBody(b);
  cBlockData back;
  EXPECT_EQ(LoadBody(back, body, kDataVersion), body.size());
  // Comparing the second body with the first covers all written members at once; the two checks
  // after it just pin down sample values.
  EXPECT_EQ(SaveBody(back), body);
  EXPECT_EQ(back.m_wX, 300);
  EXPECT_EQ(back.m_Conds.At(1).m_nValue, 99);
}

TEST_F(BlockData, ChipZeroClearsHitAndKeep) {
  cBlockData b;
  b.m_cHit = 1;
  b.m_cKeep = 1;
  cBlockData back;
  LoadBody(back, SaveBody(b), kDataVersion);
  EXPECT_EQ(back.m_cHit, 0);
  EXPECT_EQ(back.m_cKeep, 0);
  // With a nonzero chip the same validation leaves both members alone.
  b.m_sChip = 5;
  b.m_cHit = 1;
  b.m_cKeep = 1;
  b.Validate();
  EXPECT_EQ(b.m_cHit, 1);
  EXPECT_EQ(b.m_cKeep, 1);
}

TEST_F(BlockData, OldShotChipsMoveUpByOne) {
  struct Case {
    int version, graphic, chip, expected;
  };
  // For files up to 218, chips of graphic 3 move up by one, so 40 becomes 41. Chip 119 stays put,
  // other graphics are untouched, and from 219 on nothing moves.
  const Case cases[] = {{218, 3, 40, 41}, {218, 3, 119, 119}, {218, 0, 40, 40}, {219, 3, 40, 40}};
  for (const Case& c : cases) {
    cBlockData b;
    b.m_cGraphic = static_cast<uint8_t>(c.graphic);
    b.m_sChip = static_cast<int16_t>(c.chip);
    cBlockData back;
    LoadBody(back, SaveBody(b), c.version);
    EXPECT_EQ(back.m_sChip, c.expected) << c.version << " " << c.graphic << " " << c.chip;
  }
}

TEST_F(BlockData, SetDefaultKeepsPlaceAndConditions) {
  cBlockData b;
  defstest::FillDistinct(b, 9);
  b.m_wX = 4;
  b.m_wY = 5;
  b.m_Conds.resize(3);
  // Twenty flags are more than the table has groups. SetDefault must bring the list back to 11 and
  // zero it, not merely clear what is there.
  b.m_InheritFlags.assign(20, 1);
  b.SetDefault();
  EXPECT_EQ(b.m_wX, 4);
  EXPECT_EQ(b.m_wY, 5);
  EXPECT_EQ(b.m_Conds.size(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(b.m_InheritFlags.begin(), b.m_InheritFlags.end()), std::vector<uint8_t>(11, 0));
  EXPECT_EQ(b.m_cHit, 1);
  EXPECT_EQ(b.m_cPassKind, -1);
  EXPECT_EQ(b.m_sChip, 0);
  EXPECT_EQ(b.m_strName, "");
  EXPECT_EQ(b.m_cLayer, 0);
}

TEST_F(BlockData, EachGroupCopiesExactlyItsMembers) {
  using G = defstest::Group;
  // The group number is the index into m_InheritFlags: setting flag 2 copies the three members of
  // group 2 and no others. A member added to a group in the record has to be added here too.
  const std::vector<G> groups = {
      {0, {"m_strName"}},
      {1, {"m_Conds", "m_cCondCombine", "m_cCondLatch"}},
      {2, {"m_cGraphic", "m_sChip", "m_sSubPicture"}},
      {3, {"m_cLayer"}},
      {4, {"m_cHidden"}},
      {5, {"m_cOverlay", "m_sOverlayChip"}},
      {6, {"m_cHit"}},
      {7, {"m_cPassKind"}},
      {8, {"m_cEffect", "m_nEffectValue"}},
      {9, {"m_cItemSource", "m_sItemIndex"}},
      {10, {"m_cKeep"}},
  };
  // m_Conds is a list, so the check is given one function to read its size and another to set it.
  defstest::CheckInheritTable<cBlockData>(
      g_CommonPalette.m_Blocks, groups, kBlockGroupCount, {"m_Conds"},
      [](const cBlockData& b, const std::string&) { return b.m_Conds.size(); },
      [](cBlockData& b, int n) { b.m_Conds.resize(static_cast<size_t>(n)); });
}

TEST_F(BlockData, BaseReferences) {
  g_CommonPalette.m_Blocks.resize(3);
  g_CommonPalette.m_Blocks[2].m_cEffect = 1;
  g_CommonPalette.m_Blocks[2].m_nEffectValue = 5;
  g_PlayStage.m_BlockPalette.resize(2);
  g_PlayStage.m_BlockPalette[1].m_cEffect = 3;
  struct Case {
    int source, index;
    int flags;  // flag count, every flag set
    int effect, effectValue, sourceAfter, indexAfter;
  };
  // The block's own effect is 2/7, so 2/7 in the result means nothing was copied. Common block 2
  // offers 1/5 and stage block 1 offers 3/0. The effect is group 8, which 8 flags, numbered 0 to
  // 7, don't reach.
  const Case cases[] = {
      {1, 2, 11, 1, 5, 1, 2},  // the effect group comes from the base
      {1, 0, 11, 2, 7, 1, 0},  // index 0 is no base
      {0, 2, 11, 2, 7, 0, 2},  // source 0 is no base
      {2, 1, 11, 3, 0, 2, 1},  // the play stage's palette
      {2, 2, 11, 2, 7, 0, 2},  // one past the stage palette: source cleared, index kept
      {1, -1, 11, 2, 7, 0, -1},
      {3, 1, 11, 2, 7, 3, 1},  // an unknown source copies nothing
      {1, 2, 8, 2, 7, 1, 2},   // fewer flags than groups: only groups 0 to 7
      {1, 2, 30, 1, 5, 1, 2},  // flags beyond the table are ignored
  };
  for (const Case& c : cases) {
    cBlockData b;
    b.m_cEffect = 2;
    b.m_nEffectValue = 7;
    b.m_cBaseSource = static_cast<uint8_t>(c.source);
    b.m_sBaseIndex = static_cast<int16_t>(c.index);
    b.m_InheritFlags.assign(static_cast<size_t>(c.flags), 1);
    b.Inherit();
    EXPECT_EQ(b.m_cEffect, c.effect) << c.source << "/" << c.index << "/" << c.flags;
    EXPECT_EQ(b.m_nEffectValue, c.effectValue) << c.source << "/" << c.index << "/" << c.flags;
    EXPECT_EQ(b.m_cBaseSource, c.sourceAfter) << c.source << "/" << c.index;
    EXPECT_EQ(b.m_sBaseIndex, c.indexAfter) << c.source << "/" << c.index;
  }
}

TEST_F(BlockData, LoadInheritsThenValidatesTheReference) {
  g_CommonPalette.m_Blocks.resize(3);
  g_CommonPalette.m_Blocks[2].m_sChip = 33;
  g_CommonPalette.m_Blocks[2].m_strName = "wall";
  cBlockData b;
  b.m_cBaseSource = 1;
  b.m_sBaseIndex = 2;
  // Name and picture are inherited, hit (group 6) is not. So although the chip becomes 33 on
  // loading and the base's hit is 1, the block keeps the 0 it was saved with.
  b.m_InheritFlags[0] = 1;
  b.m_InheritFlags[2] = 1;
  cBlockData back;
  LoadBody(back, SaveBody(b), kDataVersion);
  EXPECT_EQ(back.m_sChip, 33);
  EXPECT_EQ(back.m_strName, "wall");
  EXPECT_EQ(back.m_cHit, 0);  // its own hit was cleared by its chip 0 when it was written

  // A base that does not exist: Validate clears both members.
  b.m_cBaseSource = 2;
  b.m_sBaseIndex = 5;
  // Inherit clears just the source of a reference past the end and keeps the index; Validate
  // resets both.
  b.Validate();
  EXPECT_EQ(b.m_cBaseSource, 0);
  EXPECT_EQ(b.m_sBaseIndex, 0);
}

TEST_F(BlockData, ItemReferences) {
  g_CommonPalette.m_Items.resize(3);
  g_PlayStage.m_ItemPalette.resize(2);
  struct Case {
    int source, index, sourceAfter, indexAfter;
  };
  // Valid indexes run from 0 to size - 1: with three common items 2 stays and 3 resets both
  // members, as does -1 for the stage. With source 0 the index is not looked at, so 9 survives.
  const Case cases[] = {{1, 2, 1, 2}, {1, 3, 0, 0}, {2, 1, 2, 1}, {2, 2, 0, 0}, {2, -1, 0, 0}, {0, 9, 0, 9}};
  for (const Case& c : cases) {
    cBlockData b;
    b.m_cItemSource = static_cast<uint8_t>(c.source);
    b.m_sItemIndex = static_cast<int16_t>(c.index);
    b.ValidateItemRef();
    EXPECT_EQ(b.m_cItemSource, c.sourceAfter) << c.source << "/" << c.index;
    EXPECT_EQ(b.m_sItemIndex, c.indexAfter) << c.source << "/" << c.index;
  }
}

TEST_F(BlockData, DamagedCountsEndTheReading) {
  // A flag count and a condition count far beyond the bytes left.
  cBlockData b;
  std::string body = SaveBody(b);
  Bytes bad;
  // Cuts the last 19 bytes, which are the flag count (4), the 11 flags and the condition count
  // (4), and puts a huge flag count in their place. Reading must stop there without resizing: the
  // flags keep the 11 of a new block and the conditions keep the one set beforehand.
  bad.add(body.substr(0, body.size() - 4 - 11 - 4)).u32(0xFFFFFFFF);
  cBlockData back;
  back.m_Conds.resize(1);
  LoadBody(back, bad.s(), kDataVersion);
  EXPECT_EQ(back.m_InheritFlags.size(), 11u);
  EXPECT_EQ(back.m_Conds.size(), 1u);
}

TEST_F(BlockData, ResizeMakesNewBlocks) {
  cSafeVector<cBlockData> list(2);
  list[0].m_sChip = 9;
  ResizeBlockVector(list, 3);
  ASSERT_EQ(list.size(), 3u);
  // Chip 9 is gone: resizing rebuilds the blocks that were already there, so it can't be used to
  // grow a list and keep its contents.
  EXPECT_EQ(list[0].m_sChip, 0);
  EXPECT_EQ(list[2].m_cHit, 1);
}

}  // namespace
