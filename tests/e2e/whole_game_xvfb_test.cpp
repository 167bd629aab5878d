// The whole-game run of whole_game_test.cpp in a real X window (a private Xvfb; skipped
// without xvfb-run) with the system's sound driver: it plays to the title's quit and
// ends in order, with the same frames as without a display, the ranking-name dialogs
// answered by the scripted input alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/whole_game.h"

namespace {
using namespace e2e;

TEST(WholeGameXvfb, TheWholeRunInARealWindowEndsInOrderWithTheSameFrames) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  tool_test::SampleCopy window, headless;
  const std::string play = Fixture("whole_game.input");
  // The three ranking-name dialogs get no script of their own: the game's scripted input
  // answers them with their default button, as the headless run's are answered.
  const std::string script = "cd " + Quote(window.path()) +
                             " && env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u PLAYER_HEADLESS -u PLAYER_DIALOG_INPUT " +
                             RunEnvironment(play, window / "shots") + " " + Quote(tool_test::ToolPath("player")) +
                             " 2>/dev/null; echo status=$?";
  // The window system's libraries keep a few buffers to the end that no suppression can
  // name once they are unloaded: no leak check in this run (the headless runs have it).
  testing_support::WriteFileBytes(window / "run.sh", "export LSAN_OPTIONS=detect_leaks=0\n" + script + "\n");
  const tool_test::Run run = tool_test::RunCommand("timeout -s KILL 300 xvfb-run -a -s '-screen 0 1024x768x24' sh " +
                                                   Quote(window / "run.sh"));
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  const std::vector<std::string> log = LogLines(window.path());
  ASSERT_GE(log.size(), 2u);
  // The sample's Direct3D fonts are not cached, so the close writes no atlas counts; it
  // saved the window placement (the sample plays in a window).
  for (const std::string& line : log) EXPECT_NE(line.rfind("Font1", 0), 0u) << line;
  EXPECT_TRUE(std::filesystem::exists(window / "user_data/Window.dat"));
  EXPECT_TRUE(NoLockHeld(window / "shots"));

  ASSERT_EQ(RunHeadless(headless.path(), play, headless / "shots").status, 0);
  const int closed = ClosingFrame(play);
  const std::vector<Frame> shown = UpTo(ReadDigest(window / "shots/digest.txt"), closed);
  EXPECT_GT(shown.size(), 3500u);
  EXPECT_EQ(FirstDifference(shown, UpTo(ReadDigest(headless / "shots/digest.txt"), closed)), "same");
  EXPECT_EQ(FilesIn(window / "user_data/story"), FilesIn(headless / "user_data/story"));
}

}  // namespace
