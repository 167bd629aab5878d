// The block grid of stage play: one block record per 32-dot cell of the whole area
// (the stage and a margin of 10 blocks on every side), row by row with the horizontal
// scroll axis's pitch.  Stage block (x, y) lies in cell (x + 10, y + 10); a cell whose
// block number (chip) is 0 is empty.  Every index reaches the grid through checked
// access, which reports a bad index and falls back to the first cell.
#pragma once
#include "data/records/block_data.h"
#include "foundation/safe_container.h"

extern cSafeVector<cBlockData> g_StageGrid;

// Index of cell (col, row) with the live mode's horizontal pitch shift.
int GridIndex(int col, int row);
// The cell an edge probe looks at: the index of (col, row), or kOffGridCell when the
// cell lies outside the grid (a character bigger than the stage probes there).
constexpr int kOffGridCell = -1;
int ProbeCell(int col, int row);
// The block of a cell index (checked); kOffGridCell gives an empty block.
cBlockData& GridBlock(int index);
