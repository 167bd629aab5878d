// Helpers of the whole-game runs: the real player on a copy of the sample with a
// recorded input, its digest of every frame shown (shell/startup/test_hooks.h), and
// what the run left in the game folder.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/headless_lines.h"
#include "tools/tool_run.h"

namespace e2e {
namespace fs = std::filesystem;

using tool_test::Quote;

inline std::string Fixture(const std::string& name) { return tool_test::FixturesDir() + "/e2e/" + name; }

// The environment of a run that repeats exactly: the script, a fixed seed and date, no
// pacing, the digest and the instance lock under shots (made private here).
inline std::string RunEnvironment(const std::string& input, const std::string& shots) {
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  return "PLAYER_INPUT=" + Quote(input) + " PLAYER_SHOT_DIR=" + Quote(shots) + " PLAYER_LOCK_DIR=" + Quote(shots) +
         " PLAYER_DIGEST=1 PLAYER_SEED=7 PLAYER_DATE='2026-12-16 04:00:00' PLAYER_UNPACED=1";
}

// The player run without a display in game with the input script; its digest is
// shots/digest.txt.  The scripts end the game themselves, well within the frame count
// given here; a safety timeout ends a player that would not end by itself.
inline tool_test::Run RunHeadless(const std::string& game, const std::string& input, const std::string& shots,
                                  const std::string& env = "") {
  return tool_test::RunCommand("cd " + Quote(game) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                               "SDL_AUDIODRIVER=dummy PLAYER_FRAMES=10000 " + RunEnvironment(input, shots) + " " + env +
                               " timeout -s KILL 300 " + Quote(tool_test::ToolPath("player")) + " 2>/dev/null");
}

struct Frame {
  int frame = 0;
  int mode = -1;
  int state = -1;
  bool wait = false;  // a frame of a waiting loop
  std::string screen;
};

// Where two digests part: "same" or the first frame that differs, for a failure message.
inline std::string FirstDifference(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const Frame &x = a[i], &y = b[i];
    if (x.frame != y.frame || x.mode != y.mode || x.state != y.state || x.wait != y.wait || x.screen != y.screen)
      return "line " + std::to_string(i + 1) + ": frame " + std::to_string(x.frame) + " mode " +
             std::to_string(x.mode) + " state " + std::to_string(x.state) + " screen " + x.screen + " against frame " +
             std::to_string(y.frame) + " mode " + std::to_string(y.mode) + " state " + std::to_string(y.state) +
             " screen " + y.screen;
  }
  if (a.size() != b.size()) return std::to_string(a.size()) + " lines against " + std::to_string(b.size());
  return "same";
}

inline std::vector<Frame> ReadDigest(const std::string& path) {
  std::vector<Frame> frames;
  std::istringstream in(testing_support::ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Frame f;
    std::string word;
    while (words >> word) {
      if (word == "frame") words >> f.frame;
      else if (word == "mode") words >> f.mode;
      else if (word == "state") words >> f.state;
      else if (word == "wait") f.wait = true;
      else if (word == "screen") words >> f.screen;
    }
    frames.push_back(f);
  }
  return frames;
}

// The frame of the script's last key press, the one that asks for the close: that frame
// is always shown, while how many frames follow it before the player has closed depends
// on the machine's timing (a release step after it may or may not be reached).
inline int ClosingFrame(const std::string& script) {
  int last = -1;
  std::istringstream in(testing_support::ReadFileBytes(script));
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    int frame;
    std::string keys;
    if (words >> frame >> keys && keys != "-") last = frame;
  }
  return last;
}

// The frames up to and including frame last.
inline std::vector<Frame> UpTo(std::vector<Frame> frames, int last) {
  while (!frames.empty() && frames.back().frame > last) frames.pop_back();
  return frames;
}

inline bool operator==(const Frame& a, const Frame& b) {
  return a.frame == b.frame && a.mode == b.mode && a.state == b.state && a.wait == b.wait && a.screen == b.screen;
}

// The game modes in the order the run went through them (a mode once per visit).
inline std::vector<int> ModeVisits(const std::vector<Frame>& frames) {
  std::vector<int> modes;
  for (const Frame& f : frames)
    if (modes.empty() || modes.back() != f.mode) modes.push_back(f.mode);
  return modes;
}

// The number of times stage play entered the state (from another state).
inline int StageStateEntries(const std::vector<Frame>& frames, int state) {
  int n = 0;
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].mode == 4 && frames[i].state == state &&
        (i == 0 || frames[i - 1].mode != 4 || frames[i - 1].state != state))
      ++n;
  return n;
}

using tool_test::LogLines;

// The files of a folder of the game (relative names, sorted).
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// True when no process holds a lock on the instance lock files under folder.
inline bool NoLockHeld(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) {
    if (name.size() < 5 || name.substr(name.size() - 5) != ".lock") continue;
    const int fd = open((folder + "/" + name).c_str(), O_RDWR);
    if (fd < 0) continue;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    if (held) return false;
  }
  return true;
}

}  // namespace e2e
