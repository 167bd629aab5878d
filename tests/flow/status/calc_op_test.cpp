// The calculation and comparison vocabularies at their three widths.
#include "flow/dispatch/calc_op.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/flow/cond.h"

TEST(CalcOp, PercentRoundsHalfAwayFromZeroWithoutWrapping) {
  const int cases[][3] = {{7, 50, 4},       {-7, 50, -4},
                          {7, -50, -4},     {-7, -50, 4},
                          {300, -50, -150}, {1, 49, 0},
                          {1, 50, 1},       {999999, 999999, INT_MAX},
                          {0, 500, 0},      {-999999, 999999, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(CalcPercent(c[0], c[1]), c[2]) << c[0] << " x " << c[1];
  EXPECT_EQ(CalcPercent8(-7, 50), -4);
  // The result is wider than 16 bits on purpose; the cut comes when ApplyCalcOp16 stores it, as
  // the last row of the next test shows.
  EXPECT_EQ(CalcPercent16(30000, 200), 60000);
}

// Each row: width, start, operand, op, lo, hi, result.
TEST(CalcOp, ApplyAtEachWidth) {
  // The value is computed, cut to its width where the op wraps, then clamped to lo and hi.
  // Products clamp on the true value: 3 x 86 = 258 would be 2 at 8 bits and pass as in range, but
  // the result is 7. Sums wrap first: 100 + 100 = 200 becomes -56. Division or modulo by 0 and the
  // unlisted op 7 leave the value alone.
  const int cases[][7] = {
      {32, 5, 3, CALC_ASSIGN, -100, 100, 3},
      {32, 5, 3, CALC_SUB, -100, 100, 2},
      {32, 999999, 3, CALC_MUL, -999999, 999999, 999999},
      {32, 65536, 65537, CALC_MUL, -999999, 999999, 999999},  // the true product saturates
      {32, -200, 200, CALC_MUL, -999999, 999999, -40000},
      {32, INT_MIN, -1, CALC_DIV, INT_MIN, INT_MAX, INT_MIN},
      {32, INT_MIN, -1, CALC_MOD, INT_MIN, INT_MAX, 0},
      {32, -7, 2, CALC_DIV, -100, 100, -3},
      {32, -7, 2, CALC_MOD, -100, 100, -1},
      {32, 7, 0, CALC_DIV, -100, 100, 7},
      {32, 150, 0, CALC_MOD, -100, 100, 100},  // unchanged, then clamped
      {32, 40, 50, CALC_PERCENT, -100, 100, 20},
      {32, 40, 50, 7, -100, 100, 40},
      {32, INT_MAX, 1, CALC_ADD, INT_MIN, INT_MAX, INT_MIN},  // sums wrap
      {8, 3, 200, CALC_ADD, 0, 7, 0},                         // 200 is -56 at 8 bits
      {8, 3, 7, CALC_ADD, 0, 7, 7},
      {8, 3, 86, CALC_MUL, 0, 7, 7},
      {8, -100, 100, CALC_MUL, -20, 20, -20},
      {8, -128, -1, CALC_DIV, -128, 127, -128},
      {8, 100, 100, CALC_ADD, -128, 127, -56},
      {8, 100, 50, CALC_PERCENT, 0, 99, 50},
      {16, 100, 70000, CALC_ADD, 0, 200, 200},  // 70000 is 4464 at 16 bits
      {16, 30000, 30000, CALC_ADD, -32768, 32767, -5536},
      {16, 200, 300, CALC_MUL, 0, 200, 200},
      {16, 30000, 200, CALC_PERCENT, -32768, 32767, -5536},  // 60000 cut to 16 bits
  };
  // Each helper both stores its result through the pointer and returns it, so the two are compared
  // before the result is checked against the row.
  for (const auto& c : cases) {
    int result = 0;
    if (c[0] == 32) {
      int v = c[1];
      result = ApplyCalcOp32(&v, c[2], c[3], c[4], c[5]);
      EXPECT_EQ(v, result);
    } else if (c[0] == 16) {
      int16_t v = static_cast<int16_t>(c[1]);
      result = ApplyCalcOp16(&v, c[2], c[3], static_cast<int16_t>(c[4]), static_cast<int16_t>(c[5]));
      EXPECT_EQ(v, result);
    } else {
      int8_t v = static_cast<int8_t>(c[1]);
      result = ApplyCalcOp8(&v, c[2], c[3], static_cast<int8_t>(c[4]), static_cast<int8_t>(c[5]));
      EXPECT_EQ(v, result);
    }
    EXPECT_EQ(result, c[6]) << c[0] << " bits: " << c[1] << " op " << c[3] << " " << c[2];
  }
  int8_t b = 50;
  EXPECT_EQ(ClampInt8(&b, 0, 40), 40);
  b = -5;
  EXPECT_EQ(ClampInt8(&b, 0, 40), 0);
}

// Ops 0 to 5 are equal, not equal, at least, at most, greater and less. Op 6 holds when |a| is a
// multiple of b and op 7 when it is not; a b of 0 counts as a multiple, as the row 5, 0 shows. Op
// 8 is unlisted and gives 0.
TEST(CalcOp, Comparisons) {
  // a, b, then the results of ops 0 to 8.
  const int cases[][11] = {
      {3, 3, 1, 0, 1, 1, 0, 0, 1, 0, 0}, {2, 3, 0, 1, 0, 1, 0, 1, 0, 1, 0},  {-9, 3, 0, 1, 0, 1, 0, 1, 1, 0, 0},
      {5, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0}, {-7, 3, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {INT_MIN, 2, 0, 1, 0, 1, 0, 1, 1, 0, 0},
  };
  for (const auto& c : cases)
    for (int op = 0; op <= 8; ++op) EXPECT_EQ(CompareByOp(c[0], c[1], op), c[2 + op]) << c[0] << " op " << op;
  EXPECT_EQ(CompareByOp8(-128, 64, 6), 1);  // |-128| taken in int
  EXPECT_EQ(CompareByOp16(-32768, 3, 7), 1);
}

// One condition is changed step by step, so each check depends on the fields set before it. In
// percent mode the second argument is the base: 50 % of 80 makes the limit 40, which 45 reaches
// and 39 does not.
TEST(CalcOp, ConditionValuesAndPercentages) {
  cCond cond;
  cond.m_cOperator = CMP_GREATER_EQ;
  cond.m_nValue = 50;
  EXPECT_EQ(TestCondValue32(45, 80, cond, 0, 999999), 0);
  cond.m_cPercent = 1;  // 50 % of 80 = 40
  EXPECT_EQ(TestCondValue32(45, 80, cond, 0, 999999), 1);
  EXPECT_EQ(TestCondValue32(39, 80, cond, 0, 999999), 0);
  cond.m_nValue = 500;  // 400, clamped to 100
  EXPECT_EQ(TestCondValue32(100, 80, cond, 0, 100), 1);
  cond.m_cPercent = 0;
  cond.m_cOperator = CMP_EQUAL;
  cond.m_nValue = 65636;  // 100 at 16 bits
  EXPECT_EQ(TestCondValue16(100, 0, cond, 0, 200), 1);
}
