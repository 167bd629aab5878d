#include "flow/dispatch/calc_op.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

int CalcPercent(int a, int b) {
  const int64_t p = static_cast<int64_t>(a) * b;
  double d = b < 0 ? -(static_cast<double>(-p) * 0.01) : static_cast<double>(p) * 0.01;
  d += p < 0 ? -0.5 : 0.5;
  d = std::trunc(d);
  if (d > static_cast<double>(kIntMax)) return static_cast<int>(kIntMax);
  if (d < static_cast<double>(kIntMin)) return static_cast<int>(kIntMin);
  return static_cast<int>(d);
}

void ApplyCalcOp32(int* value, int operand, int op, int lo, int hi) {
  const int64_t v = *value;
  const int64_t x = operand;
  int64_t r = v;
  switch (op) {
    case CALC_ASSIGN: r = x; break;
    case CALC_ADD: r = Wrap32(v + x); break;
    case CALC_SUB: r = Wrap32(v - x); break;
    case CALC_MUL: {
      const int64_t p = v * x;
      r = p > kIntMax ? hi : p < kIntMin ? lo : p;
      break;
    }
    // INT_MIN / -1 wraps back to INT_MIN as the 32-bit division would.
    case CALC_DIV:
      if (x != 0) r = Wrap32(v / x);
      break;
    case CALC_MOD:
      if (x != 0) r = v % x;
      break;
    case CALC_PERCENT: r = CalcPercent(*value, operand); break;
    default: break;
  }
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  *value = static_cast<int>(r);
}

int CompareByOp(int a, int b, int op) {
  const int64_t absA = a < 0 ? -static_cast<int64_t>(a) : a;
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    case 6: return b == 0 || absA % b == 0;
    case 7: return b != 0 && absA % b != 0;
    default: return 0;
  }
}
