// Reading a game folder's data files from the tests, with the data settings the player
// uses for them.
#pragma once
#include <unistd.h>

#include <string>

#include "data/records/game_refs.h"
#include "foundation/globals.h"

namespace tool_test {

// Runs load() inside the game folder with the data settings of the current version,
// then goes back; false when the folder cannot be entered.
template <class F>
bool InGameFolder(const std::string& game, F load) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd)) || chdir(game.c_str()) != 0) return false;
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  SetFlowRefs(&g_GameRefs);
  load();
  return chdir(cwd) == 0;
}

}  // namespace tool_test
