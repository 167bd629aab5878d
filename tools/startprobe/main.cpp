// Runs the start of the player's start-up in the current folder: the trace log is
// switched off, the main log "Report_Game.txt" is created and receives the version
// line and the machine report.  Exit code 1 when the log cannot be created.
#include <string>

#include "foundation/log.h"
#include "foundation/machine_report.h"
#include "foundation/path.h"

int main() {
  SetTrace(0, kTraceFileName);
  std::string path = kLogFileName;
  MakeFullPath(path);
  if (!OpenLog(path.c_str())) return 1;
  WriteLog("App : ver %s", "771");
  return ReportSystem() ? 0 : 1;
}
