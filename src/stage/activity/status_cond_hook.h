// Status conditions (condition kind 4: a status or a variable of a character or the
// system against a value, a random value, a status or a variable) join with the status
// operations; until then every status condition holds.
#pragma once

class cCond;
class cCharaBase;

bool CheckStatusCond(const cCond& cond, cCharaBase& subject);
