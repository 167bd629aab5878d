/*
 * Does the arithmetic and the comparisons on flow values. One template serves the three widths: it
 * works in 64 bits, brings the result back to the width as each operator requires, then clamps it.
 * The condition tests first settle the right-hand value, directly or as a percentage of a maximum,
 * and then hand both sides to the shared comparison.
 */
#include "flow/dispatch/calc_op.h"

#include <cmath>
#include <limits>

#include "data/flow/cond.h"

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

template <class T>
int ApplyCalcOpAt(T* value, int operand, int op, int lo, int hi) {
  const int64_t v = *value;
  const int64_t x = static_cast<T>(operand);
  int64_t r = v;
  switch (op) {
    case CALC_ASSIGN: r = x; break;
    case CALC_ADD: r = static_cast<T>(v + x); break;
    case CALC_SUB: r = static_cast<T>(v - x); break;
    case CALC_MUL: {
      const int64_t p = v * x;
      // At 8 bits 100 x 2 = 200 is past 127, so the result is hi, where a plain cut would give
      // -56.
      r = p > std::numeric_limits<T>::max() ? hi : p < std::numeric_limits<T>::min() ? lo : p;
      break;
    }
    case CALC_DIV:
      // The 64-bit quotient keeps the smallest int divided by -1 from overflowing before the cut.
      if (x != 0) r = static_cast<T>(v / x);
      break;
    case CALC_MOD:
      if (x != 0) r = v % x;
      break;
    case CALC_PERCENT: r = static_cast<T>(CalcPercent(static_cast<int>(v), static_cast<int>(x))); break;
    default: break;
  }
  // With reversed bounds hi wins, as it is tested last.
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  *value = static_cast<T>(r);
  return static_cast<int>(*value);
}

int CompareAt(int a, int b, int op) {
  // Widened before the negation, since the smallest int has no positive counterpart in 32 bits.
  const int64_t absA = a < 0 ? -static_cast<int64_t>(a) : a;
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    // With b = 0 this test holds and the next one fails, so the two stay opposites without
    // dividing by zero.
    case 6: return b == 0 || absA % b == 0;
    case 7: return b != 0 && absA % b != 0;
    default: return 0;
  }
}

int ClampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int CalcPercent(int a, int b) {
  const int64_t p = static_cast<int64_t>(a) * b;
  double d = b < 0 ? -(static_cast<double>(-p) * 0.01) : static_cast<double>(p) * 0.01;
  // Half a unit away from zero, then truncation: 50 and 5 give 2.5, then 3.0, so 3; -50 and 5 give
  // -3.
  d += p < 0 ? -0.5 : 0.5;
  d = std::trunc(d);
  // Checked while still a double, because converting an out-of-range double to int is undefined.
  if (d > static_cast<double>(kIntMax)) return static_cast<int>(kIntMax);
  if (d < static_cast<double>(kIntMin)) return static_cast<int>(kIntMin);
  return static_cast<int>(d);
}
int CalcPercent8(int8_t a, int b) { return CalcPercent(a, b); }
int CalcPercent16(int16_t a, int b) { return CalcPercent(a, b); }

int ApplyCalcOp32(int* value, int operand, int op, int lo, int hi) {
  return ApplyCalcOpAt<int32_t>(value, operand, op, lo, hi);
}
int ApplyCalcOp16(int16_t* value, int operand, int op, int16_t lo, int16_t hi) {
  return ApplyCalcOpAt<int16_t>(value, operand, op, lo, hi);
}
int ApplyCalcOp8(int8_t* value, int operand, int op, int8_t lo, int8_t hi) {
  return ApplyCalcOpAt<int8_t>(value, operand, op, lo, hi);
}

int ClampInt8(int8_t* value, int8_t lo, int8_t hi) {
  *value = static_cast<int8_t>(ClampTo(*value, lo, hi));
  return *value;
}

int CompareByOp(int a, int b, int op) { return CompareAt(a, b, op); }
int CompareByOp16(int16_t a, int16_t b, int op) { return CompareAt(a, b, op); }
int CompareByOp8(int8_t a, int8_t b, int op) { return CompareAt(a, b, op); }

int TestCondValue32(int left, int maximum, const cCond& cond, int lo, int hi) {
  int right = cond.m_nValue;
  // A maximum of 250 at 30 percent gives 75; lo and hi play no part without the flag.
  if (cond.m_cPercent) right = ClampTo(CalcPercent(maximum, right), lo, hi);
  return CompareByOp(left, right, cond.m_cOperator);
}

int TestCondValue16(int16_t left, int16_t maximum, const cCond& cond, int16_t lo, int16_t hi) {
  int16_t right = static_cast<int16_t>(cond.m_nValue);
  // The clamp comes before the cut: 200 percent of 30000 is 60000, which would turn negative in 16
  // bits.
  if (cond.m_cPercent) right = static_cast<int16_t>(ClampTo(CalcPercent16(maximum, right), lo, hi));
  return CompareByOp16(left, right, cond.m_cOperator);
}
