// The player in a real X window (a private Xvfb; skipped without xvfb-run): started with
// the sample's first stage file on its command line, it writes the screenshot asked for
// under the folder it is given and closes in order when asked to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;

TEST(PlayerXvfb, PlaysTheStageGivenOnTheCommandLineShotAndClose) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  tool_test::SampleCopy game;
  const std::string shots = game / "shots";
  fs::create_directory(shots);
  // The player runs until its frame 30 is written, then is asked to close (SIGTERM is
  // its orderly close, as the window's close button).
  const std::string script =
      "cd '" + game.path() + "' && env -u SDL_VIDEODRIVER -u PLAYER_HEADLESS SDL_AUDIODRIVER=dummy PLAYER_SHOT_DIR='" +
      shots + "' PLAYER_SHOT_FRAME=30 PLAYER_LOCK_DIR='" + shots + "' '" + tool_test::ToolPath("player") +
      "' 'data\\stgz\\c01-1.stgz' 2>/dev/null & pid=$!; "
      "for i in $(seq 1 3000); do [ -f '" + shots + "/shot_30.bmp' ] && break; sleep 0.01; done; "
      "kill -TERM $pid; wait $pid; echo status=$?";
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  // The window system's libraries, which SDL loads and unloads again, keep a few
  // buffers to the end that no suppression can name once they are unloaded; a
  // sanitizer build does not check for leaks in this run (the other player tests do).
  testing_support::WriteFileBytes(game / "run.sh", "export LSAN_OPTIONS=detect_leaks=0\n" + script + "\n");
  const tool_test::Run run = tool_test::RunCommand("timeout -s KILL 120 xvfb-run -a -s '-screen 0 1024x768x24' sh '" +
                                                   (game / "run.sh") + "'");
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(shots + "/shot_30.bmp"));
  const std::string log = testing_support::ReadFileBytes(game / "Report_Game.txt");
  EXPECT_EQ(log.find("の読み込みに失敗"), std::string::npos);
  EXPECT_NE(log.find("Font16 : "), std::string::npos);
}

}  // namespace
