// The player run on copies of the sample whose files load but hold values that name
// nothing, or sizes that their lists do not back: each copy either plays on or stops
// with a box naming the damaged file, exits normally, and never ends on a bad index
// alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "platform/text/sjis.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;
using tool_test::SampleCopy;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct Outcome {
  tool_test::Run run;
  std::vector<std::string> boxes;  // the texts of the message boxes shown, in order (UTF-8)
  std::vector<std::string> badIndices;  // the "err V" lines of the main log
  int lastFrame = -1;              // the last frame the digest holds (waiting frames count)
};

// The player in game with an input script, for at most `frames` frames.
Outcome RunPlayer(const SampleCopy& game, const std::string& input, int frames, const std::string& env = "",
                  const std::string& args = "") {
  const std::string run = game / ".run";
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  testing_support::WriteFileBytes(run + "/play.input", input);
  Outcome out;
  out.run = tool_test::RunCommand("cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                                  "SDL_AUDIODRIVER=dummy PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_LOCK_DIR=" +
                                  Quote(run) + " PLAYER_SHOT_DIR=" + Quote(run) + " PLAYER_INPUT=" +
                                  Quote(run + "/play.input") + " PLAYER_FRAMES=" + std::to_string(frames) + " " + env +
                                  " timeout -s KILL 120 " + Quote(tool_test::ToolPath("player")) + " " + args + " 2>&1 >/dev/null");
  const std::string prefix = "[message box] ";
  for (size_t at = out.run.output.find(prefix); at != std::string::npos; at = out.run.output.find(prefix, at + 1)) {
    const size_t start = out.run.output.find(": ", at) + 2;
    const size_t end = out.run.output.find(" -> ", start);
    out.boxes.push_back(out.run.output.substr(start, end - start));
  }
  for (const std::string& line : tool_test::LogLines(game.path()))
    if (line.find("err V[") != std::string::npos) out.badIndices.push_back(line);
  const std::string digest = testing_support::ReadFileBytes(run + "/digest.txt");
  for (size_t at = digest.find("frame "); at != std::string::npos; at = digest.find("\nframe ", at + 1))
    out.lastFrame = std::atoi(digest.c_str() + digest.find("frame ", at) + 6);
  return out;
}

// The title's first entry (a new game), the world map from about frame 150 on.
const char* const kNewGame = "0 -\n100 Z\n102 -\n";
// The title's replay entry, whose chooser the test answers.
const char* const kReplayEntry = "0 -\n100 DOWN\n102 -\n110 DOWN\n112 -\n120 DOWN\n122 -\n130 DOWN\n132 -\n140 Z\n142 -\n";
// The title's second entry (continue), then slot 1.
const char* const kContinue = "0 -\n100 DOWN\n102 -\n120 Z\n122 -\n140 Z\n142 -\n";

void ChangeWorldMap(const SampleCopy& game, const std::function<void(cWorldMapData&)>& change) {
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
    cWorldMapData map;
    ASSERT_TRUE(map.LoadFile("data\\WorldMap.dat"));
    change(map);
    ASSERT_TRUE(map.SaveFile("data\\WorldMap.dat"));
  }));
}

