// The condition kind "ステータス条件": a status or a system value of a character or of
// the stage, or a common or stage variable, against a constant, a random value, a
// status or a variable; and the reading of such a status or variable operand, which the
// status operation shares.
#pragma once

class cCond;
class cCharaBase;

// 1 when the status condition holds for the actor (the character whose condition list
// is checked).  The right value it computes is written into the condition's value
// first.  An empty target slot, unlimited lives, sight of a character not on the hero
// side as the right side, or an unlisted left type, system value or variable kind make
// it false; an unlisted status kind of the left side makes it true.
int CheckStatusCond(cCond& cond, cCharaBase& actor);

// A status or system value operand: object 5 the system value (0 to 4, another reads
// 0; the time reads 0 without a time limit and the lives 0 when unlimited), objects 1
// to 4 the actor's target slot, any other object the actor; for kind 0 the character
// variable index.  Reading the stop status recomputes the character's deceleration.
// False when there is no operand: an empty target slot, or sight of a character not on
// the hero side.  An unlisted status kind reads 0.
bool ReadStatusOperand(cCharaBase& actor, int object, int kind, int index, int& value);
