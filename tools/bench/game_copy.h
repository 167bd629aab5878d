// What the tools that change a copy of the sample share (item_tree_sample, heavy_sample):
// the copy's folder entered and the data globals set as the player sets them before it
// reads a stage.
#pragma once
#include <unistd.h>

#include <cstdio>

#include "data/records/game_refs.h"
#include "foundation/globals.h"

// False (the reason on stderr) when the folder cannot be entered.
inline bool EnterGameCopy(const char* dir) {
  if (chdir(dir) != 0) {
    std::perror(dir);
    return false;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  SetFlowRefs(&g_GameRefs);
  return true;
}
