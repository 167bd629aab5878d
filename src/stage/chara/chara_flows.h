// The parts of the character flows that are not members of the character: loop
// unrolling, the movement preparation of commands and the held direction of an input.
#pragma once
#include <cstddef>

#include "data/flow/flow_cmd.h"
#include "flow/run/flow_run.h"
#include "foundation/safe_container.h"

class cCharaBase;
class cInput;

// Unrolls the first loop command of the list; false when there is none.  The whole
// list is unrolled by ExpandLoops (stage/object/object_calls.h), with the same result.
bool ExpandLoopCmd(cSafeVector<cFlowCmd>& cmds);
// The most commands an unrolled list may hold: a loop whose copies would make more is
// refused as out of memory (the box, and the program closes) and its commands stay once.
constexpr size_t kMaxFlowCmds = size_t{1} << 20;
// The commands the stage's characters and items hold now.
size_t LiveFlowCmds();
// Unrolls the loops of lists about to join play when what they then hold fits beside
// the live commands within kMaxStageFlowCmds; otherwise the out-of-memory box (the
// program closes) and every loop's commands stay once.
void ExpandLoopsInPlay(cSafeVector<cFlowCmd>& cmds);
void ExpandFlowLoopsInPlay(cSafeVector<cFlow>& flows);
// Whether flows that join a character during play fit, unrolled, beside `live` commands
// (within kMaxStageFlowCmds) and `liveFlows` flows (within kMaxStageFlows); otherwise
// false, the out-of-memory box and the stage's end (the box once: flows that keep giving
// themselves would ask again every step).
bool JoinFits(const cSafeVector<cFlow>& flows, size_t live, size_t liveFlows);
// The same for `flows` flows that hold `joining` commands unrolled (UnrolledFlowsCount).
bool JoinedFit(size_t joining, size_t flows, size_t live, size_t liveFlows);
// The animation schedule of a run state's commands, for n sub-steps a step.
void BuildAnimeSchedule(cFlowRun& run, int n);

// Movement preparation of a command's run state, by command kind (null: none).
using MovePrepFunc = void (*)(cCmdRun& run, cCharaBase& chara);
extern const MovePrepFunc MovePrepTable[40];
void PrepMoveCmd(cCmdRun& run, cCharaBase& chara);
void PrepCircleMoveCmd(cCmdRun& run, cCharaBase& chara);
void PrepHomingCmd(cCmdRun& run, cCharaBase& chara);
void PrepJumpCmd(cCmdRun& run, cCharaBase& chara);

// Work values of the movement preparation (cCmdRun::m_nMoveWork).
enum eMoveWork : int {
  MOVEWORK_RADIUS = 0,       // circle: radius x 16 x N; homing: sluggishness x N
  MOVEWORK_HOMING_DELAY = 0,
  MOVEWORK_START_ANGLE = 1,  // circle, x N
  MOVEWORK_END_ANGLE = 2     // circle, x N
};

// The first direction row (0 to 9) of the input whose current run is held; 0 when none.
int FirstActiveSlot(const cInput& input);
