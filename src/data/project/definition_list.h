// Reading long lists of block, character and item definitions (the palettes, and the
// placed objects of a stage), so that a list's memory follows the bytes its file holds.
#pragma once
#include <cstdint>

#include "data/records/block_data.h"
#include "data/records/chara_data.h"
#include "data/records/item_data.h"
#include "foundation/datafile.h"
#include "foundation/safe_container.h"

// The fewest bytes a whole definition takes in a file: the field and string counts,
// the position (two u16), then the counts of its lists (inherit flags and conditions;
// a character adds its carried item and flows, an item its commands).
template <class T>
constexpr uint64_t kDefinitionBytes = 0;
template <>
inline constexpr uint64_t kDefinitionBytes<cBlockData> = 8 + 4 + 8;
template <>
inline constexpr uint64_t kDefinitionBytes<cCharaData> = 8 + 4 + 4 + 12;
template <>
inline constexpr uint64_t kDefinitionBytes<cItemData> = 8 + 4 + 12;

// The list made `count` new definitions before any is read, so that an entry naming a
// later entry of the same list finds it (and inherits its defaults).  The copies of a
// new definition hold no registration.
template <class T>
void FillWithDefaults(cSafeVector<T>& list, size_t count) {
  const T fresh;
  list.clear();
  list.assign(count, fresh);
}

// Reads a u32 count, then that many definitions into a list first filled with that many
// new definitions: a count whose smallest whole bodies the rest of the file cannot hold
// ends the file and leaves the list as it was, and each element keeps only its members
// once read.
template <class T>
void LoadDefinitionList(cDataFile* file, cSafeVector<T>& list) {
  static_assert(kDefinitionBytes<T> > 0);
  cListReader in(file, kDefinitionBytes<T>);
  if (!in.Ok()) return;
  FillWithDefaults(list, in.Count());
  for (size_t i = 0; in.Next(); ++i) {
    list[i].Load(file);
    list[i].ReleaseRegistration();
  }
}
