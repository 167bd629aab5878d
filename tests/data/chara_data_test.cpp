// The character definition: its body per version, upgrades, validation, placement
// offsets and inheritance.
#include <gtest/gtest.h>

#include "data/records/chara_data.h"
#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "data/versioned_writer.h"
#include "support/test_support.h"

using flowtest::FakeRefs;
using flowtest::LoadBody;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using testing_support::Hex;
using testing_support::VersionedWriter;

namespace {

// Tests of cCharaData over the global palettes. Current bodies come from SaveBody, older ones from
// OldBody, and both are loaded into a second character to see what upgrades, inheritance and
// validation make of them. Tests that depend on table rows or on keeping test flows install a
// FakeRefs for their duration.
class CharaData : public defstest::DataGlobals {};

// A character body as a file of version v holds it: its fields for v, then x, y, the
// carried item, the given flags, no conditions and the flows' own bodies.
std::string OldBody(cCharaData& c, int v, const std::vector<uint8_t>& flags) {
  VersionedWriter w = VersionedWriter::BodyOnly(v);
  w.Body(c);
  w.Raw(&c.m_wX, 2);
  w.Raw(&c.m_wY, 2);
  w.I32(c.m_nCarriedItem);
  // The flag count is whatever the caller passes, which lets a test write the shorter lists of
  // older files.
  w.U32(static_cast<uint32_t>(flags.size()));
  if (!flags.empty()) w.Raw(flags.data(), flags.size());
  // Two counts of zero end the body: first the conditions, then the flows.
  w.U32(0);
  w.U32(0);
  return w.bytes();
}

// Copies the flags into a plain vector, so that a whole list can be compared in one expectation.
std::vector<uint8_t> Flags(const cCharaData& c) { return {c.m_InheritFlags.begin(), c.m_InheritFlags.end()}; }

TEST_F(CharaData, NewCharacterBody) {
  cCharaData c;
  const std::string body = SaveBody(c);
  // The sum is 4 for the entry count, 82 for the fields, 8 for the two values after them, 4 for x
  // and y, 4 for the carried item, 4 for the flag count, 37 flags and 4 each for the condition and
  // flow counts.
  ASSERT_EQ(body.size(), 151u);
  // A new character's field block is zero except at the offsets set here. Moving or inserting a
  // field shifts them, which would also break the reading of existing files.
  std::string fields(82, '\0');
  for (int off : {19, 29, 36, 38, 41, 45, 76}) fields[off] = 1;
  fields[24] = 3;
  fields[49] = 10;
  fields[57] = 10;
  // 0x35 is 53, the number of field entries that the next test expects for the current layout.
  EXPECT_EQ(Hex(body.substr(0, 4)), "35 00 00 00");
  EXPECT_EQ(Hex(body.substr(4, 82)), Hex(fields));
  EXPECT_EQ(Hex(body.substr(86)),
            "01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 25 00 00 00 " + Hex(std::string(37, '\0')) +
                " 00 00 00 00 00 00 00 00");
}

TEST_F(CharaData, FieldBlockPerVersion) {
  struct Case {
    int version, entries, bytes;
  };
  // Each pair of neighbouring versions marks a step in the layout. 168 adds one entry of 4 bytes,
  // 196 adds two of 1 byte, and 201, 210 and 285 add one byte each: 73 + 4 + 2 + 1 + 1 + 1 = 82.
  const Case cases[] = {{771, 53, 82}, {285, 53, 82}, {284, 52, 81}, {210, 52, 81}, {209, 51, 80},
                        {201, 51, 80}, {200, 50, 79}, {196, 50, 79}, {195, 48, 77}, {168, 48, 77},
                        {167, 47, 73}};
  for (const Case& c : cases) {
    cCharaData ch;
    ch.Register(c.version);
    int bytes = 0;
    // An entry can be an array, so its bytes are count times size; the number of entries alone
    // would not show a changed width.
    for (const DATAFIELD& f : ch.Fields()) bytes += f.count * f.size;
    EXPECT_EQ(static_cast<int>(ch.Fields().size()), c.entries) << c.version;
    EXPECT_EQ(bytes, c.bytes) << c.version;
  }
}

TEST_F(CharaData, RoundTripKeepsEveryMemberAndTheFlows) {
  cCharaData c;
  defstest::FillDistinct(c, 2);
  // These values keep loading from altering what FillDistinct set. Source 0 means no base, side 0
  // would clear the copies and m_cBlockChara, a scale of 0 or less would become 1, and graphic 4
  // would have its picture checked.
  c.m_cBaseSource = 0;
  c.m_cSide = 1;
  c.m_cScale = 3;
  c.m_cGraphic = 1;
  c.m_wX = 7;
  c.m_wY = 8;
  c.m_nCarriedItem = -1;
  c.m_Conds.resize(1);
  c.m_Flows.resize(2);
  // Both flows need some content, because validation removes empty ones and the count of 2 below
  // would fail.
  c.m_Flows[0].m_cGroup = 2;
  c.m_Flows[1].m_cTrigger = 4;
  c.m_Flows[1].m_Cmds.resize(1);
  const std::string body = SaveBody(c);
  cCharaData back;
  EXPECT_EQ(LoadBody(back, body, kDataVersion), body.size());
  EXPECT_EQ(SaveBody(back), body);
  EXPECT_EQ(back.m_nCarriedItem, -1);
  EXPECT_EQ(back.m_Flows.size(), 2u);
}

TEST_F(CharaData, OldFlagListsGainTheLaterGroups) {
  // 34 flags of a file before 168: all three later groups are inserted.
  cCharaData c;
  cCharaData back;
  LoadBody(back, OldBody(c, 167, std::vector<uint8_t>(34, 0)), 167);
  std::vector<uint8_t> expected(37, 0);
  // Groups 21, 25 and 29 are m_cScrollSync, m_cBodyBox and m_nDefence, the members that files
  // before 210, 201 and 168 lack. Their flags are inserted as 1, so a character with a base takes
  // these members from it.
  expected[21] = expected[25] = expected[29] = 1;
  EXPECT_EQ(Flags(back), expected);

  // 35 flags of a file of 200, each with a value of its own.
  std::vector<uint8_t> f(35);
  // Distinct values from 10 to 44 reveal any flag that lands in the wrong place; with zeros a
  // shifted list would look right.
  for (int k = 0; k < 35; ++k) f[k] = static_cast<uint8_t>(10 + k);
  cCharaData back200;
  LoadBody(back200, OldBody(c, 200, f), 200);
  // A file of 200 has the flag for group 29 already, so two are inserted. Old flags 0 to 20 stay,
  // 21 to 23 move up by one to 22 to 24, and 24 to 34 move up by two to 26 to 36. The positions 21
  // and 25 are those of the finished list.
  std::vector<uint8_t> g(37);
  for (int k = 0; k < 21; ++k) g[k] = f[k];
  g[21] = 1;
  for (int k = 22; k <= 24; ++k) g[k] = f[k - 1];
  g[25] = 1;
  for (int k = 26; k <= 36; ++k) g[k] = f[k - 2];
  EXPECT_EQ(Flags(back200), g);
}

TEST_F(CharaData, OldVersionUpgrades) {
  struct Case {
    int version;
    std::function<void(cCharaData&)> prepare;
    std::function<void(const cCharaData&)> check;
  };
  // Most upgrades are tried on both sides of their limit. Body box 2 becomes 3 up to 205 and stays
  // 2 from 206; m_cInvincibleColors is set to 1 up to 284; pictures of graphic 3 move up by one up
  // to 218, except 119.
  const Case cases[] = {
      {205, [](cCharaData& c) { c.m_cBodyBox = 2; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cBodyBox, 3); }},
      {206, [](cCharaData& c) { c.m_cBodyBox = 2; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cBodyBox, 2); }},
      {205, [](cCharaData& c) { c.m_cBodyBox = 1; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cBodyBox, 1); }},
      {284, nullptr, [](const cCharaData& c) { EXPECT_EQ(c.m_cInvincibleColors, 1); }},
      {285, nullptr, [](const cCharaData& c) { EXPECT_EQ(c.m_cInvincibleColors, 0); }},
      {218,
       [](cCharaData& c) {
         c.m_cGraphic = 3;
         c.m_sPicture = 10;
       },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 11); }},
      {218,
       [](cCharaData& c) {
         c.m_cGraphic = 3;
         c.m_sPicture = 119;
       },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 119); }},
      {219,
       [](cCharaData& c) {
         c.m_cGraphic = 3;
         c.m_sPicture = 10;
       },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 10); }},
      // Members a file lacks are set by the upgrades, whatever the record held.
      {195,
       [](cCharaData& c) {
         c.m_cStartEffectMode = 4;
         c.m_cDeathEffectMode = 5;
       },
       [](const cCharaData& c) {
         EXPECT_EQ(c.m_cStartEffectMode, 0);
         EXPECT_EQ(c.m_cDeathEffectMode, 0);
       }},
      {167, [](cCharaData& c) { c.m_nDefence = 9; }, [](const cCharaData& c) { EXPECT_EQ(c.m_nDefence, 0); }},
      {209, [](cCharaData& c) { c.m_cScrollSync = 1; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cScrollSync, 0); }},
      {200, [](cCharaData& c) { c.m_cBodyBox = 3; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cBodyBox, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    cCharaData c;
    if (k.prepare) k.prepare(c);
    cCharaData back;
    if (k.prepare) k.prepare(back);  // the record read into holds the same values before
    // Writes c in the layout of the old version and reads it back as that version, so members the
    // layout lacks never reach the bytes.
    LoadBody(back, OldBody(c, k.version, std::vector<uint8_t>(37, 0)), k.version);
    k.check(back);
  }
}

