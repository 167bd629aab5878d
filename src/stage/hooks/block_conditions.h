// The appearance conditions of a block.
#pragma once

class cBlockData;

// 1 when the block's appearance conditions hold (with its mode and latch).  Until the
// activity pass of the stage brings the condition tests, every block's conditions
// hold.
int CheckBlockConditions(cBlockData& block);
