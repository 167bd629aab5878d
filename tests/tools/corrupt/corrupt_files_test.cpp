// The player started on copies of the sample with one damaged file each (missing, cut,
// a count too large, a wrong version word): each start ends with the message of that
// file, or goes on without one where the player keeps its defaults; none crashes or
// hangs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::SampleCopy;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The damages, on a file of the game copy given by its relative path.
void Remove(const std::string& path) { fs::remove(path); }
// Cuts the file to `size` bytes, or to half its size when it is not longer than that.
void Cut(const std::string& path, uintmax_t size) {
  const uintmax_t now = fs::file_size(path);
  fs::resize_file(path, now > size ? size : now / 2);
}
void PutU32(const std::string& path, size_t offset, uint32_t value) {
  std::string bytes = testing_support::ReadFileBytes(path);
  ASSERT_GE(bytes.size(), offset + 4) << path;
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  testing_support::WriteFileBytes(path, bytes);
}
// The first count of a record file follows its version word: a record's field count,
// or a table's row count.
void Inflate(const std::string& path) { PutU32(path, 4, 0x00FFFFFF); }
void OldVersion(const std::string& path) { PutU32(path, 0, 100); }

struct Damage {
  const char* name;
  std::function<void(const std::string&)> apply;
};
const Damage kMissing{"missing", Remove};
const Damage kCut{"cut", [](const std::string& p) { Cut(p, 100); }};
const Damage kInflated{"inflated count", Inflate};
const Damage kOldVersion{"wrong version", OldVersion};
// A version word and three bytes of nothing the reader can use.
const Damage kGarbage{"garbage", [](const std::string& p) {
                        testing_support::WriteFileBytes(p, std::string("\x03\x03\0\0\xFF\xFF\xFF", 7));
                      }};

// The file's version word and a count of 0: a table of no rows.
const Damage kNoRows{"no rows", [](const std::string& p) {
                       const std::string bytes = testing_support::ReadFileBytes(p);
                       testing_support::WriteFileBytes(p, bytes.substr(0, 4) + std::string(4, '\0'));
                     }};

struct Outcome {
  tool_test::Run run;
  std::vector<std::string> boxes;  // the texts of the message boxes asked, in order (UTF-8)
  bool started = false;            // start-up went through and frames were played
};

Outcome RunPlayer(const SampleCopy& game, const std::string& args) {
  fs::create_directories(game / ".lock");
  fs::create_directories(game / ".shots");
  fs::permissions(game / ".lock", fs::perms::owner_all, fs::perm_options::replace);
  Outcome out;
  out.run = tool_test::RunCommand("cd '" + game.path() + "' && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                                  "SDL_AUDIODRIVER=dummy PLAYER_LOCK_DIR='" + (game / ".lock") +
                                  "' PLAYER_SHOT_DIR='" + (game / ".shots") + "' PLAYER_DIGEST=1" +
                                  " PLAYER_FRAMES=5 timeout -s KILL 300 '" + tool_test::ToolPath("player") + "' " +
                                  args + " 2>&1 >/dev/null");
  const std::string prefix = "[message box] ";
  for (size_t at = out.run.output.find(prefix); at != std::string::npos; at = out.run.output.find(prefix, at + 1)) {
    const size_t start = out.run.output.find(": ", at) + 2;
    const size_t end = out.run.output.find(" -> ", start);
    out.boxes.push_back(out.run.output.substr(start, end - start));
  }
  out.started = testing_support::ReadFileBytes(game / ".shots/digest.txt").find("frame 0 ") != std::string::npos;
  return out;
}

struct Case {
  std::string file;                 // relative to the game folder
  Damage damage;
  std::vector<std::string> boxes;   // the boxes expected; none: the player starts as usual
  std::string args = "";            // the command line
};

void Check(const Case& c) {
  SCOPED_TRACE(c.file + " " + c.damage.name);
  SampleCopy game;
  // The copy of the sample has no user files yet.
  fs::create_directories(fs::path(game / c.file).parent_path());
  c.damage.apply(game / c.file);
  const Outcome out = RunPlayer(game, c.args);
  EXPECT_EQ(out.run.signal, 0) << out.run.output;
  // A start-up that fails, or a box that closes the player (a fixed picture it cannot
  // read), says so in its exit status; a box the game goes on after (a missing
  // System.ini) leaves it 0.
  const bool fails = !c.boxes.empty() && (out.run.output.find("player: start-up failed") != std::string::npos ||
                                          out.run.output.find("player: ended after an error") != std::string::npos);
  EXPECT_EQ(out.run.status, fails ? 1 : 0) << out.run.output;
  if (c.boxes.empty()) EXPECT_FALSE(fails) << out.run.output;
  EXPECT_EQ(out.boxes, c.boxes) << out.run.output;
  if (c.boxes.empty()) {
    EXPECT_TRUE(out.started) << out.run.output;
  }
}