TEST_F(CharaData, Validation) {
  FakeRefs refs;
  // The number is a row count, so the highest valid index is one less: anime set 1 passes and 2
  // does not. The cases below test that edge for each table.
  refs.rows = {{REFTABLE_BMPCHARAEXC, 3}, {REFTABLE_ANIMESET, 2}, {REFTABLE_CHARAEFFECT, 4}, {REFTABLE_EFFECT, 5}};
  // Declared after refs, so it is destroyed first and the rows are still there when it ends.
  ScopedRefs scoped(&refs);
  struct Case {
    const char* what;
    std::function<void(cCharaData&)> prepare;
    std::function<void(const cCharaData&)> check;
  };
  // What replaces a bad value differs by member: the scale and a missing dedicated bitmap fall
  // back to 1, while the anime set and the effects fall back to 0. A negative row is as bad as one
  // past the end. The computer side case sets no side and relies on a new character's not being 0.
  const Case cases[] = {
      {"scale 0", [](cCharaData& c) { c.m_cScale = 0; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cScale, 1); }},
      {"scale -3", [](cCharaData& c) { c.m_cScale = -3; }, [](const cCharaData& c) { EXPECT_EQ(c.m_cScale, 1); }},
      {"player side",
       [](cCharaData& c) {
         c.m_cSide = 0;
         c.m_cCopies = 4;
         c.m_cBlockChara = 1;
       },
       [](const cCharaData& c) {
         EXPECT_EQ(c.m_cCopies, 0);
         EXPECT_EQ(c.m_cBlockChara, 0);
       }},
      {"computer side",
       [](cCharaData& c) {
         c.m_cCopies = 4;
         c.m_cBlockChara = 1;
       },
       [](const cCharaData& c) {
         EXPECT_EQ(c.m_cCopies, 4);
         EXPECT_EQ(c.m_cBlockChara, 1);
       }},
      {"dedicated bitmap missing",
       [](cCharaData& c) {
         c.m_cGraphic = 4;
         c.m_sPicture = 3;
       },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 1); }},
      {"dedicated bitmap present",
       [](cCharaData& c) {
         c.m_cGraphic = 4;
         c.m_sPicture = 2;
       },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 2); }},
      {"character bitmap not checked",
       [](cCharaData& c) { c.m_sPicture = 50; },
       [](const cCharaData& c) { EXPECT_EQ(c.m_sPicture, 50); }},
      {"rows",
       [](cCharaData& c) {
         c.m_sAnimeSet = 2;
         c.m_sStartEffect = 4;
         c.m_sDeathEffect = -1;
         c.m_sHitEffect = 5;
       },
       [](const cCharaData& c) {
         EXPECT_EQ(c.m_sAnimeSet, 0);
         EXPECT_EQ(c.m_sStartEffect, 0);
         EXPECT_EQ(c.m_sDeathEffect, 0);
         EXPECT_EQ(c.m_sHitEffect, 0);
       }},
      {"rows within",
       [](cCharaData& c) {
         c.m_sAnimeSet = 1;
         c.m_sStartEffect = 3;
         c.m_sDeathEffect = 3;
         c.m_sHitEffect = 4;
       },
       [](const cCharaData& c) {
         EXPECT_EQ(c.m_sAnimeSet, 1);
         EXPECT_EQ(c.m_sStartEffect, 3);
         EXPECT_EQ(c.m_sDeathEffect, 3);
         EXPECT_EQ(c.m_sHitEffect, 4);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cCharaData c;
    k.prepare(c);
    cCharaData back;
    // Covers both directions: saving corrects c in place, and the character loaded from those
    // bytes must satisfy the same check.
    LoadBody(back, SaveBody(c), kDataVersion);
    k.check(c);  // Save validates the record itself
    k.check(back);
  }
}

