// The command "ステータスの操作" (flow kind 22, item kind 7): one calculation on a
// common or stage variable, a system value, or a status of the actor or of one of its
// targets, with an operand that is a constant, a random value, a status or a variable.
#pragma once

class cCharaBase;
class cFlowCmd;

// The command's 18 parameters: 0 target type (0 status, 1 variable), 1 target
// variable scope, 2 target index, 3 target object (0 to 5), 4 target status kind or
// system value, 5 operator (CalcOp), 6 operand source, 7 constant, 8 and 9 random
// bounds, 10 operand variable scope, 11 operand index, 12 operand object, 13 operand
// status kind or system value, 14 the operand is a percentage of the current value,
// 15 HP/SP mode (eCalcMode), 16 show the HP/SP gauge, 17 skip an invincible target.
// Nothing happens for an empty target slot, an operand that cannot be read, unlimited
// lives, sight of a character not on the hero side, or a target type, object, kind or
// value outside its table.  Always 0.
int CmdStatusOp(cCharaBase& actor, cFlowCmd& cmd);
