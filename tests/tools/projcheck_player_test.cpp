// projcheck on copies of the sample changed the way an author changes a game: each
// copy gives its line ("stops:" where the player stops, "warns:" where it plays on),
// and the real player on the same copy does what the line says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"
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



using tool_test::ChangeStage;
using tool_test::CutTable;

std::string Utf8(const char* sjis) { return plat::SjisToUtf8(sjis); }

// The code text of c04's host (its one "コードの実行") becomes text.
void SetHostCode(const std::string& game, const char* text) {
  ChangeStage(game, "data\\stgz\\c04-1.stgz_000", [&](cStageData& s) {
    int changed = 0;
    for (cCharaData& c : s.m_Charas) {
      for (cFlow& f : c.m_Flows) {
        for (cFlowCmd& cmd : f.m_Cmds) {
          if (cmd.m_cGroup == 0 && cmd.m_cKind == CMD_RUN_CODE) {
            cmd.m_strText = text;
            ++changed;
          }
        }
      }
    }
    ASSERT_EQ(changed, 1);
  });
}

struct Change {
  const char* name;
  std::function<void(const SampleCopy&)> apply;
  std::string line;        // part of projcheck's line, "stops: " or "warns: " first
  const char* env;         // the player's run: its environment
  const char* args;        // and command line
  int status;              // the player's exit status
  std::string playerSays;  // part of what the player writes to stderr, or ""
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangedSample : public testing::TestWithParam<Change> {};

TEST_P(ChangedSample, ProjcheckSaysWhatThePlayerDoes) {
  const Change& c = GetParam();
  SampleCopy copy;
  c.apply(copy);
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  ASSERT_EQ(check.signal, 0) << check.errors;
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find(c.line), std::string::npos) << check.output;
  std::istringstream lines(check.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.rfind("stops: ", 0) == 0 || line.rfind("warns: ", 0) == 0) << line;
  }
  if (!c.env) return;
  const tool_test::Run play = RunPlayer(copy.path(), c.env, c.args);
  EXPECT_EQ(play.signal, 0);
  EXPECT_EQ(play.status, c.status) << PlayerErrors(copy.path());
  if (!c.playerSays.empty()) {
    EXPECT_NE(PlayerErrors(copy.path()).find(c.playerSays), std::string::npos) << PlayerErrors(copy.path());
  }
}

