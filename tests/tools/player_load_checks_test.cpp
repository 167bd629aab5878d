// The real player loads a project with the checks the tools make: damaged references
// of an author's copy of the sample are corrected as they load, so the game plays on as
// the unchanged one does; and the headless runner starts, refuses and plays as the
// player does.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/records/def_frame.h"
#include "data/records/game_refs.h"
#include "platform/text/sjis.h"
#include "stage/input/input.h"
#include "stage/replay/replay_file.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;
using tool_test::SampleCopy;

const char kStage[] = "data\\stgz\\c01-1.stgz";
const char kStageFile[] = "data\\stgz\\c01-1.stgz_000";
constexpr int kFrames = 320;

// Walks right and fires twice once play has begun, then stands.
const char kShootInput[] = "0 -\n150 RIGHT\n170 X\n174 -\n200 X\n204 -\n230 RIGHT X\n236 -\n";

struct PlayerRun {
  int status = -1;
  std::vector<std::string> digest;  // one line per frame shown, up to the frame limit
  std::vector<std::string> log;
};

// The real player on c01 named on its command line, without a display, unpaced and
// seeded, with the shooting input; its digest and lock in game/shots.
PlayerRun PlayC01(const SampleCopy& game) {
  const std::string shots = game / "shots";
  fs::remove_all(shots);
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  testing_support::WriteFileBytes(game / "shoot.input", kShootInput);
  const tool_test::Run run = tool_test::RunCommand(
      "cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
      "PLAYER_UNPACED=1 PLAYER_SEED=3 PLAYER_DIGEST=1 PLAYER_FRAMES=" + std::to_string(kFrames) +
      " PLAYER_INPUT=" + Quote(game / "shoot.input") + " PLAYER_LOCK_DIR=" + Quote(shots) +
      " PLAYER_SHOT_DIR=" + Quote(shots) + " timeout -s KILL 120 " + Quote(tool_test::ToolPath("player")) + " " +
      Quote(kStage) + " >/dev/null 2>" + Quote(shots + "/stderr") + "; echo status=$?");
  PlayerRun out;
  const size_t at = run.output.find("status=");
  if (at != std::string::npos) out.status = std::stoi(run.output.substr(at + 7));
  std::istringstream in(testing_support::ReadFileBytes(shots + "/digest.txt"));
  // The frames shown while the player closes after its limit vary with the machine.
  for (std::string line; std::getline(in, line);) {
    int frame = -1;
    if (std::sscanf(line.c_str(), "frame %d", &frame) == 1 && frame < kFrames) out.digest.push_back(line);
  }
  out.log = tool_test::LogLines(game.path());
  return out;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// Runs change() in the game folder with the project's tables and common palette loaded,
// so that what is read and written again keeps its references; the globals are put back.
void ChangeProject(const SampleCopy& game, const std::function<void()>& change) {
  const cDatabase database = g_Database;
  const cCommonPalette palette = g_CommonPalette;
  const cSystemData settings = g_SystemData;
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
    ASSERT_TRUE(g_Database.LoadAll());
    ASSERT_TRUE(g_SystemData.LoadFile("data\\System.dat"));
    ASSERT_TRUE(g_CommonPalette.LoadFile("data\\CommonPalette.cpltz"));
    change();
  }));
  SetFlowRefs(&g_GameRefs);
  g_Database = database;
  g_CommonPalette = palette;
  g_SystemData = settings;
}

// Every flow of the hero's side made test-play-only.
int MarkHeroFlowsTestOnly(cSafeVector<cCharaData>& charas) {
  int marked = 0;
  for (cCharaData& c : charas) {
    if (c.m_cSide != OBJKIND_PLAYER) continue;
    for (cFlow& f : c.m_Flows) {
      f.m_cTestOnly = 1;
      ++marked;
    }
  }
  return marked;
}

