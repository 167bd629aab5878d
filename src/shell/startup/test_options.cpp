#include <cstdlib>

#include "shell/startup/startup.h"

const cStartupTestOptions& StartupTestOptions() {
  static const cStartupTestOptions options = [] {
    cStartupTestOptions o;
    if (const char* v = std::getenv("PLAYER_FRAMES")) o.nFrames = std::atoi(v);
    if (const char* v = std::getenv("PLAYER_SHOT_DIR"); v && *v) o.pShotDir = v;
    if (const char* v = std::getenv("PLAYER_SHOT_FRAME")) o.nShotFrame = std::atoi(v);
    if (const char* v = std::getenv("PLAYER_LOCK_DIR"); v && *v) o.pLockDir = v;
    if (const char* v = std::getenv("PLAYER_INPUT"); v && *v) o.pInputScript = v;
    return o;
  }();
  return options;
}
