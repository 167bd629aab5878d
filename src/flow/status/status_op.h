// The command "ステータスの操作" (flow kind 22, item kind 7): one calculation on a
// common or stage variable, a system value, or a status of the actor or of one of its
// targets, with an operand that is a constant, a random value, a status or a variable.
#pragma once

class cCharaBase;
class cFlowCmd;

// The command's 18 parameters.
enum eStatusOpParam : int {
  STATUSOP_TYPE = 0,    // eStatusOrVar
  STATUSOP_SCOPE = 1,   // eVarScope of a variable target
  STATUSOP_INDEX = 2,   // variable number (character variable number of status kind 0)
  STATUSOP_OBJECT = 3,  // 0 self, 1 to 4 target slots, 5 system
  STATUSOP_KIND = 4,    // StatusKind or SysValueKind
  STATUSOP_OP = 5,      // CalcOp
  STATUSOP_SOURCE = 6,  // eOperandSource
  STATUSOP_CONST = 7,
  STATUSOP_RAND_A = 8,  // random bounds, either order
  STATUSOP_RAND_B = 9,
  STATUSOP_SRC_SCOPE = 10,  // eVarScope of a variable operand
  STATUSOP_SRC_INDEX = 11,
  STATUSOP_SRC_OBJECT = 12,
  STATUSOP_SRC_KIND = 13,
  STATUSOP_PERCENT = 14,         // the operand is a percentage of the current value
  STATUSOP_CALC_MODE = 15,       // eCalcMode of HP and SP
  STATUSOP_GAUGE = 16,           // HP and SP: the gauge shows the change
  STATUSOP_SKIP_INVINCIBLE = 17  // nothing happens to an invincible target
};

// Nothing happens for an empty target slot, an operand that cannot be read, unlimited
// lives, sight of a character not on the hero side, or a target type, object, kind or
// value outside its table.  Always 0.
int CmdStatusOp(cCharaBase& actor, cFlowCmd& cmd);
