/*
 * Checks how a shot record is saved, loaded from older versions, corrected and read. Old bodies
 * come from FieldBody(), which leaves out the layout entries newer than the requested version, so
 * loading has to supply those members itself. Expected values are listed by member number, which
 * Member() turns into a field of the record. Saving is more than a read: it corrects the record in
 * memory, and the effect check runs while ScopedRefs has tables installed.
 */
#include "data/records/ed_shot.h"

#include <gtest/gtest.h>

#include "flow_bytes.h"
#include "support/test_support.h"

namespace {
using flowtest::FakeRefs;
using flowtest::LoadBody;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using flowtest::ShotLayout;
using testing_support::Hex;

TEST(EdShot, NewRecordSavesItsByteImage) {
  std::string fields(97, '\0');
  // Offsets count from the first field byte, behind the entry count. By ShotLayout() they are
  // members 12, 20, 25 and 28; member 12 sits at 16 because members 1 to 11 take 16 bytes.
  for (int off : {16, 29, 35, 38}) fields[off] = 1;
  cEdShot s;
  EXPECT_EQ(Hex(SaveBody(s)), "40 00 00 00 " + Hex(fields) + " 00 00 00 00");
  boost::shared_ptr<cEdShot> holder;
  CreateEdShot(holder);
  EXPECT_EQ(SaveBody(*holder), SaveBody(s));
}

TEST(EdShot, FieldCountsOfOlderVersions) {
  // Entries and field bytes per version (the three-value rows count as one entry).
  struct Case {
    int version;
    uint32_t entries;
    size_t bytes;
  } cases[] = {{771, 64, 97}, {766, 62, 95}, {700, 60, 93}, {650, 59, 92}, {300, 58, 91},
               {211, 55, 86}, {200, 54, 85}, {160, 53, 84}, {100, 52, 83}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.version);
    const std::string body = flowtest::FieldBody(ShotLayout(), tc.version, {{28, 1}});
    // The count is little-endian and stays below 256, so its first byte holds it whole.
    EXPECT_EQ(static_cast<uint8_t>(body[0]), tc.entries);
    // The 8 extra bytes are the entry count in front and the zero word behind. Going from 300 to
    // 211 drops members 38 to 40 (held from 213): three entries of 1 + 2 + 2 bytes, so 58 and 91
    // become 55 and 86.
    EXPECT_EQ(body.size(), tc.bytes + 8);
    cEdShot s;
    EXPECT_EQ(LoadBody(s, body, tc.version), body.size());
  }
}

struct ShotUpgradeCase {
  const char* what;
  int version;
  std::map<int, double> in;
  std::map<int, int> out;  // by member number
};

int Member(const cEdShot& s, int m) {
  switch (m) {
    case 6:
      return s.m_cFormCenter;
    case 12:
      return s.m_cMirrorAngle;
    case 28:
      return s.m_cScale;
    case 35:
      return s.m_cScrollCarried;
    case 38:
      return s.m_cAccel;
    case 39:
      return s.m_sAccel;
    case 40:
      return s.m_sAccelClone;
    case 50:
      return s.m_cThroughBlockChara;
    case 61:
      return s.m_cRefuseOnChara;
  }
  // Reached when a row expects a member that has no case above; without the failure, -1 could pass
  // for a stored value.
  ADD_FAILURE() << "member " << m;
  return -1;
}

TEST(EdShot, UpgradesOfOlderFiles) {
  const ShotUpgradeCase cases[] = {
      {"<158 mirror angle off", 157, {{28, 1}}, {{12, 0}}},
      {"158 mirror angle read", 158, {{12, 1}, {28, 1}}, {{12, 1}}},
      {"<197 flag 61 copies flag 60", 196, {{60, 1}, {28, 1}}, {{61, 1}}},
      {"<212 homing movements scroll with the stage", 200, {{30, 5}, {28, 1}}, {{35, 1}}},
      {"<212 a wave does not", 200, {{30, 8}, {28, 1}}, {{35, 0}}},
      {"<212 the stored byte of 211 is replaced", 211, {{30, 8}, {35, 1}, {28, 1}}, {{35, 0}}},
      {"212 keeps the stored byte", 212, {{30, 8}, {35, 1}, {28, 1}}, {{35, 1}}},
      {"<213 no acceleration", 212, {{28, 1}}, {{38, 0}, {39, 0}, {40, 0}}},
      {"213 acceleration read", 213, {{38, 1}, {39, -5}, {40, 2}, {28, 1}}, {{38, 1}, {39, -5}, {40, 2}}},
      {"<636 block characters as characters", 600, {{49, 1}, {28, 1}}, {{50, 1}}},
      {"636 stored", 636, {{49, 1}, {50, 0}, {28, 1}}, {{50, 0}}},
      {"<671 placed at the target", 670, {{28, 1}}, {{6, SHOTTARGET_TARGET}}},
      {"671 stored", 671, {{6, 2}, {28, 1}}, {{6, 2}}},
      {"scale 0 becomes 1", 771, {{28, 0}}, {{28, 1}}},
      {"scale 200 (a negative byte) becomes 1", 771, {{28, 200}}, {{28, 1}}},
      {"scale 3 stays", 771, {{28, 3}}, {{28, 3}}},
  };
  for (const ShotUpgradeCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    cEdShot s;
    // Values for members the version does not hold are dropped here, so such a member's expected
    // value comes from the upgrade, not from the input.
    const std::string body = flowtest::FieldBody(ShotLayout(), tc.version, tc.in);
    EXPECT_EQ(LoadBody(s, body, tc.version), body.size());
    for (const auto& [member, value] : tc.out) EXPECT_EQ(Member(s, member), value) << "member " << member;
  }
}

