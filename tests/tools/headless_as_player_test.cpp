// The headless runner beside the real player on changed copies of the sample: it stops
// and refuses where the player does (a bad index met during play, System.ini's drawing
// keys, the blend tables of 8 bits), plays a stage named in Japanese as the player does,
// writes nothing into the game folder, reads a replay by the player's rule (as recdump
// does) and plays a replay to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/project/database.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/headless_lines.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using tool_test::Quote;
using tool_test::SampleCopy;

struct PlayerRun {
  int status = -1;
  std::string errors;
};

// The real player in the game folder without a display and unpaced, with env (VAR=value
// words) and args; its lock and stderr in game/.run.
PlayerRun RunPlayer(const SampleCopy& game, const std::string& env, const std::string& args) {
  const std::string dir = game / ".run";
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  const tool_test::Run run = tool_test::RunCommand(
      "cd " + Quote(game.path()) + " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
      "PLAYER_UNPACED=1 PLAYER_LOCK_DIR=" + Quote(dir) + " " + env + " timeout -s KILL 300 " +
      Quote(tool_test::ToolPath("player")) + " " + args + " >/dev/null 2>" + Quote(dir + "/stderr") +
      "; echo status=$?");
  PlayerRun out;
  const size_t at = run.output.find("status=");
  if (at != std::string::npos) out.status = std::stoi(run.output.substr(at + 7));
  out.errors = ReadFileBytes(dir + "/stderr");
  return out;
}

// System.ini with the keys of `keys` ("Name=value" words) set.
void SetIniKeys(const SampleCopy& game, const std::string& keys) {
  std::string ini = ReadFileBytes(game / "System.ini");
  std::istringstream words(keys);
  for (std::string kv; words >> kv;) {
    const std::string key = kv.substr(0, kv.find('=') + 1);
    const size_t at = ini.find(key);
    ASSERT_TRUE(at == 0 || (at != std::string::npos && ini[at - 1] == '\n')) << key;
    ini.replace(at, ini.find('\n', at) - at, kv);
  }
  WriteFileBytes(game / "System.ini", ini);
}

void ReplaceInFile(const std::string& file, const std::string& from, const std::string& to) {
  std::string bytes = ReadFileBytes(file);
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  WriteFileBytes(file, bytes);
}

// A table of the project cut to its first rows.
template <class T>
void CutTable(const SampleCopy& game, cSafeVector<T> cDatabase::*table, const char* file, size_t rows) {
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
    cDatabase db;
    ASSERT_TRUE(db.LoadAll());
    cSafeVector<T> cut = db.*table;
    ASSERT_GT(cut.size(), rows);
    cut.resize(rows);
    ASSERT_TRUE(SaveTableFile(cut, (std::string("data\\database\\") + file).c_str()));
  }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the player stops on, at start or in play, the runner stops on with the same
