// A palette picture that cannot be read ends the player's start-up with the text of the
// step that failed, with either back end.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {

using tool_test::SampleCopy;

TEST(PlayerPalette, AnUnreadablePaletteEndsStartUpWithTheFailedStep) {
  const struct {
    const char* d3d;
    const char* line;  // code page 932
  } cases[] = {{"1", "DDLoadPaletteFromFile失敗"}, {"0", "DDLoadPaletteFromFile失敗"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Direct3D=") + c.d3d);
    SampleCopy game;
    const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
    ASSERT_EQ(ini.rfind("Direct3D=1\n", 0), 0u);
    testing_support::WriteFileBytes(game / "System.ini", std::string("Direct3D=") + c.d3d + ini.substr(10));
    testing_support::WriteFileBytes(game / "bmp/plt/Palette.bmp", "BM");
    const tool_test::Run run = tool_test::RunCommand(
        "cd '" + game.path() + "' && mkdir -p .lock && chmod 700 .lock && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
        "SDL_AUDIODRIVER=dummy PLAYER_LOCK_DIR=\"$PWD/.lock\" timeout -s KILL 300 '" + tool_test::ToolPath("player") +
        "' 2>/dev/null");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);  // the player did not start
    const std::string log = testing_support::ReadFileBytes(game / "Report_Game.txt");
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
  }
}

}  // namespace
