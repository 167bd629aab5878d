#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "foundation/random.h"
#include "foundation/text.h"

TEST(RandomTest, SequenceMatchesTheGenerator) {
  SeedRandom(1);
  EXPECT_EQ(41, RandDraw());
  EXPECT_EQ(18467, RandDraw());
  EXPECT_EQ(6334, RandDraw());
  SeedRandom(1);
  EXPECT_EQ(1, Random(0, 9));
  EXPECT_EQ(7, Random(0, 9));
  // A few other seeds, checked against state = state * 214013 + 2531011.
  struct Case {
    uint32_t seed;
    int first, second;
  };
  for (const Case& c : {Case{0, 38, 7719}, Case{12345, 7584, 19164}, Case{0xFFFFFFFFu, 35, 29739}}) {
    SeedRandom(c.seed);
    EXPECT_EQ(c.first, RandDraw()) << c.seed;
    EXPECT_EQ(c.second, RandDraw()) << c.seed;
  }
}

TEST(RandomTest, BoundsAndOneDrawPerCall) {
  SeedRandom(1);
  EXPECT_EQ(5, Random(5, 5));
  EXPECT_EQ(18467, RandDraw());  // Random(5, 5) used the first draw
  SeedRandom(1);
  EXPECT_EQ(1, Random(9, 0));
  SeedRandom(7);
  for (int i = 0; i < 1000; ++i) {
    const int r = Random(-3, 3);
    EXPECT_GE(r, -3);
    EXPECT_LE(r, 3);
  }
  // A span wider than an int does not overflow.
  SeedRandom(1);
  EXPECT_EQ(INT32_MIN + 41, Random(INT32_MIN, INT32_MAX));
}

TEST(RandomTest, EachThreadHasItsOwnGenerator) {
  SeedRandom(1);
  int other = 0;
  std::thread t([&] { other = RandDraw(); });  // a fresh thread starts at state 1
  t.join();
  EXPECT_EQ(41, other);
  EXPECT_EQ(41, RandDraw());
}

TEST(TextTest, CountCharsAndDbcsPairs) {
  EXPECT_EQ(5, CountChars("あい\nabc"));
  EXPECT_EQ(0, CountChars(""));
  EXPECT_EQ(1, IsDBCSPair("ソ"));           // 83 5C: the trail byte is a backslash
  EXPECT_EQ(0, IsDBCSPair("\x83"));        // lead byte at the end
  EXPECT_EQ(2, CountChars("\x83" "0"));    // a lead byte without a trail counts alone
  EXPECT_EQ(1, CountChars("\xB1"));        // half-width kana is one byte
}

TEST(TextTest, CutLoneLeadByteDropsOnlyAFinalLeadWithoutItsTrail) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ab\x83", "ab"},              // cut in the middle of a character
      {"ab\x83\x5C", "ab\x83\x5C"},  // a whole character stays
      {"\x81\x05\x83", "\x81\x05"},  // a lead byte with a bad trail counts alone
      {"\xB1", "\xB1"},              // half-width katakana is one byte
      {"", ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%s", c.in);
    CutLoneLeadByte(buf);
    EXPECT_STREQ(c.out, buf) << c.in;
  }
}

TEST(TextTest, StrMidAndStrLength) {
  struct Case {
    int start, count;
    const char* result;
  };
  const Case cases[] = {{2, 3, "cde"}, {4, 10, "ef"}, {6, 1, ""}, {7, 1, ""}, {1, -1, "bcdef"}, {0, 0, ""}};
  for (const Case& c : cases) {
    std::string s = "abcdef";
    EXPECT_EQ(c.result, StrMid(s, c.start, c.count)) << c.start << "," << c.count;
  }
  std::string withNul("ab\0cd", 5);
  EXPECT_EQ(2, StrLength(withNul));
  EXPECT_EQ("ab", withNul);
  std::string withNul2("abc\0def", 7);
  EXPECT_EQ("bc", StrMid(withNul2, 1, 10));
}