TEST_F(CharaData, EmptyFlowsAreRemoved) {
  cCharaData c;
  // Flows 0, 2 and 4 count as empty and go, though a memo or a key tolerance was set. Flows 1 and
  // 3 stay in their order and move down to 0 and 1, so an index held across Validate may point to
  // another flow.
  c.m_Flows.resize(5);
  c.m_Flows[0].m_strMemo = "only a memo";
  c.m_Flows[1].m_cGroup = 1;
  c.m_Flows[3].m_Conds.resize(1);
  c.m_Flows[4].m_cKeyTolerance = 9;  // not one of the tested members: still empty
  c.Validate();
  ASSERT_EQ(c.m_Flows.size(), 2u);
  EXPECT_EQ(c.m_Flows[0].m_cGroup, 1);
  EXPECT_EQ(c.m_Flows[1].m_Conds.size(), 1u);
}

TEST_F(CharaData, TestPlayFlowsOutsideTestPlay) {
  cCharaData c;
  c.m_Flows.resize(3);
  // Gives the three flows groups 1 to 3, since otherwise they would be removed as empty and the
  // effect of m_cTestOnly could not be seen.
  for (int i = 0; i < 3; ++i) c.m_Flows[i].m_cGroup = static_cast<uint8_t>(i + 1);
  c.m_Flows[1].m_cTestOnly = 1;
  // Saved once before the cases: the body holds all three flows, and the dropping happens on
  // loading.
  const std::string body = SaveBody(c);
  struct Case {
    int editTool, keep;
    size_t flows;
  };
  // A flow marked m_cTestOnly is dropped when neither the edit tool was started nor the references
  // ask to keep it. Either condition alone is enough to keep all three.
  for (const Case& k : {Case{0, 0, 2}, Case{1, 0, 3}, Case{0, 1, 3}}) {
    g_bEditToolStart = k.editTool;
    FakeRefs refs;
    refs.keepTestFlows = k.keep != 0;
    ScopedRefs scoped(&refs);
    cCharaData back;
    LoadBody(back, body, kDataVersion);
    EXPECT_EQ(back.m_Flows.size(), k.flows) << k.editTool << k.keep;
  }
}

