// A block character's place in the spatial index of block characters (solid_index.h):
// the index's slot number and the character's rank in the block-character list, and
// the mark every stage object has of being in the index (one byte: items have it too).
// A copy of an object takes none of them: it is not the indexed character.
#pragma once
#include <cstdint>

class cStageObj;

namespace solid {

class cIndexSlot {
 public:
  cIndexSlot() = default;
  cIndexSlot(const cIndexSlot&) {}
  cIndexSlot& operator=(const cIndexSlot&) { return *this; }

  int nSlot = -1;        // -1: not in the index
  uint64_t nRank = 0;    // grows along the block-character list
};

class cIndexedMark {
 public:
  cIndexedMark() = default;
  cIndexedMark(const cIndexedMark&) {}
  cIndexedMark& operator=(const cIndexedMark&) { return *this; }

  int8_t bIndexed = 0;
};

// obj's box, or whether it takes part in play (its active and removed flags), has
// changed: ClampX and ClampY, which end every move, the activity pass and the removals
// call it for an object whose mark says it is in the index (a block character).
void NoteChanged(const cStageObj& obj);

}  // namespace solid
