// The command-line conventions every tool keeps: -h or --help prints the usage on
// stdout and ends with status 0; an unknown option is named on stderr, with the usage,
// and ends with status 2.  Exit statuses: 0 fine, 1 problems found or failed, 2 usage.
#pragma once
#include <cstdio>
#include <cstring>

namespace tool_cli {

inline bool IsHelp(const char* arg) { return !std::strcmp(arg, "-h") || !std::strcmp(arg, "--help"); }

// True when the word looks like an option (a dash and something after it).
inline bool IsOption(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

inline int Help(const char* usage) {
  std::fputs(usage, stdout);
  return 0;
}

inline int Unknown(const char* tool, const char* arg, const char* usage) {
  std::fprintf(stderr, "%s: unknown option %s\n%s", tool, arg, usage);
  return 2;
}

inline int Usage(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

// Scans the arguments for -h/--help before anything else is read: the status to end
// with (0), or -1 when none asks for help.
inline int HelpAsked(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (IsHelp(argv[i])) return Help(usage);
  }
  return -1;
}

}  // namespace tool_cli
