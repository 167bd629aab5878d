// The real player and the files of its game folder: a file the game data names out of
// the folder (a way up, an absolute path) is a missing file, logged once; the replay
// chooser writes into user_data\rplz only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;
using tool_test::SampleCopy;

// A folder beside the game folder, removed with the object.
struct Beside {
  Beside() {
    std::string tmpl = "/tmp/player-beside-XXXXXX";
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Beside() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

tool_test::Run RunPlayer(const SampleCopy& game, const std::string& env, const std::string& args = "") {
  const std::string run = game / ".run";
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  return tool_test::RunCommand("cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                               "SDL_AUDIODRIVER=dummy PLAYER_UNPACED=1 PLAYER_LOCK_DIR=" + Quote(run) + " " + env +
                               " timeout -s KILL 120 " + Quote(tool_test::ToolPath("player")) + " " + args +
                               " 2>&1");
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(GameFolderPlayer, AFreeStageOutOfTheGameFolderIsAMissingFile) {
  SampleCopy game;
  Beside beside;
  ASSERT_FALSE(beside.path.empty());
  // A playable stage out there, named by a way up and by its absolute path.
  for (const auto& e : fs::directory_iterator(game / "data/stgz"))
    if (e.path().filename().string().rfind("c01-1.stgz_", 0) == 0)
      fs::copy_file(e.path(), beside.path + "/" + e.path().filename().string());
  const std::string name = fs::path(beside.path).filename().string();
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  for (const std::string& stage : {"..\\" + name + "\\c01-1.stgz", "\\tmp\\" + name + "\\c01-1.stgz"}) {
    SCOPED_TRACE(stage);
    testing_support::WriteFileBytes(game / "System.ini", "FreeStage=" + stage + "\n" + ini);
    const tool_test::Run run = RunPlayer(game, "PLAYER_FRAMES=5");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> log = tool_test::LogLines(game.path());
    // The player's message for a stage file it does not find, and one line on the path.
    EXPECT_TRUE(HasLine(log, "「" + stage + "」の読み込みに失敗しました！"));
    const std::string outside = "outside the game folder, taken for a missing file: " + stage;
    EXPECT_EQ(std::count(log.begin(), log.end(), outside), 1) << testing_support::ReadFileBytes(game / "Report_Game.txt");
  }
}

TEST(GameFolderPlayer, TheReplayChooserWritesIntoTheReplayFolderOnly) {
  SampleCopy game;
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  const std::string system = testing_support::ReadFileBytes(game / "data/System.dat");
  const std::string run = game / ".run";
  fs::create_directories(run);
  // The first stage played at once, F1 three times in play: the save chooser is asked
  // for the game's own System.ini by a way up, then for a file of data\ (each refused,
  // then cancelled), then for a name of its own; every question is answered yes.
  testing_support::WriteFileBytes(run + "/play.input", "0 -\n300 F1\n302 -\n330 F1\n332 -\n360 F1\n362 -\n");
  const tool_test::Run played =
      RunPlayer(game,
                "PLAYER_FRAMES=400 PLAYER_MSGBOX_ANSWER=yes PLAYER_INPUT=" + Quote(run + "/play.input") +
                    " PLAYER_DIALOG_INPUT='text:..\\..\\System.ini RETURN ESCAPE|"
                    "text:..\\..\\data\\System.dat RETURN ESCAPE|text:mine RETURN'",
                "'data\\stgz\\c01-1.stgz'");
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(testing_support::ReadFileBytes(game / "System.ini") == ini) << "System.ini was replaced";
  EXPECT_TRUE(testing_support::ReadFileBytes(game / "data/System.dat") == system) << "data\\System.dat was replaced";
  EXPECT_TRUE(fs::exists(game / "user_data/rplz/mine.rplz_771")) << played.output;
}

}  // namespace

namespace {

// A replay name too long for its path is refused with a box while the chooser stays open:
// once cancelled (nothing written), once followed by a name that fits.
TEST(GameFolderPlayer, AReplayNameWithNoRoomForItsPathIsRefusedAndAnotherTaken) {
  SampleCopy game;
  const std::string run = game / ".run";
  fs::create_directories(run);
  // F1 held one frame: one chooser each.
  testing_support::WriteFileBytes(run + "/play.input", "0 -\n300 F1\n301 -\n330 F1\n331 -\n");
  const std::string longName(236, 'n');
  const tool_test::Run played =
      RunPlayer(game,
                "PLAYER_FRAMES=360 PLAYER_MSGBOX_ANSWER=yes PLAYER_INPUT=" + Quote(run + "/play.input") +
                    " PLAYER_DIALOG_INPUT='text:" + longName + " RETURN ESCAPE|text:" + longName +
                    " RETURN HOME SHIFT+END text:mine RETURN'",
                "'data\\stgz\\c01-1.stgz'");
  EXPECT_EQ(played.status, 0) << played.output;
  std::vector<std::string> replays;
  for (const auto& e : fs::directory_iterator(game / "user_data/rplz")) replays.push_back(e.path().filename());
  EXPECT_EQ(replays, std::vector<std::string>{"mine.rplz_771"});
  size_t refused = 0;
  const std::string box = "[message box] ";  // the boxes, written to stderr without a display
  for (size_t at = played.output.find(box); at != std::string::npos; at = played.output.find(box, at + 1)) ++refused;
  EXPECT_EQ(refused, 2u) << played.output;
}

}  // namespace
