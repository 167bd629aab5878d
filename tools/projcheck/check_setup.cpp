// A stage set up as the player sets it up when play begins, without drawing: the
// play mode's own grid set-up, which refuses the sizes the machine cannot hold (a width
// or height below 1, a grid past its bound, a hit-check level out of range) with the
// player's box and close.
#include "check.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_stage.h"

void cProjectCheck::CheckStageSetUp(const std::string& file) {
  DiscardSideEffects();
  {
    // As the game makes it the stage mode when play begins (its destructor lets go).
    cModeStage mode;
    g_pModeStage = &mode;
    mode.SetupGrid();
  }
  // The grid of a large stage is not kept while the next is checked.
  decltype(g_StageGrid)().swap(g_StageGrid);
  ReportSideEffects(file);
}
