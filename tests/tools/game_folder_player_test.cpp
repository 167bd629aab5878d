// The real player and the files of its game folder: a file the game data names out of
// the folder (a way up, an absolute path) is a missing file, logged once; the replay
// chooser writes into user_data\rplz only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/save/progress_data.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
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

// Files of the game folder that are links to files out of it are missing files too,
// each logged once; a link that stays inside the folder is read through.
TEST(GameFolderPlayer, LinksOutOfTheGameFolderAreMissingFiles) {
  const struct {
    const char* name;
    std::vector<const char*> files;  // moved out of the folder and linked from their places
    std::string env;
    std::vector<const char*> logged;  // the paths as the player names them
    const char* alsoLogged;           // the player's own line on a missing file
    int status;                       // 1 where the player's box closes it
  } cases[] = {
      {"the title picture (the start stops)", {"bmp/Title.bmp"}, "PLAYER_FRAMES=5", {"bmp\\Title.bmp"},
       "LoadImage Err bmp\\Title.bmp", 1},
      {"a wave and the save that the title's continue reads",
       {"wave/cursor.wav", "user_data/story/Story01.dat"}, "PLAYER_FRAMES=160",
       {"wave\\cursor.wav", "user_data\\story\\Story01.dat"}, nullptr, 0},
      {"the free stage", {"data/stgz/c01-1.stgz_000"}, "PLAYER_FRAMES=5", {"data\\stgz\\c01-1.stgz_000"},
       "「data\\stgz\\c01-1.stgz」の読み込みに失敗しました！", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    Beside beside;
    ASSERT_FALSE(beside.path.empty());
    fs::create_directories(game / "user_data/story");
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
      cProgressData p;
      ASSERT_TRUE(p.SaveFile("user_data\\story\\Story01.dat"));
    }));
    std::vector<std::pair<std::string, std::string>> outside;  // the files out there and their bytes
    for (const char* file : c.files) {
      const std::string away = beside.path + "/" + fs::path(file).filename().string();
      fs::rename(game / file, away);
      fs::create_symlink(away, game / file);
      outside.emplace_back(away, testing_support::ReadFileBytes(away));
    }
    // A picture linked inside the folder is read as ever.
    fs::create_directories(game / "bmp/keep");
    fs::rename(game / "bmp/Word.bmp", game / "bmp/keep/Word.bmp");
    fs::create_symlink("keep/Word.bmp", game / "bmp/Word.bmp");
    const std::string run = game / ".run";
    fs::create_directories(run);
    testing_support::WriteFileBytes(run + "/play.input", "0 -\n100 DOWN\n102 -\n120 Z\n122 -\n140 Z\n142 -\n");
    if (std::string(c.files[0]).rfind("data/", 0) == 0)
      testing_support::WriteFileBytes(game / "System.ini", "FreeStage=data\\stgz\\c01-1.stgz\n" +
                                                               testing_support::ReadFileBytes(game / "System.ini"));
    const tool_test::Run played = RunPlayer(game, c.env + " PLAYER_INPUT=" + Quote(run + "/play.input"));
    EXPECT_EQ(played.signal, 0) << played.output;
    EXPECT_EQ(played.status, c.status) << played.output;
    const std::vector<std::string> log = tool_test::LogLines(game.path());
    const std::string all = testing_support::ReadFileBytes(game / "Report_Game.txt");
    for (const char* path : c.logged) {
      const std::string line = std::string("outside the game folder, taken for a missing file: ") + path;
      EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << path << "\n" << all;
    }
    if (c.alsoLogged) EXPECT_TRUE(HasLine(log, c.alsoLogged)) << all;
    for (const std::string& l : log) EXPECT_EQ(l.find("Word.bmp"), std::string::npos) << l;
    for (const auto& [away, bytes] : outside)
      EXPECT_TRUE(testing_support::ReadFileBytes(away) == bytes) << away << " was changed";
  }
}

// projcheck names the links out of the folder it meets (the player's own files and
// default\'s) and no link that stays inside.
TEST(GameFolderPlayer, ProjcheckNamesTheLinksOutOfTheGameFolder) {
  SampleCopy game;
  Beside beside;
  ASSERT_FALSE(beside.path.empty());
  for (const char* file : {"bmp/Title.bmp", "wave/cursor.wav", "data/stgz/c01-1.stgz_000", "default"}) {
    const std::string away = beside.path + "/" + fs::path(file).filename().string();
    fs::rename(game / file, away);
    fs::create_symlink(away, game / file);
  }
  fs::create_directories(game / "bmp/keep");
  fs::rename(game / "bmp/Word.bmp", game / "bmp/keep/Word.bmp");
  fs::create_symlink("keep/Word.bmp", game / "bmp/Word.bmp");
  const tool_test::Run check = tool_test::RunTool("projcheck", {game.path()});
  for (const char* line : {"stops: bmp\\Title.bmp: is a link out of the game folder",
                           "warns: wave\\cursor.wav: is a link out of the game folder",
                           "stops: data\\stgz\\c01-1.stgz_000: is a link out of the game folder",
                           "stops: default\\System.dat: is a link out of the game folder"})
    EXPECT_NE(check.output.find(line), std::string::npos) << line << "\n" << check.output;
  EXPECT_EQ(check.output.find("Word.bmp"), std::string::npos) << check.output;
}

// A default-data copy cut short (the player ended during it) is left beside data\ under
// its staging name; the next start copies default\ again, whole, and plays.
TEST(GameFolderPlayer, ADefaultCopyCutShortIsMadeAgain) {
  SampleCopy game;
  fs::remove_all(game / "data");
  fs::create_directories(game / "data.copying/database");
  fs::copy_file(game / "default/database/Anime.dat", game / "data.copying/database/Anime.dat");
  testing_support::WriteFileBytes(game / "data.copying/System.dat", "cut");
  const tool_test::Run run = RunPlayer(game, "PLAYER_FRAMES=5 PLAYER_MSGBOX_ANSWER=yes");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(game / "data.copying"));
  for (const auto& e : fs::recursive_directory_iterator(game / "default")) {
    const fs::path rel = fs::relative(e.path(), game / "default");
    if (e.is_regular_file())
      EXPECT_TRUE(testing_support::ReadFileBytes(game / "data" / rel) == testing_support::ReadFileBytes(e.path()))
          << rel;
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
