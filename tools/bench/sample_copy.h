// The start of the tools that change a copy of the sample game (loop_sample,
// heavy_sample): into the game folder, with the data settings the player reads it with.
#pragma once
#include <unistd.h>

#include <cstdio>

#include "data/records/game_refs.h"
#include "foundation/globals.h"

namespace sample_copy {

// False, with the reason on stderr, when the folder cannot be entered.
inline bool EnterGame(const char* dir) {
  if (chdir(dir) != 0) {
    std::perror(dir);
    return false;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  SetFlowRefs(&g_GameRefs);
  return true;
}

}  // namespace sample_copy
