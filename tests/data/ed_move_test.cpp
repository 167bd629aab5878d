/*
 * Checks the byte image of a new cEdMove, its loading from older data versions, and the step that
 * turns a direction choice into a direction constant. The load test builds each body from the
 * shared field layout, so the version alone decides which members are present. Members missing
 * from the file must come out as 0.
 */
#include "data/records/ed_move.h"

#include <gtest/gtest.h>

#include "flow_bytes.h"
#include "support/test_support.h"

namespace {
using flowtest::LoadBody;
using flowtest::MoveLayout;
using flowtest::SaveBody;
using testing_support::Hex;

TEST(EdMove, NewRecordSavesItsByteImage) {
  cEdMove m;
  // The leading 21 is hexadecimal for 33 entries, the count expected for version 771 below. The
  // bytes ending in F0 3F are a double of 1.0.
  EXPECT_EQ(Hex(SaveBody(m)),
            "21 00 00 00 "
            "00 00 00 00 00 00 01 01 01 00 00 00 00 00 00 00 00 00 01 00 00 01 00 01 00 00 00 0A 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F 00 00 "
            "00 00 00 00");
  boost::shared_ptr<cEdMove> holder;
  CreateEdMove(holder);
  ASSERT_TRUE(holder);
  EXPECT_EQ(SaveBody(*holder), SaveBody(m));
}

TEST(EdMove, MembersOlderFilesLackLoadAsOff) {
  struct Case {
    int version;
    size_t entries;
  } cases[] = {{150, 28}, {158, 29}, {161, 30}, {766, 32}, {771, 33}};
  // The count grows with the members checked below: one more by 158, one by 161, two by 766 and
  // one by 771.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.version);
    // Every member the file holds is 1 (2 for the speed, 0.5 for the factor).
    std::map<int, double> values;
    for (int m = 1; m <= 33; ++m) values[m] = 1;
    values[22] = 2;
    values[31] = 0.5;
    const std::string body = flowtest::FieldBody(MoveLayout(), tc.version, values);
    EXPECT_EQ(static_cast<uint8_t>(body[0]), tc.entries);
    cEdMove m;
    EXPECT_EQ(LoadBody(m, body, tc.version), body.size());
    EXPECT_EQ(m.m_cMirrorAngle, tc.version >= 158 ? 1 : 0);
    EXPECT_EQ(m.m_cDistUnit, tc.version >= 159 ? 1 : 0);
    EXPECT_EQ(m.m_cKeepFacing, tc.version >= 162 ? 1 : 0);
    EXPECT_EQ(m.m_cKeepAnime, tc.version >= 162 ? 1 : 0);
    EXPECT_EQ(m.m_cTargetSlot, tc.version >= 767 ? 1 : 0);
    EXPECT_EQ(m.m_sSpeed, 2);
    EXPECT_EQ(m.m_dReverseFactor, 0.5);
    EXPECT_EQ(m.m_cInertia, 1);
  }
}

TEST(EdMove, NineWayChoiceResolvesToDirections) {
  const int expected[9] = {-1,
                           MOVEDIR_LEFT,
                           MOVEDIR_RIGHT,
                           MOVEDIR_UP,
                           MOVEDIR_DOWN,
                           MOVEDIR_UP_LEFT,
                           MOVEDIR_DOWN_LEFT,
                           MOVEDIR_UP_RIGHT,
                           MOVEDIR_DOWN_RIGHT};
  EXPECT_EQ(ResolveDirChoice(0, 0), MOVEDIR_LEFT);
  EXPECT_EQ(ResolveDirChoice(0, 1), MOVEDIR_RIGHT);
  for (int c = 1; c <= 8; ++c) {
    // Choices 1 to 8 ignore the second argument; only choice 0 depends on it.
    EXPECT_EQ(ResolveDirChoice(c, 0), expected[c]);
    EXPECT_EQ(ResolveDirChoice(c, 1), expected[c]);
  }
  // Pins the number behind MOVEDIR_DOWN, not just its name.
  EXPECT_EQ(ResolveDirChoice(4, 1), 7);
  // Choices outside 0 to 8 behave like choice 0.
  EXPECT_EQ(ResolveDirChoice(9, 1), MOVEDIR_RIGHT);
  EXPECT_EQ(ResolveDirChoice(-1, 0), MOVEDIR_LEFT);
}

}  // namespace