// status and says why; what the player plays, it plays.
TEST(HeadlessAsPlayer, StopsAndRefusesWhereThePlayerDoes) {
  struct Case {
    const char* name;
    std::function<void(const SampleCopy&)> change;
    const char* stage;
    int frames;
    int status;       // of both
    const char* said;  // on the runner's stderr (in code page 932 here, UTF-8 there), or null
  } cases[] = {
      {"a code text that reads stage variable 99999",
       [](const SampleCopy& g) { ReplaceInFile(g / "data/stgz/c04-1.stgz_000", "S1 = S1 + 30", "S1 = S99999 "); },
       "data\\stgz\\c04-1.stgz", 900, 1, "bad index"},
      {"the Picture table cut to row 0",
       [](const SampleCopy& g) { CutTable(g, &cDatabase::m_Picture, "Picture.dat", 1); }, "data\\stgz\\c04-1.stgz",
       900, 1, "bad index"},
      // The boss's picture row is gone: the player logs "err V[3]" and draws on.
      {"the Bmp_CharaExc table cut to row 0",
       [](const SampleCopy& g) { CutTable(g, &cDatabase::m_BmpCharaExc, "Bmp_CharaExc.dat", 1); },
       "data\\stgz\\c03-1.stgz", 300, 0, nullptr},
      {"Bpp=15", [](const SampleCopy& g) { SetIniKeys(g, "Bpp=15"); }, "data\\stgz\\c01-1.stgz", 30, 1,
       "画面モードが不正です！"},
      {"Bpp=24", [](const SampleCopy& g) { SetIniKeys(g, "Bpp=24"); }, "data\\stgz\\c01-1.stgz", 30, 1,
       "画面モードが不正です！"},
      {"Bpp=-1", [](const SampleCopy& g) { SetIniKeys(g, "Bpp=-1"); }, "data\\stgz\\c01-1.stgz", 30, 1,
       "画面モードが不正です！"},
      {"Bpp=8 with Direct3D=1", [](const SampleCopy& g) { SetIniKeys(g, "Direct3D=1 WindowMode=0 Bpp=8"); },
       "data\\stgz\\c01-1.stgz", 30, 1, "画面モードが不正です！"},
      {"8-bit DirectDraw without the blend tables",
       [](const SampleCopy& g) {
         SetIniKeys(g, "Direct3D=0 WindowMode=0 Bpp=8");
         fs::remove_all(g / "bmp/hbt");
       },
       "data\\stgz\\c01-1.stgz", 30, 1, "hbt00.dat の読み込みに失敗！"},
      {"8-bit DirectDraw in full screen", [](const SampleCopy& g) { SetIniKeys(g, "Direct3D=0 WindowMode=0 Bpp=8"); },
       "data\\stgz\\c01-1.stgz", 30, 0, nullptr},
      {"16-bit Direct3D in full screen", [](const SampleCopy& g) { SetIniKeys(g, "Direct3D=1 WindowMode=0 Bpp=16"); },
       "data\\stgz\\c01-1.stgz", 30, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    c.change(game);
    const PlayerRun player =
        RunPlayer(game, "PLAYER_FRAMES=" + std::to_string(c.frames), Quote(c.stage));
    EXPECT_EQ(player.status, c.status) << player.errors;
    const tool_test::Run headless =
        tool_test::RunTool("headless", {game.path(), "--stage", c.stage, "--frames", std::to_string(c.frames)});
    EXPECT_EQ(headless.signal, 0);
    EXPECT_EQ(headless.status, c.status) << headless.errors;
    const size_t lines = tool_test::ParseFrameLines(headless.output).size();
    if (c.said) {
      EXPECT_NE(headless.errors.find(plat::SjisToUtf8(c.said)), std::string::npos) << headless.errors;
      // A bad index in play ends the run at its frame, as the player closes there.
      if (c.frames > 30) EXPECT_LT(lines, static_cast<size_t>(c.frames));
    } else {
      EXPECT_EQ(lines, static_cast<size_t>(c.frames));
    }
  }
}

// --d3d and --bpp choose the drawing instead of System.ini; a mode the player can never
// open is refused with its box.
TEST(HeadlessAsPlayer, TheCommandLinesDrawingModeIsRefusedWhereThePlayerWouldRefuseIt) {
  SampleCopy game;
  const tool_test::Run refused = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--d3d", "--bpp", "8", "--frames", "5"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find(plat::SjisToUtf8("画面モードが不正です！")), std::string::npos) << refused.errors;
  EXPECT_EQ(tool_test::ParseFrameLines(refused.output).size(), 0u);
  const tool_test::Run eight = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--bpp", "8", "--frames", "5"});
  EXPECT_EQ(eight.status, 0) << eight.errors;
  EXPECT_EQ(tool_test::ParseFrameLines(eight.output).size(), 5u);
}

// A stage file named in Japanese, typed in UTF-8, is the file of that name whether the
// folder holds its name in code page 932 or in UTF-8: the runner plays it as the player
// does (the same frames as the file it copies).
TEST(HeadlessAsPlayer, AStageNamedInJapaneseIsPlayedWhicheverWayItsNameIsStored) {
  // This file's literals are code page 932; the command line is typed in UTF-8.
  const std::string sjisName = "テスト-1";
  const std::string utf8Name = plat::SjisToUtf8(sjisName);
  const std::string stage = "data\\stgz\\" + utf8Name + ".stgz";
  SampleCopy game;
  const tool_test::Run original =
      tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c02-1.stgz", "--frames", "120"});
  ASSERT_EQ(original.status, 0) << original.errors;
  for (const std::string& stored : {utf8Name, sjisName}) {
    SCOPED_TRACE(stored == utf8Name ? "stored in UTF-8" : "stored in code page 932");
    const std::string file = game / ("data/stgz/" + stored + ".stgz_000");
    fs::copy_file(game / "data/stgz/c02-1.stgz_000", file);
    const tool_test::Run run = tool_test::RunTool("headless", {game.path(), "--stage", stage, "--frames", "120"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, original.output);
    fs::remove(game / "Report_Game.txt");
    EXPECT_EQ(RunPlayer(game, "PLAYER_FRAMES=5", Quote(stage)).status, 0);
    const std::string missing = "の読み込みに失敗しました！";
    for (const std::string& line : tool_test::LogLines(game.path()))
      EXPECT_EQ(line.find(missing), std::string::npos) << "the player did not find the stage";
    fs::remove(file);
  }
}

// Every file and folder under a folder, by its path.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The runner writes what it is asked to write, and nothing into the game folder (no
// user_data, no old_ver folder), as the other tools leave it; a folder the player
// would refuse to write into (a link leading outside) it refuses as the player does.
TEST(HeadlessAsPlayer, WritesOnlyWhatItIsAskedFor) {
  SampleCopy game;
  const testing_support::ScopedTempDir out;
  const std::vector<std::string> before = Entries(game.path());
  const tool_test::Run run =
      tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "150", "--shot", "3:" + out.path() + "/three.png",
                                      "--record", out.path() + "/r.rplz_771"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Entries(game.path()), before);
  EXPECT_TRUE(fs::exists(out.path() + "/three.png"));
  EXPECT_TRUE(fs::exists(out.path() + "/r.rplz_771"));

  fs::create_directories(game / "user_data");
  fs::create_directory_symlink(out.path(), game / "user_data/rplz");
  const tool_test::Run linked = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "5"});
  EXPECT_EQ(linked.status, 1);
  EXPECT_NE(linked.errors.find("user_data\\rplz"), std::string::npos) << linked.errors;
  EXPECT_EQ(RunPlayer(game, "PLAYER_FRAMES=5", "").status, 1);
}

