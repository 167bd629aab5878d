// The calculation operators of the flow commands (CalcOp): assign, add, subtract,
// multiply, divide, remainder and percent, with the 32-bit rules every command shares.
#pragma once
#include <cstdint>

enum CalcOp : int {
  CALC_ASSIGN = 0,    // "＝"
  CALC_ADD = 1,       // "＋"
  CALC_SUB = 2,       // "－"
  CALC_MUL = 3,       // "×"
  CALC_DIV = 4,       // "÷"
  CALC_MOD = 5,       // "÷ X の余り"
  CALC_PERCENT = 6    // "X ％"
};

// a x b / 100 rounded half away from zero.  The product is taken whole (64 bits), so
// large factors do not wrap; a result past the int range is held at its end.
int CalcPercent(int a, int b);

// Applies op with operand to *value and clamps to [lo, hi].  Sums and differences
// wrap at 32 bits; a product past the int range is held at hi (positive) or lo
// (negative); division and remainder by 0 leave the value; an unknown op changes
// nothing but the clamp.
void ApplyCalcOp32(int* value, int operand, int op, int lo, int hi);

// The CompareOp rule on 32-bit values: 1 when a compares with b as op says, else 0
// (an unknown op never holds).
int CompareByOp(int a, int b, int op);
