// The number and time texts of the ranking screens.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/ranking/ranking.h"

namespace {

// The sign is not counted, so -10 has two digits, and zero still has one. INT_MIN must give 10
// although its magnitude does not fit an int, so a plain negation there would overflow.
TEST(RankingFormat, DigitCount) {
  const struct {
    int value, digits;
  } cases[] = {{0, 1}, {7, 1}, {9, 1}, {10, 2}, {-10, 2}, {12345, 5}, {-99999, 5}, {INT_MAX, 10}, {INT_MIN, 10}};
  for (const auto& c : cases) EXPECT_EQ(DigitCount(c.value), c.digits) << c.value;
}

// The width counts digits only and the sign goes in front of the padding: -120 in 5 digits is "-",
// two spaces, "120". A width below the number's own length, even 0 or -1, never cuts it.
TEST(RankingFormat, FormatNumber) {
  const struct {
    int value, digits;
    bool zero, plus;
    const char* text;
  } cases[] = {
      {7, 3, false, false, "  7"},     {0, 3, false, false, "  0"},   {-5, 2, true, true, "-05"},
      {5, 2, true, true, "+05"},       {0, 0, false, true, "+0"},     {12345, 3, false, false, "12345"},
      {-120, 5, false, false, "-  120"}, {42, -1, true, false, "42"}, {INT_MIN, 0, true, false, "-2147483648"},
  };
  for (const auto& c : cases) {
    // Starts filled, so a formatter that appends instead of replacing fails.
    std::string out = "old";
    FormatNumber(out, c.value, c.digits, c.zero, c.plus);
    EXPECT_EQ(out, c.text) << c.value << " " << c.digits;
  }
}

// 123456 splits into 20 x 6000 + 34 x 100 + 56, hence 20:34.56. Minutes are not capped at two
// digits: 600000 gives 100.
TEST(RankingFormat, FormatTime) {
  const struct {
    int hundredths;
    const char* text;
  } cases[] = {
      {123456, "20:34.56"}, {0, "00:00.00"}, {599999, "99:59.99"}, {600000, "100:00.00"}, {6001, "01:00.01"},
  };
  for (const auto& c : cases) {
    std::string out;
    FormatTime(out, c.hundredths);
    EXPECT_EQ(out, c.text) << c.hundredths;
  }
}

// The limit is five characters, not bytes: five double-byte characters keep all ten bytes, and a
// pair is never split. A line break ends the name early.
TEST(RankingFormat, ANameIsCutToItsColumn) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"abc", "abc"},
      {"abcde", "abcde"},
      {"abcdefghijklmnop", "abcde"},
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8"},  // six double-byte
      {"ab\x82\xa0" "cd\x82\xa2", "ab\x82\xa0" "cd"},
      {"a\n" "bc", "a"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RankingNameInField(c.name), c.shown) << c.name;
}

}  // namespace
