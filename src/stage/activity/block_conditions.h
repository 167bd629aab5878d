// The appearance conditions of a block.
#pragma once

class cBlockData;

// 1 when the block's appearance conditions hold for the first hero: an empty list
// holds, a latched block whose conditions held once holds, otherwise the list is
// evaluated with the block's combine mode and, when it holds, the block remembers it.
int CheckBlockConditions(cBlockData& block);