TEST_F(CharaData, PlacementOffsets) {
  cCharaData c;
  c.m_sOffsetX = 8;
  c.m_sOffsetXStep = 16;
  c.m_cMirrorX = 1;
  c.m_sOffsetY = -4;
  c.m_sOffsetYStep = 2;
  // The offset is base plus step times the first argument: 8 + 2 * 16 = 40. It is negated as a
  // whole when the second argument and the mirror flag of that axis are both set, which gives -40.
  EXPECT_EQ(c.GetOffsetX(2, 1), -40.0);
  EXPECT_EQ(c.GetOffsetX(2, 0), 40.0);
  // -4 + 3 * 2 = 2. The second argument is 1, but m_cMirrorY is still 0, so the sign stays.
  EXPECT_EQ(c.GetOffsetY(3, 1), 2.0);  // y not mirrored
  c.m_cMirrorX = 0;
  EXPECT_EQ(c.GetOffsetX(2, 1), 40.0);
}

TEST_F(CharaData, EachGroupCopiesExactlyItsMembers) {
  using G = defstest::Group;
  // As with blocks, the group number is the index into m_InheritFlags. The numbers also matter to
  // old files: the flags inserted on loading sit at 21, 25 and 29, so reordering groups would
  // break that upgrade.
  const std::vector<G> groups = {
      {0, {"m_strName"}},
      {1, {"m_cSide", "m_cPlayer"}},
      {2, {"m_cGroup"}},
      {3, {"m_cId"}},
      {4, {"m_Conds", "m_cCondCombine", "m_cCondLatch"}},
      {5, {"m_cFacing"}},
      {6, {"m_cCopies"}},
      {7, {"m_sOffsetX", "m_sOffsetXStep", "m_cMirrorX"}},
      {8, {"m_sOffsetY", "m_sOffsetYStep", "m_cMirrorY"}},
      {9, {"m_cGraphic", "m_sPicture", "m_sPictureRow"}},
      {10, {"m_sAnimeSet"}},
      {11, {"m_cZ"}},
      {12, {"m_cTransparent"}},
      {13, {"m_sStartEffect", "m_cStartEffectMode", "m_cStartEffectRepeat"}},
      {14, {"m_sDeathEffect", "m_cDeathEffectMode"}},
      {15, {"m_cMarkOn", "m_sMark"}},
      {16, {"m_cFacingSwitch"}},
      {17, {"m_cFlying"}},
      {18, {"m_cInvincible", "m_cInvincibleColors"}},
      {19, {"m_cBlockChara"}},
      {20, {"m_cScale"}},
      {21, {"m_cScrollSync"}},
      {22, {"m_cSightShape", "m_cSight"}},
      {23, {"m_nMaxHP"}},
      {24, {"m_nMaxSP"}},
      {25, {"m_cBodyBox"}},
      {26, {"m_nPower"}},
      {27, {"m_cImpact"}},
      {28, {"m_sHitEffect"}},
      {29, {"m_nDefence"}},
      {30, {"m_cImpactResist"}},
      {31, {"m_sStop"}},
      {32, {"m_cAppearRange", "m_cActivation"}},
      {33, {"m_sLinkSwitch", "m_cLink"}},
      {34, {"m_nScore"}},
      {35, {"m_cReserved"}},
      {36, {"m_Flows"}},
  };
  defstest::CheckInheritTable<cCharaData>(
      g_CommonPalette.m_Charas, groups, kCharaGroupCount, {"m_Conds", "m_Flows"},
      [](const cCharaData& c, const std::string& list) { return list == "m_Conds" ? c.m_Conds.size() : c.m_Flows.size(); },
      [](cCharaData& c, int n) {
        c.m_Conds.resize(static_cast<size_t>(n));
        // One flow more than there are conditions, so that the two lists have different sizes and
        // can't be mistaken for each other.
        c.m_Flows.resize(static_cast<size_t>(n) + 1);
        // The carried item belongs to none of the groups; it is given a value along with the lists
        // because it is written apart from the field block.
        c.m_nCarriedItem = n;
      });
}

TEST_F(CharaData, InheritedFlowsAreCopiesOfTheBase) {
  g_PlayStage.m_CharaPalette.resize(2);
  cCharaData& base = g_PlayStage.m_CharaPalette[1];
  base.m_Flows.resize(1);
  base.m_Flows[0].m_cGroup = 3;
  base.m_Flows[0].m_Cmds.resize(1);
  cCharaData c;
  // Four flows of its own before inheriting: the base's single flow must replace them, not be
  // added to them.
  c.m_Flows.resize(4);
  c.m_cBaseSource = PALETTE_STAGE;
  c.m_sBaseIndex = 1;
  // Flag 36 is the group of the flows, the last of the 37.
  c.m_InheritFlags[36] = 1;
  c.Inherit();
  ASSERT_EQ(c.m_Flows.size(), 1u);
  EXPECT_EQ(c.m_Flows[0].m_cGroup, 3);
  // Changes a command inside the inherited flow. The base's command must stay 0, which shows that
  // the copy reaches down to the commands and that editing one character can't alter the palette.
  c.m_Flows[0].m_Cmds[0].m_cKind = 9;
  EXPECT_EQ(base.m_Flows[0].m_Cmds[0].m_cKind, 0);
}

}  // namespace
