// projcheck DIR: checks the project folder DIR and prints one line per problem.
// Exit status 0 when it finds none, 1 when it finds any, 2 when DIR cannot be used.
#include <unistd.h>

#include <cstdio>

#include "box_filter.h"
#include "check.h"
#include "foundation/globals.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: projcheck DIR\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "projcheck: cannot open the folder %s\n", argv[1]);
    return 2;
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
