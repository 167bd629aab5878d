/*
 * Checks the saved form of one key step, how its list of key states is sized by loading and by
 * SetKeyCount, and which key positions change places when facing left.
 */
#include "data/flow/key_cond.h"

#include <gtest/gtest.h>

#include "flow_bytes.h"
#include "support/test_support.h"

namespace {
using flowtest::Bytes;
using flowtest::LoadBody;
using flowtest::SaveBody;
using testing_support::Hex;

TEST(KeyCond, NewStepSavesItsByteImage) {
  cKeyCond k;
  EXPECT_EQ(Hex(SaveBody(k)), "05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 13 00 00 00 " + Hex(std::string(19, '\0')));
}

TEST(KeyCond, KeyCountIsKeptAsStored) {
  // Loading neither pads nor cuts the list, so code that indexes m_Keys by position cannot rely on
  // 19 entries after a load.
  for (int count : {19, 5, 0}) {
    SCOPED_TRACE(count);
    Bytes b;
    b.u32(5).u8(1).i16(2).i16(30).u8(0).u8(KEYCOMBINE_ONE).u32(0).u32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) b.u8(i % 3);
    cKeyCond k;
    EXPECT_EQ(LoadBody(k, b.s(), kDataVersion), b.s().size());
    ASSERT_EQ(k.m_Keys.size(), static_cast<size_t>(count));
    EXPECT_EQ(k.m_cFacingRel, 1);
    EXPECT_EQ(k.m_sMinPress, 2);
    EXPECT_EQ(k.m_sMaxPress, 30);
    EXPECT_EQ(k.m_cCombine, KEYCOMBINE_ONE);
    EXPECT_EQ(SaveBody(k), b.s());
  }
}

TEST(KeyCond, SetKeyCountClearsAndMakesNineteenStates) {
  cKeyCond k;
  k.m_cCombine = 2;
  // Starts once with too many states (25) and once with too few (3); both must end at 19.
  k.m_Keys.assign(25, KEYSTATE_PRESSED);
  k.SetKeyCount();
  EXPECT_EQ(k.m_cCombine, 0);
  EXPECT_EQ(k.m_Keys.size(), 19u);
  k.m_Keys.resize(3);
  k.SetKeyCount();
  ASSERT_EQ(k.m_Keys.size(), 19u);
  EXPECT_EQ(k.m_Keys[18], KEYSTATE_ANY);
}

TEST(KeyCond, FacingLeftExchangesLeftRightAndTheDiagonals) {
  // The exchanges are 1 with 2, 5 with 7 and 6 with 8, so mirroring twice gives the first position
  // back.
  const int mirrored[KEYPOS_COUNT] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  for (int pos = 0; pos < KEYPOS_COUNT; ++pos) EXPECT_EQ(MirroredKeyPos(pos), mirrored[pos]) << pos;
}

}  // namespace
