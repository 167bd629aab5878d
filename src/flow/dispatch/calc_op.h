// The calculation operators of the flow commands (CalcOp): assign, add, subtract,
// multiply, divide, remainder and percent, at 32, 16 and 8 bits; and the comparisons
// (CompareOp) the conditions share, with the test of a condition's right value.
#pragma once
#include <cstdint>

class cCond;

enum CalcOp : int {
  CALC_ASSIGN = 0,  // "＝"
  CALC_ADD = 1,     // "＋"
  CALC_SUB = 2,     // "－"
  CALC_MUL = 3,     // "×"
  CALC_DIV = 4,     // "÷"
  CALC_MOD = 5,     // "÷ X の余り"
  CALC_PERCENT = 6  // "X ％"
};

// a x b / 100 rounded half away from zero.  The product is taken whole (64 bits), so
// large factors do not wrap; a result past the int range is held at its end.
int CalcPercent(int a, int b);
int CalcPercent8(int8_t a, int b);
int CalcPercent16(int16_t a, int b);

// Applies op with operand to *value and clamps to [lo, hi]; returns the new value.
// At 8 and 16 bits the value and the operand are first cut to the width (two's
// complement), so adding 200 to a byte adds -56.  Sums and differences wrap at the
// width; a product past the width's range is held at hi (positive) or lo (negative);
// division and remainder by 0 leave the value; the remainder takes the sign of the
// value; the smallest value divided by -1 wraps back to itself; a percentage is cut to
// the width; an unknown op changes nothing but the clamp.
int ApplyCalcOp32(int* value, int operand, int op, int lo, int hi);
int ApplyCalcOp16(int16_t* value, int operand, int op, int16_t lo, int16_t hi);
int ApplyCalcOp8(int8_t* value, int operand, int op, int8_t lo, int8_t hi);

// Clamps in place: below lo gives lo, else above hi gives hi.
int ClampInt8(int8_t* value, int8_t lo, int8_t hi);

// The CompareOp rule: 1 when a compares with b as op says, else 0 (an unknown op never
// holds).  The multiple tests take |a| in int.
int CompareByOp(int a, int b, int op);
int CompareByOp16(int16_t a, int16_t b, int op);
int CompareByOp8(int8_t a, int8_t b, int op);

// A left value against a condition's value by its comparison; with the condition's
// percent flag set the right value is the value's percentage of maximum, clamped to
// [lo, hi].  The 16-bit form cuts the value to 16 bits.
int TestCondValue32(int left, int maximum, const cCond& cond, int lo, int hi);
int TestCondValue16(int16_t left, int16_t maximum, const cCond& cond, int16_t lo, int16_t hi);
