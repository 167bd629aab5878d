// Arrangements: the command "アレンジ" queues a change of one parameter of the next
// command of its flow (or of its item command list), and the change is written into
// that command's record when it starts, so it lasts for later passes too.  The record
// is the character's (or the item's) own copy: a movement or shot record it shares
// with its definition is copied before the change, which never reaches the stage's
// record, another character or a later attempt.
//
// An arrangement is the five parameters of an "アレンジ" command: target kind, parameter
// index, operator (CalcOp), value source (0 common, 1 stage, 2 character variable) and
// the variable's number.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/safe_container.h"

class cCharaBase;
class cFlowCmd;
class cFlowRun;

// The common variables the flow commands read: those of the game's progress record
// (tests may point it elsewhere); null while there are none (a common-variable source
// then changes nothing).
extern cSafeVector<int32_t>* g_pFlowCommonVars;

// The executor of "アレンジ": a flow command queues on the current flow run (nothing
// when none runs), an item command on the first hero.  Always 0.
int CmdArrange(cCharaBase& chara, cFlowCmd& cmd);
// Applies one arrangement (its five ints) to cmd; chara owns the character variables.
void ApplyArrange(cFlowCmd& cmd, const std::vector<int32_t>& arrangement, cCharaBase& chara);
// Applies every arrangement of run's list in order (nothing for a null run); the caller
// empties the list.
void ApplyFlowArranges(cFlowCmd& cmd, cCharaBase& chara, cFlowRun* run);
// Applies every arrangement of the hero's list in order; the caller empties the list.
void ApplyCharaArranges(cFlowCmd& cmd, cCharaBase& hero);
