// The player: plays the game folder it is started in.  All arguments, joined by
// spaces, name a stage file to play at once.  PLAYER_SHOW gives the show state, 1 to 10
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
    "  PLAYER_FRAMES=N        end after N frames shown, 0 to 2147483647 (those shown while\n"
    "                         a message or dialog waits included); without a display 600\n"
    "                         when not given\n"
    "  PLAYER_HEADLESS=1      use no display even where one exists\n"
    "  PLAYER_SHOW=N          the window's show state, 1 to 10 (1, normal, by default)\n"
    "  PLAYER_INPUT=SCRIPT    play an input script (a regular file) instead of the\n"
    "                         keyboard and joysticks\n"
    "  PLAYER_SEED=S          seed every stage attempt with S\n"
    "  PLAYER_DATE='YYYY-MM-DD hh:mm:ss'  the time stamped on saves\n"
    "  PLAYER_UNPACED=1       run frames as fast as they are made\n"
    "  PLAYER_SHOT_DIR=DIR    the folder of the pictures and the digest below\n"
    "  PLAYER_SHOT_FRAME=N    write the Nth frame as DIR/shot_N.bmp\n"
    "  PLAYER_SHOWN_SHOTS=N,M write the frames shown N, M, ... as DIR/shown_N.bmp\n"
    "  PLAYER_DIGEST=1        write a hash of every frame shown to DIR/digest.txt\n"
    "  PLAYER_GROUP_HITS=walk|grid  group hits by walking every list whole, or through\n"
    "                         every list's grid (by the lists' lengths when not given)\n"
    "  PLAYER_LOCK_DIR=DIR    the folder of the one-player lock (this user's alone, mode 0700)\n"
    "  PLAYER_MSGBOX_ANSWER=ok|cancel|yes|no  the answer of a message box that offers it\n"
    "  PLAYER_DIALOG_INPUT=SCRIPTS  the dialogs' scripted answers, one script per dialog\n"
    "                         separated by |\n"
    "A PLAYER_FRAMES, PLAYER_SHOW, PLAYER_INPUT or PLAYER_GROUP_HITS value it cannot take\n"
    "stops the player at start (status 1).\n";

// The show states a window can start in: 1 normal, 2 minimised, 3 maximised, 4 shown
// without activation, 5 shown (started from the editing tool), 6 minimised, 7 minimised
// without activation, 8 shown as it is, 9 restored, 10 the default.
constexpr int kFirstShowState = 1;
constexpr int kLastShowState = 10;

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
  if (const char* v = std::getenv("PLAYER_SHOW"); v && !ParseEnvNumber(v, kFirstShowState, kLastShowState, show)) {
    std::fprintf(stderr, "player: PLAYER_SHOW '%s' is not a show state from %d to %d; not started\n", v,
                 kFirstShowState, kLastShowState);
    return 1;
  }
  return WinMain(nullptr, nullptr, sjis.c_str(), show);
}
