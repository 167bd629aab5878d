// The headless runner takes the player's own path on changed copies of the sample, and
// ends where the player ends: the frame limit ends a run that waits on a message, the
// run without a stage starts at the title or System.ini's FreeStage, a box that closes
// the player closes the run, a clear shows the test play's result window, the frame-rate
// display is drawn, a stage path too long for the command line is ignored, and the
// player's own closes (the title's quit, the pause menu's leave, an error box) end the
// run on the player's last frame with the player's status.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/project/world_map.h"
#include "platform/gfx/bmp.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/headless_lines.h"
#include "tools/shot_files.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using tool_test::Quote;
using tool_test::SampleCopy;

// From the title into a new game, two steps right onto the meadow and into it.
const char kToTheMeadow[] = "0 -\n100 Z\n102 -\n200 RIGHT\n216 -\n240 RIGHT\n256 -\n300 UP\n302 -\n320 Z\n322 -\n";

// headless in game with args (words, quoted here), killed after two minutes should it
// not end by itself.
tool_test::Run Headless(const SampleCopy& game, const std::vector<std::string>& args) {
  std::string line = "timeout -s KILL 120 " + Quote(tool_test::ToolPath("headless")) + " " + Quote(game.path());
  for (const std::string& a : args) line += " " + Quote(a);
  const std::string errors = game / "headless.stderr";
  tool_test::Run run = tool_test::RunCommand(line + " 2>" + Quote(errors));
  run.errors = ReadFileBytes(errors);
  return run;
}

// The game modes of the player's digest lines, one per frame shown.
std::vector<int> PlayerModes(const SampleCopy& game, const std::string& env, const std::string& args,
                             int& status) {
  const std::string shots = game / "shots";
  fs::remove_all(shots);
  fs::create_directories(shots);
  status = tool_test::RunPlayer(game.path(),
                                "PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_SHOT_DIR=" + Quote(shots) + " " + env, args)
               .status;
  std::vector<int> modes;
  for (const std::string& line : SplitLines(ReadFileBytes(shots + "/digest.txt"))) {
    int frame = 0, mode = 0;
    if (std::sscanf(line.c_str(), "frame %d mode %d", &frame, &mode) == 2) modes.push_back(mode);
  }
  return modes;
}

void SetIniKey(const SampleCopy& game, const std::string& key, const std::string& value) {
  std::string ini = ReadFileBytes(game / "System.ini");
  const size_t at = ini.find(key + "=");
  if (at == std::string::npos) {
    ini.insert(ini.rfind("Exit"), key + "=" + value + "\n");
  } else {
    ini.replace(at, ini.find('\n', at) - at, key + "=" + value);
  }
  WriteFileBytes(game / "System.ini", ini);
}

int FrontLines(const std::string& output, int gameMode) {
  int n = 0;
  const std::string word = " game mode " + std::to_string(gameMode) + " ";
  for (const std::string& line : SplitLines(output))
    if (line.rfind("frame ", 0) == 0 && line.find(word) != std::string::npos) ++n;
  return n;
}

