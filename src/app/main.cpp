// The player: plays the game folder it is started in.  All arguments, joined by
// spaces, name a stage file to play at once.  PLAYER_SHOW gives the show state
// (default 1, the normal window).
#include <cstdlib>
#include <string>

#include "platform/text/sjis.h"
#include "shell/startup/startup.h"

int main(int argc, char** argv) {
  std::string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    cmdLine += argv[i];
  }
  const std::string sjis = plat::Utf8ToSjis(cmdLine);
  int show = 1;
  if (const char* v = std::getenv("PLAYER_SHOW"); v && *v) show = std::atoi(v);
  return WinMain(nullptr, nullptr, sjis.c_str(), show);
}
