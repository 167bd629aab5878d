// What flows hold once their loops are unrolled, counted without unrolling them: the
// bound on a stage's commands keeps the run states of a stage within memory.
#pragma once
#include <cstddef>

#include "data/flow/flow.h"
#include "foundation/safe_container.h"

class cStageData;
class cCommonPalette;

// The most commands a stage's flows and item lists may hold after unrolling, over the
// whole stage: its placements (each copy of a character counted), its palettes and the
// common-palette rows its summons name.  A command costs under 1 KB at play (its record,
// the character's copy, which shares the record's sub-records, and its run state), so
// this stays within some 64 MB.
constexpr size_t kMaxStageFlowCmds = size_t{1} << 16;
// The most flows the characters may hold at once during play, beside it: a flow of no
// commands takes no room of that bound, but it has its record and run state, so lists
// of such flows given again and again would otherwise grow without end.  Both bounds
// hold the flows that join during play, those of summoned characters among them.
constexpr size_t kMaxStageFlows = size_t{1} << 16;

// Whether a command is a loop (of a flow or of an item list).
bool IsLoopFlowCmd(const cFlowCmd& cmd);
// The commands the list holds once unrolled as ExpandLoops does, or limit + 1 when that
// passes limit.  Work and memory stay within limit.
size_t UnrolledCmdCount(const cSafeVector<cFlowCmd>& cmds, size_t limit);
// The same over a character's flows.
size_t UnrolledFlowsCount(const cSafeVector<cFlow>& flows, size_t limit);
// The same over the whole stage as kMaxStageFlowCmds counts it.
size_t StageUnrolledCmdCount(const cStageData& stage, const cCommonPalette& common, size_t limit);
