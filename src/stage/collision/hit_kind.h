// The one question every collision asks of a block: how does it hit an object of a
// given block kind?
#pragma once
#include <cstdint>

class cBlockData;

// 0 when the block's appearance conditions do not hold or the block kind passes it
// (equals its pass kind), else its hit kind: 1 solid, 2 kills a player-operated object
// (solid for computer-operated ones).  Hit kinds other than 1 and 2 count as 0, so
// that no test ranks an unknown kind above a real one.
int8_t GetHitKind(cBlockData& block, int blockKind);