TEST(DamagedValues, AWorldMapWhoseSizeTheGridDoesNotBackIsRefusedOnEntry) {
  const struct {
    const char* name;
    std::function<void(cWorldMapData&)> change;
    const char* detail;
  } cases[] = {
      {"size 2^31 - 1", [](cWorldMapData& m) { m.m_nWidth = m.m_nHeight = INT32_MAX; },
       "行の間隔 32 (シフト 5) が幅 2147483647 に合いません"},
      {"pitch 0", [](cWorldMapData& m) { m.m_nPitch = 0; }, nullptr},
      {"shift 40", [](cWorldMapData& m) { m.m_nPitchShift = 40; }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    ChangeWorldMap(game, c.change);
    const Outcome out = RunPlayer(game, kNewGame, 400);
    EXPECT_EQ(out.run.signal, 0) << out.run.output;
    // The box closes the player: a failed end.
    EXPECT_EQ(out.run.status, 1) << out.run.output;
    EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
    ASSERT_EQ(out.boxes.size(), 1u) << out.run.output;
    const std::string head = U8(u8"data\\WorldMap.dat が破損しています！\n");
    EXPECT_EQ(out.boxes[0].substr(0, head.size()), head);
    if (c.detail) EXPECT_EQ(out.boxes[0], head + plat::SjisToUtf8(c.detail));
    // The close asked for on entry ends the run well before its last frame.
    EXPECT_LT(out.lastFrame, 399);
  }
}

// Sizes and steps at the ends of int, each in the file that holds it: the world map is
// refused on entry as any other size its grid does not back; the others play on.
TEST(DamagedValues, ValuesAtTheEndsOfIntPlayOnOrAreRefused) {
  const auto stage = [](std::function<void(cStageData&)> change) {
    return [change](const SampleCopy& game) { tool_test::ChangeStage(game.path(), "data\\stgz\\c01-1.stgz_000", change); };
  };
  const auto system = [](int32_t step) {
    return [step](const SampleCopy& game) {
      ASSERT_TRUE(tool_test::InGameFolder(game.path(), [step] {
        cSystemData s;
        ASSERT_TRUE(s.LoadFile("data\\System.dat"));
        s.m_nColorCycleStep = step;
        ASSERT_TRUE(s.SaveFile("data\\System.dat"));
      }));
    };
  };
  const auto map = [](std::function<void(cWorldMapData&)> change) {
    return [change](const SampleCopy& game) { ChangeWorldMap(game, change); };
  };
  // Each change alone ends the sanitized player (the stage's sizes at set-up, its box at
  // frame 91), so one run per file shows each.
  const struct {
    const char* name;
    std::function<void(const SampleCopy&)> change;
    bool refused;  // the world map's box on entry
    bool stage;    // the change is one of the stage played
    std::vector<const char*> checks;  // what projcheck's lines on it say
  } cases[] = {
      {"map width and height INT_MIN", map([](cWorldMapData& m) { m.m_nWidth = m.m_nHeight = INT32_MIN; }), true,
       false, {"the map has no cells"}},
      {"stage size in dots INT_MAX, hero block box height INT_MIN",
       stage([](cStageData& s) {
         s.m_nWidthDots = s.m_nHeightDots = INT32_MAX;
         s.m_nHeroBlockH = INT32_MIN;
       }),
       false, true,
       {"the stored width in dots 2147483647 is not 48 blocks x 32",
        "the stored height in dots 2147483647 is not 15 blocks x 32",
        "the hero's block box height on the ground -2147483648 is larger than the stage's grid"}},
      {"hero block box width INT_MAX", stage([](cStageData& s) { s.m_nHeroBlockW = INT32_MAX; }), false, true,
       {"the hero's block box width on the ground 2147483647 is larger than the stage's grid"}},
      {"colour step INT_MIN", system(INT32_MIN), false, false, {"the colour animation step -2147483648 is not above 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    c.change(game);
    // The stage played from the command line, the rest through a new game's map.
    const Outcome out = c.stage ? RunPlayer(game, "0 -\n", 150, "", "'data\\stgz\\c01-1.stgz'")
                                : RunPlayer(game, kNewGame, 150);
    EXPECT_EQ(out.run.signal, 0) << out.run.output;
    // The damaged map's box closes the player: a failed end.
    EXPECT_EQ(out.run.status, c.refused ? 1 : 0) << out.run.output;
    EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
    EXPECT_EQ(out.run.output.find("runtime error"), std::string::npos) << out.run.output;
    // projcheck names it, as a problem where the player stops, a warning where it plays on.
    const tool_test::Run check = tool_test::RunTool("projcheck", {game.path()});
    for (const char* what : c.checks) {
      const size_t line = check.output.find(what);
      ASSERT_NE(line, std::string::npos) << what << "\n" << check.output;
      const size_t start = check.output.rfind('\n', line) + 1;  // npos + 1 is 0
      EXPECT_EQ(check.output.substr(start, 6), c.refused ? "stops:" : "warns:") << check.output;
    }
    if (c.refused) {
      ASSERT_EQ(out.boxes.size(), 1u) << out.run.output;
      EXPECT_EQ(out.boxes[0].rfind(U8(u8"data\\WorldMap.dat が破損しています！\n"), 0), 0u) << out.boxes[0];
    } else {
      EXPECT_TRUE(out.boxes.empty()) << out.run.output;
      EXPECT_GE(out.lastFrame, 140) << out.run.output;
    }
  }
}

TEST(DamagedValues, ANegativeSceneMusicRowPlaysRowZero) {
  SampleCopy game;
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
    cSystemData s;
    ASSERT_TRUE(s.LoadFile("data\\System.dat"));
    s.m_BgmRows.At(0) = -1;  // the title's music
    SetBgmRowCountSource(nullptr);  // written as the damaged file holds it
    const int saved = s.SaveFile("data\\System.dat");
    SetBgmRowCountSource(DatabaseBgmRowCount);
    ASSERT_TRUE(saved);
  }));
  const Outcome out = RunPlayer(game, "0 -\n", 300);
  EXPECT_EQ(out.run.signal, 0) << out.run.output;
  EXPECT_EQ(out.run.status, 0) << out.run.output;
  EXPECT_TRUE(out.boxes.empty()) << out.run.output;
  EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
  EXPECT_GE(out.lastFrame, 290) << "the title plays on";
}