// An author's damaged copies that the player's load corrects: each plays on, frame for
// frame as the unchanged sample does (the sound, the tune of a row that is gone and the
// flows kept for test play are not seen on the screen).
TEST(PlayerLoadChecks, DamagedReferencesAreCorrectedAtLoadAndThePlayGoesOn) {
  SampleCopy pristine;
  const PlayerRun expected = PlayC01(pristine);
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.digest.size(), static_cast<size_t>(kFrames));

  struct Case {
    const char* name;
    std::function<void()> damage;  // run in the game folder with the project loaded
  } cases[] = {
      {"the sound table cut to rows 0 and 1 (the hero's shot names row 2)",
       [] {
         cSafeVector<cSoundData> rows = g_Database.m_Sound;
         ASSERT_GT(rows.size(), 2u);
         rows.resize(2);
         ASSERT_TRUE(SaveTableFile(rows, "data\\database\\Sound.dat"));
       }},
      {"the stage's music row 999",
       [] {
         cStageData stage;
         ASSERT_TRUE(stage.LoadFile(kStageFile));
         stage.m_nMusicRow = 999;
         // Written without the checks, as an older tool or a damaged disk leaves it.
         SetFlowRefs(nullptr);
         ASSERT_TRUE(stage.SaveFile(kStageFile));
       }},
      {"the hero's flows test-play-only, the settings keeping test flows",
       [] {
         cStageData stage;
         ASSERT_TRUE(stage.LoadFile(kStageFile));
         ASSERT_GT(MarkHeroFlowsTestOnly(g_CommonPalette.m_Charas) + MarkHeroFlowsTestOnly(stage.m_CharaPalette) +
                       MarkHeroFlowsTestOnly(stage.m_Charas),
                   0);
         g_SystemData.m_bKeepTestFlows = 1;
         ASSERT_TRUE(g_SystemData.SaveFile("data\\System.dat"));
         ASSERT_TRUE(g_CommonPalette.SaveFile("data\\CommonPalette.cpltz"));
         ASSERT_TRUE(stage.SaveFile(kStageFile));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    ChangeProject(game, c.damage);
    const PlayerRun run = PlayC01(game);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(HasLine(run.log, "err V")) << "a bad index ended the play";
    EXPECT_EQ(run.digest.size(), expected.digest.size()) << "the play ended early";
    if (run.digest.size() != expected.digest.size()) continue;
    size_t differ = 0;
    while (differ < run.digest.size() && run.digest[differ] == expected.digest[differ]) ++differ;
    EXPECT_EQ(differ, run.digest.size()) << "first differing frame: " << run.digest[differ] << " against "
                                          << expected.digest[differ];
  }
}

// What the player refuses at start the headless runner refuses with status 1 and the
// same box; what the player only reports (and plays on) the runner reports and plays.
TEST(PlayerLoadChecks, TheHeadlessRunnerStartsRefusesAndPlaysAsThePlayer) {
  struct Case {
    const char* name;
    std::function<void(const SampleCopy&)> damage;
    int status;       // of both
    const char* box;  // the box both show, or null for none
  } cases[] = {
      {"the common palette replaced by the default one (the stage's hero is gone)",
       [](const SampleCopy& g) {
         ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
           cCommonPalette fresh;
           ASSERT_TRUE(fresh.SaveFile("data\\CommonPalette.cpltz"));
         }));
       },
       1, "主人公が配置されていないのでプレイできません！"},
      {"System.ini without its end line",
       [](const SampleCopy& g) {
         std::string ini = testing_support::ReadFileBytes(g / "System.ini");
         const size_t at = ini.find("Exit");
         ASSERT_NE(at, std::string::npos);
         ini.erase(at);
         testing_support::WriteFileBytes(g / "System.ini", ini);
       },
       0, "System.ini の読み込みに失敗しました！"},
      {"the unchanged sample", [](const SampleCopy&) {}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    c.damage(game);
    const tool_test::Run headless = tool_test::RunTool("headless", {game.path(), "--stage", kStage, "--frames", "30"});
    EXPECT_EQ(headless.signal, 0);
    EXPECT_EQ(headless.status, c.status) << headless.errors;
    const std::string shots = game / "shots";
    fs::create_directories(shots);
    fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
    const tool_test::Run player = tool_test::RunCommand(
        "cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        "PLAYER_FRAMES=30 PLAYER_LOCK_DIR=" + Quote(shots) + " timeout -s KILL 60 " +
        Quote(tool_test::ToolPath("player")) + " " + Quote(kStage) + " 2>&1 >/dev/null; echo status=$?");
    EXPECT_NE(player.output.find("status=" + std::to_string(c.status)), std::string::npos) << player.output;
    if (c.box) {
      // Boxes nobody can see go to stderr in UTF-8.
      const std::string box = plat::SjisToUtf8(c.box);
      EXPECT_NE(headless.errors.find(box), std::string::npos) << headless.errors;
      EXPECT_NE(player.output.find(box), std::string::npos) << player.output;
    } else {
      EXPECT_EQ(headless.errors.find("[message box]"), std::string::npos) << headless.errors;
    }
  }
}

// A replay's stage names entries of its own palette: they are resolved against that
// stage, whatever stage was played before (here the empty record of start-up, whose
// lists hold two entries each).
TEST(PlayerLoadChecks, TheStageOfAReplayResolvesItsPaletteReferencesAgainstItself) {
  const testing_support::ScopedTempDir dir;
  cReplay log;
  log.Append(cInput());
  cProgressData progress;
  cStageData src;
  src.m_nWidth = 40;
  src.m_nHeight = 20;
  src.m_Blocks.resize(3);
  src.m_ItemPalette.resize(4);
  src.m_BlockPalette.resize(4);
  for (cBlockData& b : src.m_Blocks) {
    b.m_cItemSource = PALETTE_STAGE;  // the coin of the stage's palette
    b.m_sItemIndex = 2;
    b.m_cBaseSource = PALETTE_STAGE;
    b.m_sBaseIndex = 3;
  }
  // Written while its stage is the one played, as the player writes it.
  const cStageData played = g_PlayStage, settings = g_StageSettings;
  g_PlayStage = src;
  ASSERT_TRUE(WriteReplayFile(log, "coins.rplz_771", g_PlayStage, g_StageSettings, progress));
  g_PlayStage = cStageData();
  g_PlayStage.Normalize();
  ASSERT_EQ(g_PlayStage.m_ItemPalette.size(), 2u);
  const bool read = ReadReplayFile(log, "coins.rplz_771", g_PlayStage, g_StageSettings, progress);
  const cStageData stage = g_PlayStage;
  g_PlayStage = played;
  g_StageSettings = settings;
  ASSERT_TRUE(read);
  ASSERT_EQ(stage.m_Blocks.size(), 3u);
  for (const cBlockData& b : stage.m_Blocks) {
    EXPECT_EQ(b.m_cItemSource, PALETTE_STAGE);
    EXPECT_EQ(b.m_sItemIndex, 2);
    EXPECT_EQ(b.m_cBaseSource, PALETTE_STAGE);
    EXPECT_EQ(b.m_sBaseIndex, 3);
  }
}

}  // namespace
