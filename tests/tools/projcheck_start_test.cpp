// projcheck against the real player on copies of the sample whose System.ini, pictures,
// stage versions and tables the player meets at start-up and in play: "stops:" only
// where the player stops, "warns:" where it plays on, one line for each problem.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::PlayerErrors;
using tool_test::Quote;
using tool_test::RunPlayer;
using tool_test::SampleCopy;



std::string Utf8(const char* sjis) { return plat::SjisToUtf8(sjis); }

void EditIni(const SampleCopy& g, const std::string& from, const std::string& to) { tool_test::EditIni(g.path(), from, to); }
using tool_test::WriteBmp;

using tool_test::ChangeStage;
using tool_test::CutTable;

const char kC01[] = "'data\\stgz\\c01-1.stgz'";

struct Change {
  const char* name;
  std::function<void(const SampleCopy&)> apply;
  std::string line;        // the start of projcheck's line: "stops: " or "warns: ", the file, the problem
  int status;              // the player's exit status
  std::string playerSays;  // part of what the player writes to stderr or its log, or ""
  const char* args = kC01;  // the player's command line (200 frames)
  int lines = 1;            // projcheck's lines: one for each file with the problem
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class StartChange : public testing::TestWithParam<Change> {};

TEST_P(StartChange, ProjcheckSaysWhatThePlayerDoes) {
  const Change& c = GetParam();
  SampleCopy copy;
  c.apply(copy);
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  ASSERT_EQ(check.signal, 0) << check.errors;
  EXPECT_EQ(check.status, 1) << check.output;
  // The one problem of the copy gives one line (for each file that has it).
  std::istringstream lines(check.output);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first.rfind(c.line, 0), 0u) << check.output;
  int count = first.empty() ? 0 : 1;
  for (std::string more; std::getline(lines, more);) ++count;
  EXPECT_EQ(count, c.lines) << check.output;
  const tool_test::Run play = RunPlayer(copy.path(), "PLAYER_FRAMES=200", c.args);
  EXPECT_EQ(play.signal, 0);
  EXPECT_EQ(play.status, c.status) << PlayerErrors(copy.path());
  if (!c.playerSays.empty())
    EXPECT_NE(PlayerErrors(copy.path()).find(c.playerSays), std::string::npos) << PlayerErrors(copy.path());
}

const std::string kBadMode = "stops: System.ini: the drawing keys (";