const Change kChanges[] = {
    // A reference outside its table: the player makes it row 0 as it loads the data and
    // plays on without the sound, tune or picture.
    {"SoundTableCutToTwoRows",
     [](const SampleCopy& g) { CutTable<cSoundData>(g.path(), "data\\database\\Sound.dat", 2); },
     "of data\\database\\Sound.dat, which holds 2 rows (0 to 1); the player plays on with row 0 in its place: the "
     "sound is lost",
     "PLAYER_FRAMES=120", "'data\\stgz\\c01-1.stgz'", 0, ""},
    {"StageMusicRow999",
     [](const SampleCopy& g) {
       ChangeStage(g.path(), "data\\stgz\\c01-1.stgz_000", [](cStageData& s) { s.m_nMusicRow = 999; });
     },
     "warns: data\\stgz\\c01-1.stgz_000: m_nMusicRow names row 999 of data\\database\\Bgm.dat, which holds 3 rows (0 "
     "to 2); the player plays on with row 0 in its place: the tune is lost",
     "PLAYER_FRAMES=60", "'data\\stgz\\c01-1.stgz'", 0, ""},
    // A show-picture command's row becomes row 1, which a table of one row lacks too.
    {"PictureTableCutToRowZero",
     [](const SampleCopy& g) { CutTable<cPictureData>(g.path(), "data\\database\\Picture.dat", 1); },
     "stops: data\\stgz\\c04-1.stgz_000: m_Params[0] names row 1 of data\\database\\Picture.dat, which holds 1 rows "
     "(0 to 0), 4 times in this file; the player takes row 1 in its place, which the table lacks too",
     "PLAYER_FRAMES=400", "'data\\stgz\\c04-1.stgz'", 1, "ended after a bad index"},
    // A code text the player cannot parse: a box each time the code runs, then play goes on.
    {"CodeWithoutItsParenthesis", [](const SampleCopy& g) { SetHostCode(g.path(), "S1 = (S1 +30"); },
     "warns: data\\stgz\\c04-1.stgz_000: placed character ", "PLAYER_FRAMES=400", "'data\\stgz\\c04-1.stgz'", 0,
     Utf8("\")\"が見つかりません！")},
    {"CodeDividingByZero", [](const SampleCopy& g) { SetHostCode(g.path(), "S1 = S1 / 00"); },
     "runs the code \"S1 = S1 / 00\": each time it runs, the player shows the error box \"" +
         Utf8("0除算が行われました！(S1 = S1 / 00)") + "\"",
     "PLAYER_FRAMES=400", "'data\\stgz\\c04-1.stgz'", 0, Utf8("0除算が行われました！(S1 = S1 / 00)")},
    {"CodeEndingWithAnOperator", [](const SampleCopy& g) { SetHostCode(g.path(), "S1 = S1 +"); },
     "stops: data\\stgz\\c04-1.stgz_000: placed character 1 at (6, 11), flow 0, command 22 runs the code \"S1 = S1 +\", "
     "which has the operator \"+\" without an operand on its right: the player ends with a bad index",
     "PLAYER_FRAMES=400", "'data\\stgz\\c04-1.stgz'", 1, "ended after a bad index"},
    {"HeroFromAGoneCommonPaletteEntry",
     [](const SampleCopy& g) {
       ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
         cCommonPalette fresh;
         ASSERT_TRUE(fresh.SaveFile("data\\CommonPalette.cpltz"));
       }));
     },
     "stops: data\\stgz\\c02-1.stgz_000: a character takes its definition from character entry ", "PLAYER_FRAMES=30",
     "'data\\stgz\\c02-1.stgz'", 1, Utf8("主人公が配置されていないのでプレイできません！")},
    {"CutFreePlayStage",
     [](const SampleCopy& g) { fs::resize_file(g / "data/stgz/m01-1.stgz_000", 500); },
     "stops: data\\stgz\\m01-1.stgz_000: the player would show", "PLAYER_FRAMES=30", "'data\\stgz\\m01-1.stgz'", 1,
     Utf8("ステージファイル data\\stgz\\m01-1.stgz_000 が破損しています！")},
    {"BlendTableOf100Bytes",
     [](const SampleCopy& g) { testing_support::WriteFileBytes(g / "bmp/hbt/hbt00.dat", std::string(100, '\0')); },
     "stops: bmp\\hbt\\hbt00.dat: is 100 bytes, not the 65536 of a blend table; in the 8-bit DirectDraw mode",
     nullptr, nullptr, 0, ""},
    {"FreeStageNamesNoFile",
     [](const SampleCopy& g) {
       std::string ini = testing_support::ReadFileBytes(g / "System.ini");
       ini.insert(0, "FreeStage=data\\stgz\\nothing.stgz\n");
       testing_support::WriteFileBytes(g / "System.ini", ini);
     },
     "warns: System.ini: FreeStage names data\\stgz\\nothing.stgz", nullptr, nullptr, 0, ""},
    // A sound file named by a way out of the game folder: a missing sound, logged.
    {"SoundRowOutOfTheGameFolder",
     [](const SampleCopy& g) {
       ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
         cSafeVector<cSoundData> table;
         ASSERT_TRUE(LoadTableFile(table, "data\\database\\Sound.dat"));
         ASSERT_GT(table.size(), 1u);
         table.At(1).m_strFile = "..\\..\\wave\\x.wav";
         ASSERT_TRUE(SaveTableFile(table, "data\\database\\Sound.dat"));
       }));
     },
     "warns: ..\\..\\wave\\x.wav: leads out of the game folder: the player takes it for a missing file",
     "PLAYER_FRAMES=60", "'data\\stgz\\c01-1.stgz'", 0,
     "outside the game folder, taken for a missing file: ..\\..\\wave\\x.wav"},
    {"NoDataButDefault", [](const SampleCopy& g) { fs::rename(g / "data", g / "data.old"); },
     "warns: data\\: is missing; the player offers to make it from default\\", nullptr, nullptr, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedSample, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(ChangedSample, WithoutDataButWithDefaultTheCheckGivesOneLine) {
  SampleCopy copy;
  fs::rename(copy / "data", copy / "data.old");
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.output,
            "warns: data\\: is missing; the player offers to make it from default\\ (copy default\\ to data\\ to ship "
            "the game as it is meant)\n");
}

TEST(ChangedSample, ShiftJisNamesInTheLinesAreUtf8) {
  SampleCopy copy;
  // A stage of a Japanese name whose background names a picture that is not there.
  fs::copy_file(copy / "data/stgz/c01-1.stgz_000", copy / (Utf8("data/stgz/森-1.stgz_000")));
  ChangeStage(copy.path(), "data\\stgz\\森-1.stgz_000", [](cStageData& s) {
    ASSERT_FALSE(s.m_BackLayers.empty());
    s.m_BackLayers.At(0).m_bFill = 0;
    s.m_BackLayers.At(0).m_strPicture = "bmp\\back\\林.bmp";
  });
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  EXPECT_NE(check.output.find(Utf8("bmp\\back\\林.bmp: is missing (named by background layer 0 of "
                                   "data\\stgz\\森-1.stgz_000)")),
            std::string::npos)
      << check.output;
  // No name goes out in its raw Shift-JIS bytes (the literal is Shift-JIS here).
  EXPECT_EQ(check.output.find("森"), std::string::npos) << check.output;
  EXPECT_EQ(check.output.find("林"), std::string::npos) << check.output;
}

}  // namespace
