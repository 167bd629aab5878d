// projcheck DIR: checks the project folder DIR and prints one line per problem.
// Exit status 0 when it finds none, 1 when it finds any or DIR cannot be opened, 2 for
// a wrong command line.
#include "../cli_usage.h"
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "box_filter.h"
#include "check.h"
#include "foundation/globals.h"

namespace {
const char kUsage[] =
    "usage: projcheck DIR\n"
    "Checks the game folder DIR the way the player meets it and prints one line per\n"
    "problem: \"stops: \" where the player stops or refuses, \"warns: \" where it plays on\n"
    "without something (a sound, a picture) or shows a box and goes on, then the file and\n"
    "what is wrong.  Exit status: 0 no problem, 1 problems found or DIR cannot be opened,\n"
    "2 usage.\n";
}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  if (argc == 2 && tool_cli::IsOption(argv[1])) return tool_cli::Unknown("projcheck", argv[1], kUsage);
  if (argc != 2) return tool_cli::Usage(kUsage);
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "projcheck: the folder %s cannot be opened: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  StartBoxLineFilter();
  bool clean = false;
  {
    cProjectCheck check;
    check.Run();
    for (const std::string& line : check.Problems()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    clean = check.Problems().empty();
  }
  StopBoxLineFilter();
  return clean ? 0 : 1;
}