const Change kStartChanges[] = {
    // Depths the player never opens, the last "Bpp" line being the one it takes.
    {"Bpp15", [](const SampleCopy& g) { EditIni(g, "Bpp=0", "Bpp=15"); }, kBadMode, 1, Utf8("画面モードが不正です！")},
    {"Bpp24", [](const SampleCopy& g) { EditIni(g, "Bpp=0", "Bpp=24"); }, kBadMode, 1, Utf8("画面モードが不正です！")},
    {"BppMinus1", [](const SampleCopy& g) { EditIni(g, "Bpp=0", "Bpp=-1"); }, kBadMode, 1,
     Utf8("画面モードが不正です！")},
    {"Bpp8WithDirect3D", [](const SampleCopy& g) { EditIni(g, "Bpp=0", "Bpp=8"); },
     kBadMode + "Direct3D=1, WindowMode=1, Bpp=8) ask for an 8-bit Direct3D window", 1,
     Utf8("画面モードが不正です！")},
    {"SecondBppLine", [](const SampleCopy& g) { EditIni(g, "Exit", "Bpp=24\nExit"); },
     kBadMode + "Direct3D=1, WindowMode=1, Bpp=24)", 1, Utf8("画面モードが不正です！")},
    // The player reads on past what these lose.
    {"ByteOrderMark", [](const SampleCopy& g) { EditIni(g, "", "\xEF\xBB\xBF"); },
     "warns: System.ini: starts with a UTF-8 byte-order mark, which the player reads as part of the first key: it "
     "does not know the key \"Direct3D\"",
     0, ""},
    {"NoExitLine", [](const SampleCopy& g) { EditIni(g, "Exit\n", ""); },
     "warns: System.ini: does not end with a line \"Exit\"", 0, Utf8("System.ini の読み込みに失敗しました！")},
    {"StageOfANewerVersion",
     [](const SampleCopy& g) {
       std::string s = testing_support::ReadFileBytes(g / "data/stgz/c01-1.stgz_000");
       s[0] = 4;  // 772
       testing_support::WriteFileBytes(g / "data/stgz/c01-1.stgz_000", s);
     },
     "warns: data\\stgz\\c01-1.stgz_000: was written by a newer version (772)", 0, ""},
    {"BackPictureWiderThan16384Dots",
     [](const SampleCopy& g) { WriteBmp(g / Utf8("bmp/back/背景その1.bmp"), 16385, 2); },
     "warns: " + Utf8("bmp\\back\\背景その1.bmp") + ": is not a BMP picture the player can read", 0,
     "LoadImage Err"},
    {"NineBackLayers",
     [](const SampleCopy& g) {
       ChangeStage(g.path(), "data\\stgz\\c01-1.stgz_000", [](cStageData& s) {
         ASSERT_FALSE(s.m_BackLayers.empty());
         while (s.m_BackLayers.size() < 9) s.m_BackLayers.push_back(s.m_BackLayers.At(0));
       });
     },
     "warns: data\\stgz\\c01-1.stgz_000: has 9 background layers; the player draws the first 8", 0, ""},
    // Pictures smaller than the cells cut from them: the player logs the first cell.
    {"CharacterSheetOf32Dots", [](const SampleCopy& g) { WriteBmp(g / "bmp/Character1.bmp", 32, 32); },
     "warns: bmp\\Character1.bmp: is 32 x 32 dots, too small for the cell at (0, 32) that placed character 0", 0,
     "Cell Err bmp\\Character1.bmp ( 0 , 32 )"},
    {"BlockSheetOf32Dots", [](const SampleCopy& g) { WriteBmp(g / "bmp/Block.bmp", 32, 32); },
     "warns: bmp\\Block.bmp: is 32 x 32 dots, too small for the cell at (0, 320) that placed block 0 (chip 10)", 0,
     "Cell Err bmp\\Block.bmp ( 0 , 320 )"},
    // A table that the player cannot load stops it; the references into it are not
    // reported as well.
    {"SoundTableCutShort",
     [](const SampleCopy& g) { fs::resize_file(g / "data/database/Sound.dat", 200); },
     "stops: data\\database\\Sound.dat: ends before its rows do", 1, Utf8("データベースの読み込みに失敗")},
    // A show-picture command's row past a table of one row: the box names no file.
    {"PictureTableCutToRowZero",
     [](const SampleCopy& g) { CutTable<cPictureData>(g.path(), "data\\database\\Picture.dat", 1); },
     "stops: data\\stgz\\c04-1.stgz_000: m_Params[0] names row 1 of data\\database\\Picture.dat, which holds 1 "
     "rows (0 to 0), 4 times in this file; the player takes row 1 in its place, which the table lacks too, and ends "
     "with a bad index where it uses the row (it shows \"" + Utf8(" 読み込み失敗！") + "\", a box that names no file",
     1, Utf8(" 読み込み失敗！"), "'data\\stgz\\c04-1.stgz'"},
    {"SpecialBitmapTableCutToRowZero",
     [](const SampleCopy& g) { CutTable<cBmpCharaExcData>(g.path(), "data\\database\\Bmp_CharaExc.dat", 1); },
     "warns: data\\CommonPalette.cpltz: m_sPicture names row 1 of data\\database\\Bmp_CharaExc.dat, which holds 1 "
     "rows (0 to 0), 2 times in this file; the player takes row 1 in its place, which the table lacks too: it logs the "
     "bad index once",
     0, "err V[3]", "'data\\stgz\\c03-1.stgz'", 2},
};

INSTANTIATE_TEST_SUITE_P(Changes, StartChange, testing::ValuesIn(kStartChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(StartChange, TheSampleDrawsEveryCellItCuts) {
  SampleCopy copy;
  const tool_test::Run play = RunPlayer(copy.path(), "PLAYER_FRAMES=300", kC01);
  EXPECT_EQ(play.status, 0) << PlayerErrors(copy.path());
  EXPECT_EQ(PlayerErrors(copy.path()).find("Cell Err"), std::string::npos) << PlayerErrors(copy.path());
}

}  // namespace