TEST(DamagedValues, ASaveWhoseListsHaveOtherSizesIsADamagedSave) {
  const struct {
    const char* name;
    std::function<void(cProgressData&)> change;
  } cases[] = {
      {"two clear flags", [](cProgressData& p) { p.m_MapSwitches.resize(2); }},
      {"1002 variables", [](cProgressData& p) { p.m_Variables.resize(1002); }},
      {"three stored flags", [](cProgressData& p) { p.m_StoredFlags.resize(3); }},
      {"no carried status", [](cProgressData& p) { p.m_SaveCharas.clear(); }},
  };
  const std::string box = U8(u8"セーブファイル user_data\\story\\Story01.dat が壊れているため読み込めません！");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    fs::create_directories(game / "user_data/story");
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      cProgressData p;
      c.change(p);
      ASSERT_TRUE(p.SaveFile("user_data\\story\\Story01.dat"));
    }));
    const Outcome out = RunPlayer(game, kContinue, 300);
    EXPECT_EQ(out.run.signal, 0) << out.run.output;
    EXPECT_EQ(out.run.status, 0) << out.run.output;
    EXPECT_EQ(out.boxes, std::vector<std::string>{box}) << out.run.output;
    EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
    EXPECT_GE(out.lastFrame, 290) << "the title plays on";
  }
}

// A save's ranking genre names one of the five tables and their names: a damaged one is
// taken as the first at load, and the world map opens with its ranking panel.
TEST(DamagedValues, ASavesRankingGenreOutsideTheTablesContinuesOnTheWorldMap) {
  for (const int genre : {65536, -1, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(genre);
    SampleCopy game;
    fs::create_directories(game / "user_data/story");
    // A save writes its genre in range: the damaged value goes where the two saves differ.
    std::string saves[2];
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      cProgressData p;
      p.m_bRankingPanel = 1;
      for (int i = 0; i < 2; ++i) {
        p.m_nRankGenre = 1 + i;
        ASSERT_TRUE(p.SaveFile("user_data\\story\\Story01.dat"));
        saves[i] = testing_support::ReadFileBytes("user_data/story/Story01.dat");
      }
    }));
    ASSERT_EQ(saves[0].size(), saves[1].size());
    size_t at = 0;
    while (at < saves[0].size() && saves[0][at] == saves[1][at]) ++at;
    ASSERT_LT(at + 4, saves[0].size());
    for (int b = 0; b < 4; ++b) saves[0][at + b] = static_cast<char>((static_cast<uint32_t>(genre) >> (8 * b)) & 0xFF);
    testing_support::WriteFileBytes(game / "user_data/story/Story01.dat", saves[0]);
    const Outcome out = RunPlayer(game, kContinue, 200);
    EXPECT_EQ(out.run.signal, 0) << out.run.output;
    EXPECT_EQ(out.run.status, 0) << out.run.output;
    EXPECT_TRUE(out.boxes.empty()) << out.run.output;
    EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
    EXPECT_GE(out.lastFrame, 199);
    const std::string digest = testing_support::ReadFileBytes(game / ".run/digest.txt");
    EXPECT_NE(digest.find("frame 195 mode 1 "), std::string::npos) << "on the world map";
  }
}

