#include "check_paths.h"

#include "check.h"
#include "platform/fs/path.h"

bool ReportOutsidePath(cProjectCheck& check, const std::string& path, const std::string& role, bool stops) {
  if (!plat::fs::LeavesGameFolder(path)) return false;
  const std::string what =
      "leads out of the game folder: the player takes it for a missing file (named by " + role + ")";
  if (stops)
    check.Problem(path, what);
  else
    check.Warn(path, what);
  return true;
}