// A replay with bytes after its end: the player reads no further and plays it, and so
// do the runner (the frames of the whole file) and recdump (the same record, the bytes
// named).
TEST(HeadlessAsPlayer, AReplayWithBytesAfterItsEndIsPlayedAndPrintedAsThePlayerPlaysIt) {
  SampleCopy game;
  const testing_support::ScopedTempDir dir;
  const std::string whole = dir.path() + "/whole.rplz_771", longer = dir.path() + "/longer.rplz_771";
  ASSERT_EQ(tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "150", "--record", whole}).status, 0);
  WriteFileBytes(longer, ReadFileBytes(whole) + "fourteen bytes");
  const tool_test::Run a = tool_test::RunTool("headless", {game.path(), "--replay", whole, "--frames", "120"});
  const tool_test::Run b = tool_test::RunTool("headless", {game.path(), "--replay", longer, "--frames", "120"});
  EXPECT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(b.output, a.output);
  const tool_test::Run dumpA = tool_test::RunTool("recdump", {whole});
  const tool_test::Run dumpB = tool_test::RunTool("recdump", {longer});
  EXPECT_EQ(dumpA.status, 0) << dumpA.errors;
  EXPECT_EQ(dumpB.status, 0) << dumpB.errors;
  EXPECT_EQ(dumpB.output, dumpA.output);
  EXPECT_NE(dumpB.errors.find("14 bytes follow the end of the replay"), std::string::npos) << dumpB.errors;
}

// Without --frames a replay plays every frame of its log, however many frames its fade
// and banners take first, and ends there.
TEST(HeadlessAsPlayer, AReplayWithoutFramesRunsToItsEnd) {
  SampleCopy game;
  const testing_support::ScopedTempDir dir;
  const std::string replay = dir.path() + "/walk.rplz_771";
  WriteFileBytes(dir.path() + "/walk.input", "0 -\n150 RIGHT\n200 RIGHT Z\n210 -\n260 LEFT\n300 -\n");
  const tool_test::Run live = tool_test::RunTool(
      "headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "400", "--input", dir.path() + "/walk.input", "--record", replay});
  ASSERT_EQ(live.status, 0) << live.errors;
  // The play frames of the attempt: each plays one entry of the log, after the first
  // frame of play, which only draws.
  const auto played = [](const std::string& output) {
    std::vector<std::string> states;
    for (const std::string& line : Lines(output)) {
      if (line.find(" mode 2 ") != std::string::npos) states.push_back(line.substr(line.find(" state ")));
    }
    return states;
  };
  const std::vector<std::string> recorded = played(live.output);
  ASSERT_GT(recorded.size(), 200u);
  const tool_test::Run back = tool_test::RunTool("headless", {game.path(), "--replay", replay, "--digest"});
  ASSERT_EQ(back.status, 0) << back.errors;
  EXPECT_EQ(played(back.output), recorded);
  // It ends with the log's last frame, not in the banner of the next round.
  const std::vector<tool_test::FrameLine> lines = tool_test::ParseFrameLines(back.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().mode, 2);
  EXPECT_NE(back.output.find("digest "), std::string::npos);
}

}  // namespace
