// The real player's exit status on changed copies of the sample: every end that follows
// an error box that closes the player fails (status 1, with a line on stderr); a normal
// end (the frame limit) succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/project/stage_data.h"
#include "data/project/world_map.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;
using tool_test::SampleCopy;

// From the title into a new game, two steps right onto the meadow and into it.
const char kToTheMeadow[] = "0 -\n100 Z\n102 -\n200 RIGHT\n216 -\n240 RIGHT\n256 -\n300 UP\n302 -\n320 Z\n322 -\n";

// The stage the map's first stage link names, as a file.
std::string FirstMapStageFile(const std::string& game) {
  std::string name;
  EXPECT_TRUE(tool_test::InGameFolder(game, [&] {
    ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
    for (cWorldEvent& e : g_WorldMap.m_Events)
      for (cWorldStageLink& l : e.m_Links)
        if (name.empty() && l.m_nKind == kWorldLinkStage) name = l.m_strStage;
  }));
  std::string file = name + "_000";
  for (char& c : file)
    if (c == '\\') c = '/';
  return file;
}

struct Case {
  const char* name;
  std::function<void(const SampleCopy&)> change;
  const char* args;   // the player's command line
  bool toTheMeadow;   // play kToTheMeadow
  int status;
  const char* words;  // on stderr (code page 932 here), or null
};

TEST(PlayerExitStatus, AnEndAfterABoxThatClosesThePlayerFails) {
  const Case cases[] = {
      {"unchanged", [](const SampleCopy&) {}, "", true, 0, nullptr},
      {"a missing title picture", [](const SampleCopy& g) { fs::remove(g / "bmp/Title.bmp"); }, "", false, 1,
       "bmp\\Title.bmp の読み込みに失敗！"},
      {"a stage of width 0",
       [](const SampleCopy& g) {
         tool_test::ChangeStage(g.path(), "data\\stgz\\c01-1.stgz_000", [](cStageData& s) { s.m_nWidth = 0; });
       },
       "data\\stgz\\c01-1.stgz", false, 1, "メモリ不足により、ステージの初期設定に失敗しました！"},
      {"a world map cell of kind 77",
       [](const SampleCopy& g) {
         ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
           ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
           g_WorldMap.Cell(3, 2) = 77;
           ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
         }));
       },
       "", true, 1, "data\\WorldMap.dat が破損しています！"},
      {"a damaged stage entered from the map",
       [](const SampleCopy& g) {
         const fs::path stage = g / FirstMapStageFile(g.path());
         fs::resize_file(stage, fs::file_size(stage) / 2);
       },
       "", true, 1, "が破損しています！"},
      {"a picture command's missing file", [](const SampleCopy& g) { fs::remove(g / "bmp/picture/Sign.bmp"); },
       "data\\stgz\\c04-1.stgz", false, 1, "bmp\\picture\\Sign.bmp 読み込み失敗！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    c.change(game);
    testing_support::WriteFileBytes(game / "meadow.input", kToTheMeadow);
    std::string env = "PLAYER_UNPACED=1 PLAYER_FRAMES=420";
    if (c.toTheMeadow) env += " PLAYER_INPUT=" + Quote(game / "meadow.input");
    const tool_test::Run run =
        tool_test::RunPlayer(game.path(), env, *c.args ? Quote(plat::SjisToUtf8(c.args)) : std::string());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status);
    const std::string errors = tool_test::PlayerErrors(game.path());
    if (c.words) {
      EXPECT_NE(errors.find(plat::SjisToUtf8(c.words)), std::string::npos) << errors;
      EXPECT_NE(errors.find("player: ended after an error"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("player: ended"), std::string::npos) << errors;
    }
  }
}

// Given a display it cannot reach, SDL falls back to a driver whose windows nobody sees:
// the player would play on unseen, and its first box would wait for ever.
TEST(PlayerExitStatus, ADisplayThatCannotBeReachedEndsTheStartWithItsReason) {
  SampleCopy game;
  const tool_test::Run run = tool_test::RunPlayer(
      game.path(), "PLAYER_HEADLESS=0 SDL_VIDEODRIVER= WAYLAND_DISPLAY= DISPLAY=:7717 PLAYER_FRAMES=60",
      "", 120);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  const std::string errors = tool_test::PlayerErrors(game.path());
  EXPECT_NE(errors.find("player: the window cannot be shown: no display can be reached"), std::string::npos) << errors;
}

}  // namespace
