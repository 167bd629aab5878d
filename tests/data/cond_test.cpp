#include "data/flow/cond.h"

#include <gtest/gtest.h>

#include "flow_bytes.h"
#include "support/test_support.h"

namespace {
using flowtest::Bytes;
using flowtest::LoadBody;
using flowtest::SaveBody;
using testing_support::Hex;

// A condition body of version 110 or later, members by number.
std::string CondBody(int version, const std::map<int, double>& values) {
  static const std::vector<flowtest::Entry> layout = {
      {1, 1, 1, 0},    {2, 4, 1, 0},    {3, 4, 1, 110}, {4, 4, 1, 110},  {5, 1, 1, 110},  {6, 2, 1, 110},
      {7, 1, 1, 110},  {8, 1, 1, 110},  {9, 2, 1, 110}, {10, 1, 1, 110}, {11, 1, 1, 110}, {12, 1, 1, 110},
      {13, 1, 1, 110}, {14, 2, 1, 110}, {15, 1, 1, 0},  {16, 1, 1, 43},  {17, 1, 1, 0},
  };
  return flowtest::FieldBody(layout, version, values);
}

TEST(Cond, NewConditionAndListSaveTheirByteImages) {
  cCond c;
  EXPECT_EQ(Hex(SaveBody(c)), "11 00 00 00 " + Hex(std::string(29, '\0')) + " 00 00 00 00");
  cCondList list;
  EXPECT_EQ(Hex(SaveBody(list)), "02 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(Cond, OldFilesBefore110HoldTwoDiscardedValues) {
  // Version 100: kind, value, two 16-bit values, operator, percent, shape.
  Bytes b;
  b.u32(6).u8(COND_STATUS).i32(7).i16(9).i16(9).u8(CMP_GREATER_EQ).u8(1).u8(3).u32(0);
  cCond c;
  EXPECT_EQ(LoadBody(c, b.s(), 100), b.s().size());
  EXPECT_EQ(c.m_cKind, COND_STATUS);
  EXPECT_EQ(c.m_nValue, 7);
  EXPECT_EQ(c.m_cObject, 0);
  EXPECT_EQ(c.m_sIndex, 0);
  EXPECT_EQ(c.m_cOperator, CMP_GREATER_EQ);
  EXPECT_EQ(c.m_cPercent, 1);
  EXPECT_EQ(c.m_cShape, 3);
  // Version 42 has no percent.
  Bytes old;
  old.u32(5).u8(COND_COMMON_VAR).i32(-4).i16(1).i16(2).u8(CMP_LESS).u8(6).u32(0);
  cCond d;
  EXPECT_EQ(LoadBody(d, old.s(), 42), old.s().size());
  EXPECT_EQ(d.m_nValue, -4);
  EXPECT_EQ(d.m_cOperator, CMP_LESS);
  EXPECT_EQ(d.m_cPercent, 0);
  EXPECT_EQ(d.m_cShape, 6);
  // Saved again, it has the full layout of the current version.
  EXPECT_EQ(SaveBody(d).size(), 37u);
}

// Members: 1 kind, 5 object, 6 index, 7 left kind, 10 right source, 11 right object,
// 12 right status, 15 operator.
struct CondUpgradeCase {
  const char* what;
  int version;
  std::map<int, double> in;
  std::map<int, int> out;
};

int Member(const cCond& c, int m) {
  switch (m) {
    case 1:
      return c.m_cKind;
    case 5:
      return c.m_cObject;
    case 6:
      return c.m_sIndex;
    case 7:
      return c.m_cLeftKind;
    case 10:
      return c.m_cRightSource;
    case 11:
      return c.m_cRightObject;
    case 12:
      return c.m_cRightStatus;
    case 15:
      return c.m_cOperator;
  }
  ADD_FAILURE() << "member " << m;
  return -1;
}

TEST(Cond, UpgradesOfOlderFiles) {
  const CondUpgradeCase cases[] = {
      {"<160 distance kind moves to 7", 159, {{1, 5}}, {{1, 7}, {5, 0}, {10, 1}, {11, 1}}},
      {"<160 kind 4 stays", 159, {{1, 4}}, {{1, 4}}},
      {"<161 on-block state inverts the operator", 160, {{1, 6}, {6, 2}, {15, 0}}, {{15, 1}}},
      {"<161 on-block state, operator 1", 160, {{1, 6}, {6, 2}, {15, 1}}, {{15, 0}}},
      {"<161 other states keep it", 160, {{1, 6}, {6, 3}, {15, 0}}, {{15, 0}}},
      {"<168 and <203 statuses shift twice", 167, {{1, 4}, {6, 10}, {10, 2}, {12, 10}}, {{6, 12}, {12, 12}}},
      {"<168 the system object keeps its values",
       167,
       {{1, 4}, {5, 2}, {6, 10}, {10, 2}, {11, 2}, {12, 10}},
       {{5, 5}, {6, 10}, {11, 5}, {12, 10}}},
      {"<203 status 5 moves", 202, {{1, 4}, {6, 5}}, {{6, 6}}},
      {"<203 a variable on the left keeps its index", 202, {{1, 4}, {7, 1}, {6, 5}}, {{6, 5}}},
      {"<203 right status only from a status source", 202, {{1, 4}, {10, 3}, {12, 7}}, {{12, 7}}},
      {"203 has no status shift", 203, {{1, 4}, {6, 5}}, {{6, 5}}},
      {"<210 status flag 6 moves", 209, {{1, 5}, {6, 6}}, {{6, 7}}},
      {"<210 the system's flags stay", 209, {{1, 5}, {5, 2}, {6, 6}}, {{5, 5}, {6, 6}}},
      {"<657 distance measured from the hero", 656, {{1, 7}, {5, 3}, {7, 2}}, {{5, 0}, {7, 0}, {10, 1}, {11, 1}}},
      {"<745 area display off", 744, {{1, 7}, {5, 3}, {7, 2}}, {{5, 3}, {7, 0}, {10, 1}, {11, 1}}},
      {"<746 both display switches on", 745, {{1, 7}, {7, 2}}, {{7, 2}, {10, 1}, {11, 1}}},
      {"746 keeps the switches", 746, {{1, 7}, {7, 2}}, {{7, 2}, {10, 0}, {11, 0}}},
      {"<767 system object 2 becomes 5", 700, {{1, 4}, {5, 2}}, {{5, 5}}},
      {"<767 target 1 stays", 700, {{1, 4}, {5, 1}}, {{5, 1}}},
      {"<767 both objects of a status condition", 766, {{1, 4}, {5, 4}, {11, 3}}, {{5, 7}, {11, 6}}},
      {"<767 status flags too", 766, {{1, 5}, {5, 2}}, {{5, 5}}},
      {"<767 variable conditions untouched", 766, {{1, 3}, {5, 2}}, {{5, 2}}},
      {"767 stored as is", 767, {{1, 4}, {5, 2}}, {{5, 2}}},
  };
  for (const CondUpgradeCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    cCond c;
    const std::string body = CondBody(tc.version, tc.in);
    EXPECT_EQ(LoadBody(c, body, tc.version), body.size());
    for (const auto& [member, value] : tc.out) EXPECT_EQ(Member(c, member), value) << "member " << member;
  }
}

TEST(Cond, ListsOf764And765EndAfterTheirTwoBytes) {
  // A v765 list followed by the next bytes of its command (here: a sentinel word).
  Bytes b;
  b.u32(2).u8(1).u8(1).u32(0).u32(0xDEADBEEF);
  cCondList list;
  EXPECT_EQ(LoadBody(list, b.s(), 765), b.s().size() - 4);
  EXPECT_EQ(list.m_cUse, 1);
  EXPECT_EQ(list.m_cCombine, 1);
  EXPECT_TRUE(list.m_Conds.empty());
  // From 766 the conditions follow.
  Bytes c;
  c.u32(2).u8(1).u8(0).u32(0).u32(1).add(CondBody(766, {{1, 1}, {2, 5}, {9, 3}}));
  cCondList withConds;
  EXPECT_EQ(LoadBody(withConds, c.s(), 766), c.s().size());
  ASSERT_EQ(withConds.m_Conds.size(), 1u);
  EXPECT_EQ(withConds.m_Conds[0].m_nValue, 5);
  EXPECT_EQ(withConds.m_Conds[0].m_sVariable, 3);
  // And a list round-trips byte for byte.
  const std::string saved = SaveBody(withConds);
  cCondList again;
  LoadBody(again, saved, kDataVersion);
  EXPECT_EQ(SaveBody(again), saved);
}

TEST(Cond, ACountBeyondTheFileEndsTheReading) {
  Bytes b;
  b.u32(2).u8(1).u8(0).u32(0).u32(1000000);
  cCondList list;
  LoadBody(list, b.s(), kDataVersion);
  EXPECT_TRUE(list.m_Conds.empty());
}

// A flow's long list of minimal conditions (bodies of no members, 8 bytes in the file):
// the list gets room for exactly its count, and each condition holds no more than its
// members and one record pointer, so that the stage's record and a character's copy of
// it together stay well within 16 bytes a byte of the file.
TEST(Cond, MinimalConditionsHoldAFewTimesTheirFileBytes) {
  constexpr uint32_t kCount = 4000;
  constexpr size_t kFileBytes = 8;
  Bytes b;
  b.u32(2).u8(1).u8(0).u32(0).u32(kCount);
  for (uint32_t i = 0; i < kCount; ++i) b.u32(0).u32(0);
  cCondList list;
  EXPECT_EQ(LoadBody(list, b.s(), kDataVersion), b.s().size());
  ASSERT_EQ(list.m_Conds.size(), kCount);
  EXPECT_EQ(list.m_Conds.capacity(), kCount);
  EXPECT_TRUE(list.m_Conds.back().Fields().empty());
  const size_t held = list.m_Conds.capacity() * sizeof(cCond);
  EXPECT_LE(held, 6 * kFileBytes * kCount) << held / kCount << " bytes a condition";
}

}  // namespace