TEST(HeadlessPlayerPath, TheFrameLimitEndsARunThatWaitsOnAMessage) {
  SampleCopy game;
  // The castle's guide speaks and waits for a key the input never presses.
  WriteFileBytes(game / "right.input", "0 RIGHT\n");
  const tool_test::Run run =
      Headless(game, {"--stage", "data\\stgz\\c03-1.stgz", "--frames", "300", "--input", game / "right.input"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0) << run.errors;
  const size_t lines = tool_test::ParseFrameLines(run.output).size();
  EXPECT_GT(lines, 80u);
  EXPECT_LT(lines, 300u);
  int status = -1;
  EXPECT_EQ(PlayerModes(game, "PLAYER_FRAMES=300 PLAYER_INPUT=" + Quote(game / "right.input"),
                        Quote("data\\stgz\\c03-1.stgz"), status)
                .size(),
            300u);
  EXPECT_EQ(status, 0);
}

TEST(HeadlessPlayerPath, WithoutAStageItTakesThePlayersStartAndEndsWhereThePlayerEnds) {
  {
    SCOPED_TRACE("the title");
    SampleCopy game;
    const tool_test::Run run = Headless(game, {"--frames", "20"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(FrontLines(run.output, 0), 20);
  }
  {
    SCOPED_TRACE("FreeStage=c02");
    SampleCopy game;
    const tool_test::Run named = Headless(game, {"--stage", "data\\stgz\\c02-1.stgz", "--frames", "40"});
    SetIniKey(game, "FreeStage", "data\\stgz\\c02-1.stgz");
    const tool_test::Run free = Headless(game, {"--frames", "40"});
    EXPECT_EQ(free.status, 0) << free.errors;
    EXPECT_EQ(tool_test::ParseFrameLines(free.output).size(), 40u);
    EXPECT_EQ(free.output, named.output);
    int status = -1;
    const std::vector<int> modes = PlayerModes(game, "PLAYER_FRAMES=40", "", status);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), 4);
    EXPECT_EQ(status, 0);
  }
  {
    SCOPED_TRACE("a damaged world map");
    SampleCopy game;
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
      ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
      g_WorldMap.Cell(3, 2) = 77;
      ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
    }));
    WriteFileBytes(game / "meadow.input", kToTheMeadow);
    const tool_test::Run run = Headless(game, {"--frames", "400", "--input", game / "meadow.input"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(plat::SjisToUtf8("data\\WorldMap.dat が破損しています！")), std::string::npos)
        << run.errors;
    EXPECT_LT(FrontLines(run.output, 0) + FrontLines(run.output, 1), 400);
  }
}

TEST(HeadlessPlayerPath, ABoxThatClosesThePlayerEndsTheRun) {
  SampleCopy game;
  fs::remove(game / "bmp/picture/Sign.bmp");
  const tool_test::Run run = Headless(game, {"--stage", "data\\stgz\\c04-1.stgz", "--frames", "300"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find(plat::SjisToUtf8("bmp\\picture\\Sign.bmp 読み込み失敗！")), std::string::npos)
      << run.errors;
  const size_t lines = tool_test::ParseFrameLines(run.output).size();
  EXPECT_LT(lines, 300u);
  int status = -1;
  const size_t shown = PlayerModes(game, "PLAYER_FRAMES=300", Quote("data\\stgz\\c04-1.stgz"), status).size();
  EXPECT_EQ(status, 1);
  EXPECT_LT(shown, 300u);
}

// The last line of the player's digest and of the runner's output: frame F, both
// numbered by the input script's clock (no waiting loop runs in these cases); -1 for none.
int LastFrame(const std::string& lines) {
  int last = -1;
  for (const std::string& line : SplitLines(lines)) std::sscanf(line.c_str(), "frame %d", &last);
  return last;
}

// Where the player closes by itself, the runner ends on the same frame with the same
// status: the close goes to the player's main window and its procedure in both.
TEST(HeadlessPlayerPath, ThePlayersClosesEndTheRunOnThePlayersLastFrame) {
  constexpr int kLimit = 600;
  const struct {
    const char* name;
    std::function<void(const SampleCopy&)> change;
    const char* input;
    const char* stage;  // the command line's stage, or ""
    int status;
  } cases[] = {
      {"the title's quit", [](const SampleCopy&) {}, "0 -\n20 UP\n22 -\n30 Z\n32 -\n", "", 0},
      {"the pause menu's leave in a test play", [](const SampleCopy&) {},
       "0 -\n100 SPACE\n102 -\n110 UP\n112 -\n120 Z\n122 -\n", "data\\stgz\\c01-1.stgz", 0},
      {"the world map's damage box",
       [](const SampleCopy& g) {
         ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
           ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
           g_WorldMap.Cell(3, 2) = 77;
           ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
         }));
       },
       kToTheMeadow, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    c.change(game);
    WriteFileBytes(game / "close.input", c.input);
    const std::string shots = game / "shots";
    fs::create_directories(shots);
    const std::string stage = *c.stage ? Quote(c.stage) : "";
    const tool_test::Run player = tool_test::RunPlayer(
        game.path(),
        "PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_FRAMES=" + std::to_string(kLimit) + " PLAYER_SHOT_DIR=" + Quote(shots) +
            " PLAYER_INPUT=" + Quote(game / "close.input"),
        stage);
    EXPECT_EQ(player.status, c.status) << tool_test::PlayerErrors(game.path());
    std::vector<std::string> args = {"--frames", std::to_string(kLimit), "--input", game / "close.input"};
    if (*c.stage) args.insert(args.end(), {"--stage", c.stage});
    const tool_test::Run run = Headless(game, args);
    EXPECT_EQ(run.status, c.status) << run.errors;
    const int last = LastFrame(ReadFileBytes(shots + "/digest.txt"));
    EXPECT_GT(last, 0);
    EXPECT_LT(last, kLimit - 1) << "the player closed by itself";
    EXPECT_EQ(LastFrame(run.output), last);
  }
}