const char* const kTables[] = {"AnimeSet", "Anime",  "Bmp_CharaExc", "SwordType", "Effect",
                               "CharaEffect", "ScrEffect", "Picture", "Sound", "Bgm"};

TEST(CorruptFiles, ProjectRecordsEndTheStartWithTheirMessage) {
  const std::string system = U8(u8"data\\System.dat の読み込みに失敗…");
  const std::string map = U8(u8"data\\WorldMap.dat のロードに失敗！");
  const std::string palette = U8(u8"data\\CommonPalette.cpltz のロードに失敗！");
  const std::vector<Case> cases = {
      {"data/System.dat", kMissing, {system}},           {"data/System.dat", kCut, {system}},
      {"data/System.dat", kInflated, {system}},          {"data/System.dat", kOldVersion, {system}},
      {"data/WorldMap.dat", kCut, {map}},                {"data/WorldMap.dat", kInflated, {map}},
      {"data/WorldMap.dat", kOldVersion, {map}},         {"data/CommonPalette.cpltz", kMissing, {palette}},
      {"data/CommonPalette.cpltz", kCut, {palette}},     {"data/CommonPalette.cpltz", kInflated, {palette}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(CorruptFiles, DatabaseTablesEndTheStartWithTheTablesName) {
  const std::string database = U8(u8"データベースの読み込みに失敗…");
  std::vector<Case> cases;
  for (const char* table : kTables) {
    const std::string file = std::string("data/database/") + table + ".dat";
    const std::string box = "data\\database\\" + std::string(table) + ".dat" + U8(u8" のロードに失敗！");
    cases.push_back({file, kCut, {box, database}});
  }
  const std::string anime = "data/database/Anime.dat";
  const std::string box = U8(u8"data\\database\\Anime.dat のロードに失敗！");
  for (const Damage& d : {kMissing, kInflated}) cases.push_back({anime, d, {box, database}});
  // The rows of this table are the same in every version: an old version word alone
  // does not damage it.
  cases.push_back({anime, kOldVersion, {}});
  for (const Case& c : cases) Check(c);
}

TEST(CorruptFiles, ATableThePlayerNeedsARowOfEndsTheStartWhenEmpty) {
  const std::string database = U8(u8"データベースの読み込みに失敗…");
  std::vector<Case> cases;
  for (const char* table : {"AnimeSet", "CharaEffect", "ScrEffect"}) {
    const std::string box = "data\\database\\" + std::string(table) + ".dat" + U8(u8" に行が一つもありません！");
    cases.push_back({std::string("data/database/") + table + ".dat", kNoRows, {box, database}});
  }
  for (const Case& c : cases) Check(c);
}

TEST(CorruptFiles, AStageFileNamedAtTheStartEndsItWithItsMessage) {
  const std::string stage = "data/stgz/c01-1.stgz_000";
  const std::string name = "data\\stgz\\c01-1.stgz_000";
  const std::string broken = U8(u8"ステージファイル ") + name + U8(u8" が破損しています！");
  const std::string unread = U8(u8"ステージファイル ") + name + U8(u8" の読み込みに失敗しました！");
  const std::vector<Case> cases = {
      {stage, kCut, {broken}, "'data\\stgz\\c01-1.stgz'"},
      {stage, kInflated, {unread}, "'data\\stgz\\c01-1.stgz'"},
      {stage, kOldVersion, {unread}, "'data\\stgz\\c01-1.stgz'"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(CorruptFiles, UserFilesAndMediaKeepTheirDefaultsOrSayWhatFailed) {
  const std::vector<Case> cases = {
      // The player's own files: damaged ones are replaced by the defaults, silently.
      {"user_data/Option.dat", kGarbage, {}},
      {"user_data/KeyConfig.dat", kGarbage, {}},
      {"user_data/Boot.dat", kGarbage, {}},
      {"System.ini", kMissing, {U8(u8"System.ini の読み込みに失敗しました！")}},
      {"System.ini", kGarbage, {}},
      // Sounds and music that cannot be read are left out.
      {"wave/advance.wav", kCut, {}},
      {"bgm/Title.ogg", kCut, {}},
      {"bgm/Title.mid", kCut, {}},
      // Pictures: the debug picture is loaded at start, and without it the start fails.
      {"bmp/Debug.bmp", kCut, {U8(u8"bmp\\Debug.bmp の読み込みに失敗！")}},
      // The title's picture is loaded when the title starts.
      {"bmp/Title.bmp", kCut, {U8(u8"bmp\\Title.bmp の読み込みに失敗！")}},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
