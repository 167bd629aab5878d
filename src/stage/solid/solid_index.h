// A spatial index of the block characters by cells of kIndexCell dots, so that a solid
// test visits the block characters near the box it asks about rather than all of them.
// A character that takes part in play (active, not removed) is filed under every cell
// its box covers; one that covers more than kMaxCellsFiled cells (or whose box is not a
// finite one) is kept in a list that every query takes; one that takes no part is not
// filed, as no solid test counts it.  A character's box and flags are read again, when
// it has been told of a change (NoteChanged), before the next query; entries of old
// places are dropped as queries come across them, and the whole index is filed again
// when they outnumber the live ones.
//
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/object/stage_obj.h"

class cCharaBase;

namespace solid {

constexpr double kIndexCell = 64;
constexpr int kMaxCellsFiled = 16;
constexpr int kMaxCellsAsked = 64;
// Below this many block characters the list is walked.
constexpr size_t kIndexFrom = 48;

namespace index {

// c joins with rank (ranks grow along the list).
void Add(cCharaBase& c, uint64_t rank);
void Remove(cCharaBase& c);
void Clear();
size_t Size();
// The count from which queries use the index (kIndexFrom; SIZE_MAX: never), for the
// benchmarks that set the index beside the walk of the whole list.
void SetIndexFrom(size_t count);
// The first character (in rank order) with key, or null.
cCharaBase* FirstWithKey(int key);
// The characters on box in rank order into out (emptied first); false: walk the list.
bool Near(const cDRect& box, std::vector<cCharaBase*>& out);
// Whether test(context, c) holds for some character c on box, asked in no set order
// (maybe more than once) and no further once it held, into bFound; false: walk the list.
bool AnyOn(const cDRect& box, bool (*test)(void*, cCharaBase&), void* context, bool& bFound);

}  // namespace index
}  // namespace solid
