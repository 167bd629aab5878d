// How deep flows nest inside flow commands ("フローの変更" holds flows of its own).  A
// game's files nest two levels at most; the dumper prints a record only when it nests
// no deeper than kRecdumpMaxNesting, so that printing never recurses without bound.
// The walk itself keeps its own stack.
#pragma once
#include <string>

#include "data/flow/flow.h"

constexpr int kRecdumpMaxNesting = 16;

// The deepest level of flows held by commands under these flows or commands (0: no
// command holds flows).  Stops counting once past kRecdumpMaxNesting.
int FlowNesting(const cSafeVector<cFlow>& flows);
int CmdNesting(const cSafeVector<cFlowCmd>& cmds);

// True when a nesting level may be printed; otherwise says so about the file.
bool RecdumpNestingFits(const char* path, int nesting);
