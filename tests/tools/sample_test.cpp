// The sample game as make-sample writes it: projcheck finds nothing in it, finds each
// kind of damage done to copies of it (without crashing), and recdump reads every
// record file of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/world_map.h"
#include "support/test_support.h"
#include "foundation/globals.h"
#include "platform/text/sjis.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;
using tool_test::SampleCopy;

// Runs a function with a folder as the current folder (project paths are relative).
void InFolder(const std::string& dir, const std::function<void()>& f) {
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  // Set on each call, so f starts from the current data version whatever an earlier load left in
  // this global.
  g_nDataVersion = kDataVersion;
  // An ASSERT that fails inside f returns from f alone, so the old folder is still restored below.
  f();
  fs::current_path(old);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A closing newline adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SampleGame, ProjcheckFindsNothingInTheSample) {
  const tool_test::Run run = RunTool("projcheck", {tool_test::PristineSample()});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

// One row of the damage table: apply spoils a fresh copy of the sample, and expected must then
// turn up in projcheck's output exactly once.
struct Damage {
  const char* name;
  std::function<void(const SampleCopy&)> apply;
  std::string expected;  // part of one problem line (UTF-8)
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
// instead of as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class BrokenSample : public testing::TestWithParam<Damage> {};

TEST_P(BrokenSample, ProjcheckReportsTheProblemAndDoesNotCrash) {
  // Each parameter damages its own copy, so no damage carries over into another case or into the
  // shared sample.
  SampleCopy copy;
  GetParam().apply(copy);
  const tool_test::Run run = RunTool("projcheck", {copy.path()});
  // Checked first and fatally, since the output of a run killed by a signal may be cut short and
  // would make the later checks misleading.
  ASSERT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.status, 1) << run.output;
  // Exactly one match is wanted: zero means the damage was missed, two that the same problem was
  // reported twice.
  EXPECT_EQ(Count(run.output, GetParam().expected), 1) << run.output;
  // One line per problem: a path, a colon, what is wrong.
  for (const std::string& line : Lines(run.output)) EXPECT_NE(line.find(": "), std::string::npos) << line;
  // The boxes the player would show are problem lines, not lines on stderr as well.
  EXPECT_EQ(run.errors.find("[message box]"), std::string::npos) << run.errors;
}

// Some rows spoil the files directly; others load a record, change one value and save it again, so
// the file stays well formed and only that value is wrong. Messages the program holds in Shift-JIS
// are converted, because the output is compared as UTF-8.
const Damage kDamages[] = {
    {"MissingTable", [](const SampleCopy& c) { fs::remove(c / "data/database/Effect.dat"); },
     "data\\database\\Effect.dat: is missing"},
    {"CutTable",
     [](const SampleCopy& c) { fs::resize_file(c / "data/database/Bgm.dat", fs::file_size(c / "data/database/Bgm.dat") - 5); },
     "data\\database\\Bgm.dat: ends before its rows do"},
    {"StageWithoutHero",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         g_CommonPalette.LoadFile("data\\CommonPalette.cpltz");
         ASSERT_TRUE(g_PlayStage.LoadFile("data\\stgz\\c01-1.stgz_000"));
         // A negative index means there is no hero; the check below stops the lambda before such
         // an index could reach erase.
         const int hero = g_PlayStage.FindHero();
         ASSERT_GE(hero, 0);
         g_PlayStage.m_Charas.erase(g_PlayStage.m_Charas.begin() + hero);
         ASSERT_TRUE(g_PlayStage.SaveFile("data\\stgz\\c01-1.stgz_000"));
       });
     },
     // Reported once, though the world map and the challenge list both lead there.
     plat::SjisToUtf8("主人公が配置されていないのでプレイできません！")},
    {"StageLinkToMissingFile",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
         // Only the first link of event 1 changes. The name carries no number, as a link names a
         // stage and the files add _000 to _999.
         g_WorldMap.m_Events.At(1).m_Links.At(0).m_strStage = "data\\stgz\\w09-1.stgz";
         ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
       });
     },
     "data\\stgz\\w09-1.stgz: no stage file data\\stgz\\w09-1.stgz_000 to _999 exists (named by world-map event 1"},
    {"CutStageFile",
     [](const SampleCopy& c) {
       const fs::path stage = c / "data/stgz/c02-1.stgz_000";
       // Half the file is kept, so its start is still intact and the reader runs out of bytes
       // further on.
       fs::resize_file(stage, fs::file_size(stage) / 2);
     },
     plat::SjisToUtf8("ステージファイル data\\stgz\\c02-1.stgz_000 が破損しています！")},
    {"MissingSound", [](const SampleCopy& c) { fs::remove(c / "wave/jump.wav"); },
     "wave\\jump.wav: is missing (named by Sound.dat row 1)"},
    {"CarriedItemNamesNoPlacedItem",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         g_CommonPalette.LoadFile("data\\CommonPalette.cpltz");
         ASSERT_TRUE(g_PlayStage.LoadFile("data\\stgz\\c02-1.stgz_000"));
         for (cCharaData& chara : g_PlayStage.m_Charas) {
           // Every computer character gets the bad number, yet the text must appear on one line
           // only, so a stage with more of them would need another expected count.
           if (chara.m_cSide == OBJKIND_COMPUTER) chara.m_nCarriedItem = 999;
         }
         ASSERT_TRUE(g_PlayStage.SaveFile("data\\stgz\\c02-1.stgz_000"));
       });
     },
     "carries item 999, which names no placed item"},
    {"FileNameWithBackslash",
     [](const SampleCopy& c) { fs::copy_file(c / "bmp/Title.bmp", c / "bmp\\Word.bmp"); },
     "looks for bmp/Word.bmp, so it never finds this file"},
    {"BlockOutsideTheStage",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         g_CommonPalette.LoadFile("data\\CommonPalette.cpltz");
         ASSERT_TRUE(g_PlayStage.LoadFile("data\\stgz\\c02-1.stgz_000"));
         ASSERT_FALSE(g_PlayStage.m_Blocks.empty());
         // 65309 fits an unsigned 16-bit field. The expected text repeats it as it is; read as a
         // signed value it would come out as -227.
         g_PlayStage.m_Blocks.At(0).m_wX = 65309;
         ASSERT_TRUE(g_PlayStage.SaveFile("data\\stgz\\c02-1.stgz_000"));
       });
     },
     // The box's line feed becomes a space in the problem line.
     plat::SjisToUtf8("ステージファイル data\\stgz\\c02-1.stgz_000 が破損しています！ 配置ブロック 0 の位置 (65309, ")},
    {"CellKindTen",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
         // One changed cell accounts for the "1 cells" in the expected line; changing another
         // would alter that count.
         g_WorldMap.Cell(3, 2) = 10;
         ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
       });
     },
     "data\\WorldMap.dat: 1 cells name a cell kind the map does not have"},
    {"LinkClearFlagOutsideTheFlags",
     [](const SampleCopy& c) {
       InFolder(c.path(), [] {
         ASSERT_TRUE(g_WorldMap.LoadFile("data\\WorldMap.dat"));
         // The message must name this number in full, so it also shows that saving and loading
         // keep the whole value.
         g_WorldMap.m_Events.At(1).m_Links.At(0).m_nClearFlag = 16777218;
         ASSERT_TRUE(g_WorldMap.SaveFile("data\\WorldMap.dat"));
       });
     },
     "names clear flag 16777218; there are 1000"},
    {"RleBombPicture",
     [](const SampleCopy& c) {
       // The picture declares 16384 * 16384, or 268435456, pixels, and must be refused for that
       // size.
       testing_support::WriteFileBytes(c / "bmp/Title.bmp", testing_support::RleBombBmp(16384, 16384));
     },
     "bmp\\Title.bmp: is not a BMP picture the player can read (picture too large)"},
    {"MidiAboveTheReadersBound",
     [](const SampleCopy& c) { fs::resize_file(c / "bgm/Title.mid", (size_t{8} << 20) + 1); },
     "bgm\\Title.mid: is larger than the 8 MB the player reads of a MIDI file (the title music"},
    {"IniWithoutExit",
     [](const SampleCopy& c) { std::ofstream(c / "System.ini", std::ios::trunc) << "Direct3D=1\nWindowMode=1\n"; },
     "System.ini: does not end with a line \"Exit\""},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Damages, BrokenSample, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(SampleGame, NamesInAnotherLetterCaseStillResolve) {
  SampleCopy copy;
  // Files renamed on disk, and a name in the data written in capitals.
  fs::rename(copy / "bmp/Title.bmp", copy / "bmp/tItLe.BmP");
  // Here a folder in the middle of a path changes case, so each part of a path has to be matched,
  // not just the file name.
  fs::rename(copy / "bmp/back", copy / "bmp/BACK");
  fs::rename(copy / "wave/coin.wav", copy / "wave/COIN.WAV");
  InFolder(copy.path(), [] {
    cSafeVector<cPictureData> rows;
    ASSERT_TRUE(LoadTableFile(rows, "data\\database\\Picture.dat"));
    // Guards At(1) below, which needs a second row.
    ASSERT_GE(rows.size(), 2u);
    // The opposite direction: the files keep their names, and the data spells folder and file in
    // capitals.
    rows.At(1).m_strFile = "BMP\\PICTURE\\SIGN.BMP";
    ASSERT_TRUE(SaveTableFile(rows, "data\\database\\Picture.dat"));
  });
  const tool_test::Run run = RunTool("projcheck", {copy.path()});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

TEST(SampleGame, ProjcheckWithoutSettingsReportsThemOnceAndSkipsWhatNeedsThem) {
  SampleCopy copy;
  // The output is later compared as a whole, so any follow-on problem caused by the missing
  // settings fails the test.
  fs::remove(copy / "data/System.dat");
  const tool_test::Run run = RunTool("projcheck", {copy.path()});
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  // No challenge stages or system sounds of a default settings record.
  EXPECT_EQ(run.output, "stops: data\\System.dat: is missing (named by the player's start-up)\n");
}

TEST(SampleGame, ComputerCharactersCarryNothingAndStagesNameTheirVariables) {
  // Runs in the shared sample itself, not in a copy, so this lambda may load files but must not
  // save any.
  InFolder(tool_test::PristineSample(), [] {
    g_CommonPalette.LoadFile("data\\CommonPalette.cpltz");
    for (const char* stage : {"data\\stgz\\c01-1.stgz_000", "data\\stgz\\c02-1.stgz_000", "data\\stgz\\c03-1.stgz_000"}) {
      // Each load reuses the same global stage, so the checks below must finish before the next
      // turn of the loop.
      ASSERT_TRUE(g_PlayStage.LoadFile(stage));
      EXPECT_EQ(g_PlayStage.m_VarNames.size(), 1000u) << stage;
      for (const cCharaData& chara : g_PlayStage.m_Charas) {
        if (chara.m_cSide == OBJKIND_COMPUTER) {
          // -1 stands for carrying nothing. This also means that the item 999 planted by
          // CarriedItemNamesNoPlacedItem is the only bad item among these characters.
          EXPECT_EQ(chara.m_nCarriedItem, -1) << stage << " " << chara.m_strName;
        }
      }
    }
  });
}

TEST(SampleGame, ProjcheckRefusesAFolderItCannotOpen) {
  // A folder that cannot be opened fails (1), as in the other tools; 2 is a wrong
  // command line.
  const tool_test::Run run = RunTool("projcheck", {"/nonexistent/game"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  // The reason is looked for on stderr, not among the problem lines in the output.
  EXPECT_NE(run.errors.find("cannot be opened: No such file or directory"), std::string::npos) << run.errors;
}

TEST(SampleGame, RecdumpReadsEveryRecordFile) {
  const std::string root = tool_test::PristineSample();
  int files = 0;
  for (const char* folder : {"data", "default"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root + "/" + folder)) {
      // The walk also yields the subfolders, which are neither dumped nor counted.
      if (!e.is_regular_file()) continue;
      ++files;
      const tool_test::Run run = RunTool("recdump", {e.path().string()});
      EXPECT_EQ(run.status, 0) << e.path();
      // With empty output substr gives an empty string, so the check fails cleanly instead of
      // throwing.
      EXPECT_EQ(run.output.substr(0, 1), "{") << e.path();
      EXPECT_EQ(run.errors, "") << e.path();
    }
  }
  // Ten tables, the settings, the world map, the common palette and five stages (the
  // three of the world map, the command stage and the movement stage), twice.
  EXPECT_EQ(files, 2 * 18);
}

}  // namespace
