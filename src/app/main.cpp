// The player: plays the game folder it is started in.  All arguments, joined by
// spaces, name a stage file to play at once.  PLAYER_SHOW gives the show state
// (default 1, the normal window).  -h or --help prints the usage and ends, touching
// nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/sjis.h"
#include "shell/startup/startup.h"

namespace {

const char kUsage[] =
    "usage: player [STAGE]\n"
    "Plays the game folder it is started in (data/ or default/, bmp/, System.ini and the\n"
    "rest of the project), writing its log Report_Game.txt and its files under user_data/\n"
    "there.  STAGE, a stage file as the data names it (such as 'data\\stgz\\c01-1.stgz':\n"
    "the highest numbered file of that name), is played at once, without the title; all\n"
    "the words after the command, joined by spaces, name it.\n"
    "\n"
    "Environment:\n"
    "  PLAYER_FRAMES=N        without a display: end after N frames shown (those shown\n"
    "                         while a message or dialog waits included)\n"
    "  PLAYER_HEADLESS=1      use no display even where one exists\n"
    "  PLAYER_INPUT=SCRIPT    play an input script instead of the keyboard and joysticks\n"
    "  PLAYER_SEED=S          seed every stage attempt with S\n"
    "  PLAYER_DATE='YYYY-MM-DD hh:mm:ss'  the time stamped on saves\n"
    "  PLAYER_UNPACED=1       run frames as fast as they are made\n"
    "  PLAYER_SHOT_DIR=DIR    the folder of the pictures and the digest below\n"
    "  PLAYER_SHOT_FRAME=N    write the Nth frame as DIR/shot_N.bmp\n"
    "  PLAYER_SHOWN_SHOTS=N,M write the frames shown N, M, ... as DIR/shown_N.bmp\n"
    "  PLAYER_DIGEST=1        write a hash of every frame shown to DIR/digest.txt\n"
    "  PLAYER_LOCK_DIR=DIR    the folder of the one-player lock (this user's alone, mode 0700)\n"
    "  PLAYER_MSGBOX_ANSWER=ok|cancel|yes|no  the answer of a message box that offers it\n"
    "  PLAYER_DIALOG_INPUT=SCRIPTS  the dialogs' scripted answers, one script per dialog\n"
    "                         separated by |\n";

bool IsHelp(const char* arg) { return !std::strcmp(arg, "-h") || !std::strcmp(arg, "--help"); }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (IsHelp(argv[i])) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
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
