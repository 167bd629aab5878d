/*
 * Turns the PLAYER_ environment variables into one options record, built on the first call of
 * StartupTestOptions and returned unchanged by later calls. A bad frame count or group-hits value
 * leaves a message in the record's error text for the caller to act on.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/msgbox.h"
#include "shell/startup/startup.h"

namespace {
// True for a value that switches an option on ("1", "yes", anything but "" and "0").
bool On(const char* v) { return v && *v && std::strcmp(v, "0") != 0; }
}  // namespace

// Testing against hi after each digit stops long input before n can overflow: with hi 600, "6000"
// fails at its fourth digit. On failure out keeps its old value.
bool ParseEnvNumber(const char* text, int lo, int hi, int& out) {
  if (!text || !*text) return false;
  long long n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + (*p - '0');
    if (n > hi) return false;
  }
  if (n < lo) return false;
  out = static_cast<int>(n);
  return true;
}

const cStartupTestOptions& StartupTestOptions() {
  // The record stores getenv's pointers, not copies of the text, so these variables must not be
  // changed while the options are in use.
  static const cStartupTestOptions options = [] {
    cStartupTestOptions o;
    if (const char* v = std::getenv("PLAYER_FRAMES")) {
      // An empty PLAYER_FRAMES counts as set and ends in the error, even without a display.
      if (!ParseEnvNumber(v, 0, INT32_MAX, o.nFrames))
        o.error = std::string("PLAYER_FRAMES '") + v + "' is not a number of frames from 0 to 2147483647";
    } else if (plat::IsHeadless()) {
      o.nFrames = kHeadlessFrames;
    }
    if (const char* v = std::getenv("PLAYER_SHOT_DIR"); v && *v) o.pShotDir = v;
    if (const char* v = std::getenv("PLAYER_SHOT_FRAME")) o.nShotFrame = std::atoi(v);
    if (const char* v = std::getenv("PLAYER_LOCK_DIR"); v && *v) o.pLockDir = v;
    if (const char* v = std::getenv("PLAYER_INPUT"); v && *v) o.pInputScript = v;
    if (const char* v = std::getenv("PLAYER_SEED"); v && *v) {
      char* end = nullptr;
      // Base 0 takes the prefix into account: "0x10" gives 16 and "010" gives 8.
      const unsigned long long seed = std::strtoull(v, &end, 0);
      if (end && !*end && seed <= 0xFFFFFFFFull) {
        o.bSeed = true;
        o.nSeed = static_cast<uint32_t>(seed);
      }
    }
    if (const char* v = std::getenv("PLAYER_DATE"); v && *v) o.pDate = v;
    o.bUnpaced = On(std::getenv("PLAYER_UNPACED"));
    o.bDigest = On(std::getenv("PLAYER_DIGEST"));
    if (const char* v = std::getenv("PLAYER_GROUP_HITS")) {
      if (std::strcmp(v, "walk") == 0)
        o.nGroupHits = 1;
      else if (std::strcmp(v, "grid") == 0)
        o.nGroupHits = 2;
      else
        o.error = std::string("PLAYER_GROUP_HITS '") + v + "' is neither walk nor grid";
    }
    if (const char* v = std::getenv("PLAYER_SHOWN_SHOTS")) {
      // Numbers apart by commas; anything that is not one ends the list.
      for (const char* at = v; *at;) {
        char* end = nullptr;
        const long n = std::strtol(at, &end, 10);
        if (end == at || n < 0 || n > INT32_MAX) break;
        o.shownShots.push_back(static_cast<int>(n));
        at = *end == ',' ? end + 1 : end;
        if (*end != ',') break;
      }
    }
    return o;
  }();
  return options;
}