// Damaged replays chosen one after the other from the title's replay entry: each is named
// in a box and the title stays, and a whole replay chosen last plays.
TEST(DamagedValues, DamagedReplaysAreRefusedAtTheTitleWhichPlaysOn) {
  SampleCopy game;
  const std::string dir = game / "user_data/rplz";
  fs::create_directories(dir);
  const tool_test::Run recorded =
      tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "240", "--seed", "4",
                                      "--record", dir + "/whole.rplz_771"});
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
  const std::string whole = testing_support::ReadFileBytes(dir + "/whole.rplz_771");
  ASSERT_GT(whole.size(), 100u);
  testing_support::WriteFileBytes(dir + "/empty.rplz_771", "");
  testing_support::WriteFileBytes(dir + "/three.rplz_771", whole.substr(0, 3));
  testing_support::WriteFileBytes(dir + "/cut.rplz_771", whole.substr(0, whole.size() / 2));
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
    ASSERT_TRUE(g_CommonPalette.LoadFile("data\\CommonPalette.cpltz"));
    cReplay log;
    cStageData stage, settings;
    cProgressData progress;
    ASSERT_TRUE(ReadReplayFile(log, "user_data\\rplz\\whole.rplz_771", stage, settings, progress));
    ASSERT_FALSE(stage.m_Blocks.empty());
    stage.m_Blocks.At(0).m_wX = 65309;
    ASSERT_TRUE(WriteReplayFile(log, "user_data\\rplz\\outside.rplz_771", stage, settings, progress));
  }));
  const char* const damaged[] = {"empty", "three", "cut", "outside"};
  std::string input = kReplayEntry, dialogs;
  for (int i = 1; i <= 4; ++i) {
    input += std::to_string(140 + 60 * i) + " Z\n" + std::to_string(142 + 60 * i) + " -\n";
  }
  for (const char* name : damaged) dialogs += std::string("text:") + name + ".rplz_771 RETURN|";
  dialogs += "text:whole.rplz_771 RETURN";
  const Outcome out = RunPlayer(game, input, 480, "PLAYER_DIALOG_INPUT=" + Quote(dialogs));
  EXPECT_EQ(out.run.signal, 0) << out.run.output;
  EXPECT_EQ(out.run.status, 0) << out.run.output;
  EXPECT_TRUE(out.badIndices.empty()) << out.badIndices.front();
  ASSERT_EQ(out.boxes.size(), 4u) << out.run.output;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out.boxes[i], U8(u8"リプレイファイル user_data\\rplz\\") + damaged[i] + U8(u8".rplz_771 が破損しています！"));
  }
  const std::string head =
      U8(u8"リプレイファイル user_data\\rplz\\outside.rplz_771 が破損しています！\n配置ブロック 0 の位置 (65309, ");
  EXPECT_EQ(out.boxes[3].substr(0, head.size()), head);
  // The title stayed for every refused file, and the whole replay plays to the end of the run.
  EXPECT_GE(out.lastFrame, 479);
  const std::string digest = testing_support::ReadFileBytes(game / ".run/digest.txt");
  EXPECT_NE(digest.find("frame 440 mode 4 "), std::string::npos) << digest.substr(digest.size() - 200);
}

}  // namespace
