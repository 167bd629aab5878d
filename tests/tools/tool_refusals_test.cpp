// The tools refuse what the player refuses, with its words and a failing status: a
// stage its loader refuses (viewer), a command kind it ends on (recdump), and command
// lines a tool cannot take whole (bench_report, loop_sample, viewer).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/project/stage_data.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::ChangeStage;
using tool_test::PlayerErrors;
using tool_test::Quote;
using tool_test::RunCommand;
using tool_test::RunPlayer;
using tool_test::SampleCopy;

std::string Utf8(const char* sjis) { return plat::SjisToUtf8(sjis); }

const char kC01File[] = "data\\stgz\\c01-1.stgz_000";
const char kC01[] = "'data\\stgz\\c01-1.stgz'";

tool_test::Run Viewer(const SampleCopy& g, const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Quote(tool_test::ToolPath("viewer")) + " " +
                    Quote(g.path()) + " " + args + " 2>&1");
}

// The first command of the hero's first flow becomes one of kind 250.
void Kind250(const SampleCopy& g) {
  ChangeStage(g.path(), kC01File, [](cStageData& s) {
    for (cCharaData& c : s.m_Charas) {
      for (cFlow& f : c.m_Flows) {
        if (f.m_Cmds.empty()) continue;
        f.m_Cmds.At(0).m_cKind = 250;
        return;
      }
    }
    FAIL() << "no command";
  });
}

TEST(ToolRefusals, RecdumpEndsOnACommandKindThePlayerEndsOn) {
  SampleCopy copy;
  Kind250(copy);
  const tool_test::Run dump = tool_test::RunTool("recdump", {copy / "data/stgz/c01-1.stgz_000"});
  EXPECT_EQ(dump.status, 1) << dump.errors;
  EXPECT_NE(dump.errors.find("err V[250]"), std::string::npos) << dump.errors;
  const tool_test::Run play = RunPlayer(copy.path(), "PLAYER_FRAMES=60", kC01);
  EXPECT_NE(PlayerErrors(copy.path()).find("err V[250]"), std::string::npos) << PlayerErrors(copy.path());
  EXPECT_EQ(play.status, 1);
}

// Stages the player's loader refuses: the viewer ends with status 1 and its words.
TEST(ToolRefusals, ViewerRefusesTheStagesThePlayerRefuses) {
  const std::string broken = Utf8("ステージファイル data\\stgz\\c01-1.stgz_000 が破損しています！");
  const struct {
    const char* name;
    std::function<void(const SampleCopy&)> apply;
    std::string says;
  } cases[] = {
      {"EightBytesAfterTheTrailer",
       [](const SampleCopy& g) {
         const std::string file = g / "data/stgz/c01-1.stgz_000";
         testing_support::WriteFileBytes(file, testing_support::ReadFileBytes(file) + std::string(8, '\x01'));
       },
       broken},
      {"Height1", [](const SampleCopy& g) { ChangeStage(g.path(), kC01File, [](cStageData& s) { s.m_nHeight = 1; }); },
       broken},
      {"NoHero", [](const SampleCopy& g) { tool_test::RemoveHero(g.path(), kC01File); },
       Utf8("主人公が配置されていないのでプレイできません！")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy copy;
    c.apply(copy);
    const tool_test::Run run = Viewer(copy, "--stage 'data\\stgz\\c01-1.stgz' --frames 2");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("viewer: data\\stgz\\c01-1.stgz_000: the player refuses this stage (it shows \"" + c.says),
              std::string::npos)
        << run.output;
  }
}

// A stage whose loading meets a bad index: the player logs "err V[250]" and its main
// window closes before a frame is shown, with status 1; so the viewer, through the
// player's main window, shows nothing and fails, naming the bad index.
TEST(ToolRefusals, ViewerEndsWhereThePlayerClosesOnABadIndex) {
  SampleCopy copy;
  Kind250(copy);
  const std::string shot = copy / "shot.png";
  const tool_test::Run run = Viewer(copy, std::string("--stage ") + kC01 + " --frames 2 --shot " + Quote(shot));
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("a bad index was met"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(shot)) << "nothing is shown";
  const std::string shots = copy / "shots";
  fs::create_directories(shots);
  const tool_test::Run play =
      RunPlayer(copy.path(), "PLAYER_FRAMES=60 PLAYER_DIGEST=1 PLAYER_SHOT_DIR=" + Quote(shots), kC01);
  EXPECT_EQ(play.status, 1);
  EXPECT_EQ(testing_support::ReadFileBytes(shots + "/digest.txt"), "") << "the player shows no frame";
}

// Words a tool cannot take whole are named, with status 2 (a missing file with 1).
TEST(ToolRefusals, CommandLinesAreTakenWholeOrRefused) {
  tool_test::TempDir empty;
  // The benchmark tools live together in tools/bench.
  const fs::path benchDir = fs::path(tool_test::ToolPath("bench")).parent_path();
  const std::string bench = (benchDir / "bench_report").string(), loop = (benchDir / "loop_sample").string();
  const SampleCopy copy;
  const struct {
    std::string command;
    int status;
    std::string first;  // the start of what it writes
  } cases[] = {
      {Quote(bench) + " --bogus", 2, "bench_report: unknown option --bogus\n"},
      {Quote(bench) + " --runs 3x", 2, "bench_report: --runs 3x: a whole number"},
      {Quote(loop) + " " + Quote(copy.path()) + " abc", 2, "loop_sample: abc: COMMANDS must be a whole number"},
      {Quote(loop) + " " + Quote(copy.path()) + " 99999999999", 2,
       "loop_sample: 99999999999: COMMANDS must be a whole number"},
      {Quote(loop) + " " + Quote(empty.path), 1,
       "loop_sample: " + empty.path + "/data/CommonPalette.cpltz: No such file or directory\n"},
      {"SDL_VIDEODRIVER=dummy " + Quote(tool_test::ToolPath("viewer")) + " " + Quote(copy.path()) + " --frames 5x", 2,
       "viewer: --frames 5x: a positive whole number must follow\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const tool_test::Run run = RunCommand(c.command + " 2>&1");
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.first, 0), 0u) << run.output;
  }
}

}  // namespace
