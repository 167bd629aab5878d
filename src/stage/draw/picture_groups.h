// The records of the picture groups of database rows (character pictures, swords,
// effects): a row that names a file holds perRow records, one that names none holds
// none, and an entry (perRow x row + k, rows counted from the group's first) is found
// through the group's first records (shell_globals.h).
#pragma once
#include <cstdint>
#include <vector>

#include "draw/surface/surface.h"

// The record of entry, or null for a row that holds none or outside the group;
// inRange, when given, says whether the entry's row is one of the group's.
inline DDSURFACEDATA* GroupRecord(std::vector<DDSURFACEDATA>& sds, const std::vector<int32_t>& first, int perRow,
                                  int entry, bool* inRange = nullptr) {
  const bool in = entry >= 0 && static_cast<size_t>(entry / perRow) < first.size();
  if (inRange) *inRange = in;
  if (!in) return nullptr;
  const int32_t at = first[static_cast<size_t>(entry / perRow)];
  if (at < 0 || static_cast<size_t>(at) + static_cast<size_t>(entry % perRow) >= sds.size()) return nullptr;
  return &sds[static_cast<size_t>(at) + static_cast<size_t>(entry % perRow)];
}