TEST(EdShot, HitEffectOutsideTheEffectTableBecomesZero) {
  cEdShot s;
  s.m_sHitEffect = 4;
  SaveBody(s);
  EXPECT_EQ(s.m_sHitEffect, 4) << "no tables installed: not checked";
  FakeRefs refs;
  refs.rows[REFTABLE_EFFECT] = 5;
  // Declared after refs so that it is destroyed first and the installed pointer never outlives the
  // tables.
  ScopedRefs scoped(&refs);
  SaveBody(s);
  EXPECT_EQ(s.m_sHitEffect, 4);
  // With 5 rows the valid numbers are 0 to 4, so 5 is the first one outside.
  for (int bad : {5, -1}) {
    s.m_sHitEffect = static_cast<int16_t>(bad);
    s.m_cScale = 0;
    SaveBody(s);
    EXPECT_EQ(s.m_sHitEffect, 0);
    EXPECT_EQ(s.m_cScale, 1);
  }
  // The scale byte is a signed factor: 0 and the negatives (stored 0x80 .. 0xFF) are
  // raised to 1, 1 .. 127 stay.
  const struct {
    int stored, kept;
  } scales[] = {{1, 1}, {127, 127}, {0, 1}, {128, 1}, {200, 1}, {255, 1}};
  for (const auto& c : scales) {
    s.m_cScale = static_cast<uint8_t>(c.stored);
    SaveBody(s);
    EXPECT_EQ(s.m_cScale, c.kept) << c.stored;
  }
}

TEST(EdShot, FiringOffsetsMirrorForFacingRight) {
  cEdShot s;
  s.m_sOffsetX = 10;
  s.m_sOffsetXClone = 4;
  s.m_sOffsetY = -3;
  s.m_sOffsetYClone = 2;
  // The offset is the base plus the clone number times the step: 10 + 2 * 4 = 18, negated when the
  // second argument is 1. For y it is -3 + 2 * 2 = 1.
  EXPECT_EQ(s.GetOffsetX(2, 0), 18);
  EXPECT_EQ(s.GetOffsetX(2, 1), -18);
  EXPECT_EQ(s.GetOffsetY(2, 1), 1) << "y is not mirrored in a new record";
  // Swapping the two flags swaps the results: x keeps 18 and y turns to -1.
  s.m_cMirrorOffsetX = 0;
  s.m_cMirrorOffsetY = 1;
  EXPECT_EQ(s.GetOffsetX(2, 1), 18);
  EXPECT_EQ(s.GetOffsetY(2, 1), -1);
  EXPECT_EQ(s.GetOffsetY(0, 0), -3);
}

TEST(EdShot, ParameterTablesClampArrangedValues) {
  const cEffectParamInfo& lightningRows = ShotFormationParamTable[FORMATION_LIGHTNING][1];
  EXPECT_STREQ(lightningRows.m_szName, "列の数");
  EXPECT_EQ(lightningRows.m_sMin, 1);
  EXPECT_EQ(lightningRows.m_sMax, 50);
  EXPECT_EQ(ShotFormationParamTable[FORMATION_SPREAD][0].m_sDefault, 30);
  EXPECT_STREQ(ShotFormationParamTable[FORMATION_BURST][0].m_szName, "");
  EXPECT_EQ(ShotFormationParamTable[FORMATION_SURROUND][0].m_sDefault, 6);
  EXPECT_EQ(ShotMovementParamTable[SHOTMOVE_HOME_NEAREST_NEXT][1].m_sMax, 999);
  EXPECT_STREQ(ShotMovementParamTable[SHOTMOVE_HOME_NEAREST_NEXT][2].m_szName, "対象勢力");
  EXPECT_EQ(ShotMovementParamTable[SHOTMOVE_WAVE][2].m_sMax, 359);
  EXPECT_STREQ(ShotMovementParamTable[SHOTMOVE_STRAIGHT][0].m_szName, "");
  EXPECT_STREQ(ShotMovementParamTable[SHOTMOVE_FALL][0].m_szName, "軌道変更(hbl)");
}

}  // namespace
