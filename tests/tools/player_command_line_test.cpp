// The player's command line and its frame limit: -h and --help print the usage on
// stdout and end with status 0 touching nothing (bench_report answers them the same
// way); PLAYER_FRAMES counts every frame shown, so a message waiting for a key the
// script never presses ends the run too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;

// A program of the build's tools folder.
std::string Program(const std::string& folder, const std::string& name) {
  return (fs::path(tool_test::ToolPath(folder)).parent_path() / name).string();
}

TEST(PlayerCommandLine, HelpPrintsTheUsageAndTouchesNothing) {
  const struct {
    std::string program;
    const char* usage;  // how the usage begins
    const char* mentions;  // a word the usage holds
  } programs[] = {
      {Program("player", "player"), "usage: player [STAGE]", "PLAYER_FRAMES"},
      {Program("bench", "bench_report"), "usage: bench_report", "--runs"},
  };
  for (const auto& p : programs) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(p.program + " " + help);
      const testing_support::ScopedTempDir dir;
      const tool_test::Run run = tool_test::RunCommand(
          "cd " + Quote(dir.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
          "PLAYER_LOCK_DIR=" + Quote(dir.path()) + " timeout -s KILL 60 " + Quote(p.program) + " " + help +
          " 2>/dev/null");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.rfind(p.usage, 0), 0u) << run.output;
      EXPECT_NE(run.output.find(p.mentions), std::string::npos) << run.output;
      EXPECT_TRUE(fs::is_empty(dir.path())) << "no log, no lock, no folder";
    }
  }
}

// The castle's guide speaks when the hero, walking right, meets him, and his word waits
// for button 1, which this script never presses: the run ends after PLAYER_FRAMES frames
// shown all the same, most of them shown while the word waits.
TEST(PlayerCommandLine, TheFrameLimitEndsARunWhileAMessageWaits) {
  tool_test::SampleCopy game;
  const std::string shots = game / "shots";
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  testing_support::WriteFileBytes(game / "right.input", "0 RIGHT\n");
  constexpr int kFrames = 400;
  const tool_test::Run run = tool_test::RunCommand(
      "cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
      "PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_INPUT=right.input PLAYER_FRAMES=" + std::to_string(kFrames) +
      " PLAYER_LOCK_DIR=" + Quote(shots) + " PLAYER_SHOT_DIR=" + Quote(shots) + " timeout -s KILL 300 " +
      Quote(tool_test::ToolPath("player")) + " 'data\\stgz\\c03-1.stgz' >/dev/null 2>&1; echo status=$?");
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  const std::string digest = testing_support::ReadFileBytes(shots + "/digest.txt");
  int shown = 0, waits = 0;
  for (size_t at = 0; (at = digest.find("frame ", at)) != std::string::npos; ++at) {
    ++shown;
    const size_t end = digest.find('\n', at);
    waits += digest.substr(at, end - at).find(" wait ") != std::string::npos;
  }
  EXPECT_GE(shown, kFrames);
  // The frames shown while the close is served are few.
  EXPECT_LT(shown, kFrames + 100);
  EXPECT_GT(waits, kFrames / 4) << "the guide's word did not wait";
}

}  // namespace
