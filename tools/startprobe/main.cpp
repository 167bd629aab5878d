// Runs the start of the player's start-up in the current folder: the trace log is
// switched off, the main log "Report_Game.txt" is created and receives the version
// line and the machine report.  Exit code 1 when the log cannot be created.
#include "../cli_usage.h"
#include <string>

#include "foundation/log.h"
#include "foundation/machine_report.h"
#include "foundation/path.h"

int main(int argc, char** argv) {
  static const char kUsage[] =
      "usage: startprobe\n"
      "Writes the player's machine report into Report_Game.txt of the current folder.\n";
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  if (argc > 1) return tool_cli::IsOption(argv[1]) ? tool_cli::Unknown("startprobe", argv[1], kUsage) : tool_cli::Usage(kUsage);
  SetTrace(0, kTraceFileName);
  std::string path = kLogFileName;
  MakeFullPath(path);
  if (!OpenLog(path.c_str())) return 1;
  WriteLog("App : ver %s", "771");
  return ReportSystem() ? 0 : 1;
}
