/*
 * Tests a path for leaving the game folder, first by the path itself and then through links, and
 * files at most one report, whose weight the caller chooses with stops.
 */
#include "check_paths.h"

#include "check.h"
#include "platform/fs/path.h"

bool ReportOutsidePath(cProjectCheck& check, const std::string& path, const std::string& role, bool stops) {
  std::string what;
  if (plat::fs::LeavesGameFolder(path))
    what = "leads out of the game folder: the player takes it for a missing file (named by " + role + ")";
  else if (plat::fs::LinksOutOfGameFolder(path))
    what = "is a link out of the game folder: the player takes it for a missing file (named by " + role + ")";
  else
    return false;
  if (stops)
    check.Problem(path, what);
  else
    check.Warn(path, what);
  return true;
}