TEST(HeadlessPlayerPath, TheFrameRateIsShownAsSystemIniSays) {
  SampleCopy game;
  const auto corner = [&](const char* name) {
    const std::string png = game / name;
    const tool_test::Run run = Headless(game, {"--stage", "data\\stgz\\c01-1.stgz", "--frames", "40", "--shot",
                                               "39:" + png});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::vector<uint32_t> shot = tool_test::ReadShot(png);
    std::vector<uint32_t> dots;
    for (int y = 463; y < 480; ++y)
      for (int x = 495; x < 640; ++x) dots.push_back(shot.empty() ? 0 : shot[static_cast<size_t>(y) * 640 + x]);
    return dots;
  };
  const std::vector<uint32_t> off = corner("off.png");
  SetIniKey(game, "ShowFps", "1");
  EXPECT_NE(corner("on.png"), off);
  // A System.ini the player cannot read leaves the defaults, which show it.
  fs::remove(game / "System.ini");
  EXPECT_NE(corner("defaults.png"), off);
}

// After a clear, the result window (score, times, HP, SP and the ranking hint) is the
// player's test play's, dot for dot: the player's frame K + 1 is the runner's frame K.
TEST(HeadlessPlayerPath, AFreeStageClearShowsThePlayersResultWindow) {
  SampleCopy game;
  const std::string input = fs::absolute(tool_test::FixturesDir() + "/clears/c01-1.input").string();
  const tool_test::Run run = Headless(game, {"--stage", "data\\stgz\\c01-1.stgz", "--frames", "620", "--input", input,
                                             "--shot", "619:" + (game / "result.png")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string shots = game / "shots";
  fs::create_directories(shots);
  EXPECT_EQ(tool_test::RunPlayer(game.path(),
                                 "PLAYER_UNPACED=1 PLAYER_SEED=0 PLAYER_FRAMES=621 PLAYER_SHOT_FRAME=620 PLAYER_SHOT_DIR=" +
                                     Quote(shots) + " PLAYER_INPUT=" + Quote(input),
                                 Quote("data\\stgz\\c01-1.stgz"))
                .status,
            0)
      << tool_test::PlayerErrors(game.path());
  plat::gfx::DibImage shown;
  ASSERT_TRUE(
      tool_test::InGameFolder(game.path(), [&] { ASSERT_TRUE(plat::gfx::LoadBmpFile("shots\\shot_620.bmp", shown)); }));
  const std::vector<uint32_t> headless = tool_test::ReadShot(game / "result.png");
  ASSERT_EQ(headless.size(), 640u * 480u);
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      differ += (shown.ReadArgb(x, y) | 0xFF000000u) != headless[static_cast<size_t>(y) * 640 + x];
  EXPECT_EQ(differ, 0) << "dots that differ";
}

TEST(HeadlessPlayerPath, AStagePathTooLongForTheCommandLineIsIgnored) {
  SampleCopy game;
  std::string folder = "data/stgz/";
  while (folder.size() < 240) folder += "deeper_folder/";
  fs::create_directories(game / folder);
  std::string name = folder + "c01-1.stgz";
  while (name.size() < 268) name.insert(folder.size(), "x");
  fs::copy_file(game / "data/stgz/c01-1.stgz_000", game / (name + "_000"));
  std::string path = name;
  for (char& c : path)
    if (c == '/') c = '\\';
  ASSERT_EQ(path.size(), 268u);
  const tool_test::Run run = Headless(game, {"--stage", path, "--frames", "10"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FrontLines(run.output, 0), 10);
  int status = -1;
  const std::vector<int> modes = PlayerModes(game, "PLAYER_FRAMES=10", Quote(path), status);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front(), 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
