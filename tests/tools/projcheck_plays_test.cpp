// projcheck on copies of the sample the player plays whole, or refuses as it sets the
// stage up: "warns:" for the first, "stops:" for the second, with the player's words
// where a row needs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/world_map.h"
#include "foundation/globals.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::ChangeStage;
using tool_test::PlayerErrors;
using tool_test::RunPlayer;
using tool_test::SampleCopy;

std::string Utf8(const char* sjis) { return plat::SjisToUtf8(sjis); }

const char kC01File[] = "data\\stgz\\c01-1.stgz_000";

void SetWidth(const SampleCopy& g, int width) {
  ChangeStage(g.path(), kC01File, [&](cStageData& s) { s.m_nWidth = width; });
}
void SetHeight(const SampleCopy& g, int height) {
  ChangeStage(g.path(), kC01File, [&](cStageData& s) { s.m_nHeight = height; });
}

// A version word of 772, one newer than the player's.
void NewerVersion(const SampleCopy& g, const char* file) {
  std::string s = testing_support::ReadFileBytes(g / file);
  s[0] = 4;
  s[1] = 3;
  testing_support::WriteFileBytes(g / file, s);
}

void AppendBytes(const SampleCopy& g, const char* file) {
  testing_support::WriteFileBytes(g / file, testing_support::ReadFileBytes(g / file) + std::string(8, '\x01'));
}

// Row `row` of a table names a picture that is not there.
template <class T, class M>
void MissingPicture(const SampleCopy& g, const char* table, size_t row, M T::*member) {
  ASSERT_TRUE(tool_test::InGameFolder(g.path(), [&] {
    cSafeVector<T> rows;
    ASSERT_TRUE(LoadTableFile(rows, table));
    ASSERT_GT(rows.size(), row);
    rows.At(row).*member = "bmp\\gone.bmp";
    ASSERT_TRUE(SaveTableFile(rows, table));
  }));
}

// bgm/Title.mid cut to `size` bytes, and played by c01.
void CutMidi(const SampleCopy& g, size_t size) {
  const std::string file = g / "bgm/Title.mid";
  const std::string bytes = testing_support::ReadFileBytes(file);
  ASSERT_LT(size, bytes.size());
  testing_support::WriteFileBytes(file, bytes.substr(0, size));
  ChangeStage(g.path(), kC01File, [](cStageData& s) { s.m_nMusicRow = 2; });  // "bgm\Title.mid"
}

// One Ogg page holding an Opus identification header.
std::string OggOpusPage() {
  std::string packet = "OpusHead";
  packet += std::string("\x01\x02\x38\x01\x80\xBB\x00\x00\x00\x00\x00", 11);
  std::string page = "OggS";
  page += std::string("\x00\x02", 2);   // version, first page
  page += std::string(8, '\0');          // granule position
  page += std::string("\x01\x00\x00\x00", 4);  // serial number
  page += std::string(4, '\0');          // page sequence
  page += std::string(4, '\0');          // checksum, set below
  page += '\x01';
  page += static_cast<char>(packet.size());
  page += packet;
  uint32_t crc = 0;
  for (unsigned char c : page) {
    crc ^= static_cast<uint32_t>(c) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return page;
}

struct Copy {
  const char* name;
  std::function<void(const SampleCopy&)> apply;
  std::string first;  // the start of projcheck's first line ("" for none: status 0)
  // The player's run on the same copy (nullptr: none) and part of what it says.
  const char* args = nullptr;
  std::string playerSays = "";
  int frames = 200;
  int status = 0;  // the player's exit status
};

void PrintTo(const Copy& c, std::ostream* os) { *os << c.name; }

class PlayedCopy : public testing::TestWithParam<Copy> {};

TEST_P(PlayedCopy, ProjcheckSaysWhatThePlayerDoes) {
  const Copy& c = GetParam();
  SampleCopy copy;
  c.apply(copy);
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  ASSERT_EQ(check.signal, 0) << check.errors;
  EXPECT_EQ(check.status, c.first.empty() ? 0 : 1) << check.output;
  EXPECT_EQ(check.output.rfind(c.first, 0), 0u) << check.output;
  // A copy the player plays whole has no "stops:" line.
  if (c.first.rfind("warns: ", 0) == 0) {
    EXPECT_EQ(check.output.find("stops: "), std::string::npos) << check.output;
  }
  if (!c.args) return;
  const tool_test::Run play = RunPlayer(copy.path(), "PLAYER_FRAMES=" + std::to_string(c.frames), c.args);
  EXPECT_EQ(play.signal, 0);
  EXPECT_EQ(play.status, c.status) << PlayerErrors(copy.path());
  EXPECT_NE(PlayerErrors(copy.path()).find(c.playerSays), std::string::npos) << PlayerErrors(copy.path());
}

const std::string kNoRoom = Utf8("メモリ不足により、ステージの初期設定に失敗しました！");
const std::string kRefused = "stops: data\\stgz\\c01-1.stgz_000: the player would show \"" + kNoRoom + "\"";
const std::string kBroken = Utf8("ステージファイル data\\stgz\\c01-1.stgz_000 が破損しています！");
const std::string kBrokenLine = "stops: data\\stgz\\c01-1.stgz_000: the player would show \"" + kBroken;
const std::string kNoHero = Utf8("主人公が配置されていないのでプレイできません！");
const char kC01[] = "'data\\stgz\\c01-1.stgz'";
const std::string kNewer = ": was written by a newer version (772) than the player reads (771); the player reads it";
const std::string kAfter = ": 8 bytes follow the end of ";

const Copy kCopies[] = {
    // Stages the player's stage start or set-up refuses, with its box, and closes.
    {"Width0", [](const SampleCopy& g) { SetWidth(g, 0); }, kRefused, kC01, kNoRoom, 20, 1},
    {"WidthMinus48", [](const SampleCopy& g) { SetWidth(g, -48); }, kRefused},
    {"Width200000", [](const SampleCopy& g) { SetWidth(g, 200000); }, kRefused, kC01, kNoRoom, 20, 1},
    {"Height0", [](const SampleCopy& g) { SetHeight(g, 0); }, kRefused},
    // A height of 1 leaves placed blocks outside: the player's stage loader refuses it.
    {"Height1", [](const SampleCopy& g) { SetHeight(g, 1); }, kBrokenLine, kC01, kBroken, 20, 1},
    {"EightBytesAfterTheTrailer", [](const SampleCopy& g) { AppendBytes(g, "data/stgz/c01-1.stgz_000"); }, kBrokenLine,
     kC01, kBroken, 20, 1},
    {"NoHero", [](const SampleCopy& g) { tool_test::RemoveHero(g.path(), kC01File); },
     "stops: data\\stgz\\c01-1.stgz_000: the player would show \"" + kNoHero + "\"", kC01, kNoHero, 20, 1},
    // The sheet the stage's characters are drawn from, missing: every stage's entry
    // stops on it (one line, for the first stage set up).
    {"CharacterSheetMissing", [](const SampleCopy& g) { fs::remove(g / "bmp/Character1.bmp"); },
     "stops: bmp\\Character1.bmp: is missing (named by the player's picture slots)\nstops: "
     "data\\stgz\\c01-1.stgz_000: the player would show \"bmp\\Character1.bmp " + Utf8("の読み込みに失敗！") + "\"\n",
     kC01, "bmp\\Character1.bmp " + Utf8("の読み込みに失敗！"), 20, 1},
    // A further sheet a placed character is drawn from, missing: the player logs it as it
    // sets the stage up and plays on without the picture.
    {"SecondSheetMissing",
     [](const SampleCopy& g) {
       ChangeStage(g.path(), kC01File, [](cStageData& s) {
         for (cCharaData& c : s.m_Charas) {
           if (c.m_cSide != OBJKIND_PLAYER) c.m_sPicture = static_cast<int16_t>(15 + c.m_sPicture % 15);
         }
       });
       fs::remove(g / "bmp/Character2.bmp");
     },
     "warns: bmp\\Character2.bmp: cannot be loaded as the player sets up data\\stgz\\c01-1.stgz_000 (it logs "
     "\"LoadImage Err bmp\\Character2.bmp\" and plays without the picture)",
     kC01, "LoadImage Err bmp\\Character2.bmp", 60, 0},
    // Records of a newer version, and bytes after the record: the player reads on.
    {"SystemNewer", [](const SampleCopy& g) { NewerVersion(g, "data/System.dat"); }, "warns: data\\System.dat" + kNewer},
    {"WorldMapNewer", [](const SampleCopy& g) { NewerVersion(g, "data/WorldMap.dat"); },
     "warns: data\\WorldMap.dat" + kNewer},
    {"CommonPaletteNewer", [](const SampleCopy& g) { NewerVersion(g, "data/CommonPalette.cpltz"); },
     "warns: data\\CommonPalette.cpltz" + kNewer},
    {"SoundNewer", [](const SampleCopy& g) { NewerVersion(g, "data/database/Sound.dat"); },
     "warns: data\\database\\Sound.dat" + kNewer},
    {"AnimeNewer", [](const SampleCopy& g) { NewerVersion(g, "data/database/Anime.dat"); },
     "warns: data\\database\\Anime.dat" + kNewer},
    {"SystemLonger", [](const SampleCopy& g) { AppendBytes(g, "data/System.dat"); }, "warns: data\\System.dat" + kAfter},
    {"WorldMapLonger", [](const SampleCopy& g) { AppendBytes(g, "data/WorldMap.dat"); },
     "warns: data\\WorldMap.dat" + kAfter},
    {"CommonPaletteLonger", [](const SampleCopy& g) { AppendBytes(g, "data/CommonPalette.cpltz"); },
     "warns: data\\CommonPalette.cpltz" + kAfter},
    {"SoundLonger", [](const SampleCopy& g) { AppendBytes(g, "data/database/Sound.dat"); },
     "warns: data\\database\\Sound.dat" + kAfter},
    {"AnimeLonger", [](const SampleCopy& g) { AppendBytes(g, "data/database/Anime.dat"); },
     "warns: data\\database\\Anime.dat" + kAfter},
    // Pictures the player logs and plays without.
    {"EffectRow1PictureMissing",
     [](const SampleCopy& g) { MissingPicture(g, "data\\database\\Effect.dat", 1, &cEffectData::m_strFile); },
     "warns: bmp\\gone.bmp: is missing (named by Effect.dat row 1; the player logs it and plays"},
    {"SpecialBitmapRow1PictureMissing",
     [](const SampleCopy& g) { MissingPicture(g, "data\\database\\Bmp_CharaExc.dat", 1, &cBmpCharaExcData::m_strFile); },
     "warns: bmp\\gone.bmp: is missing (named by Bmp_CharaExc.dat row 1; the player logs it and plays"},
    {"SwordRow0PictureMissing",
     [](const SampleCopy& g) { MissingPicture(g, "data\\database\\SwordType.dat", 0, &cSwordTypeData::m_strFileA); },
     "warns: bmp\\gone.bmp: is missing (named by SwordType.dat row 0; the player logs it and plays"},
    {"MapBackgroundMissing",
     [](const SampleCopy& g) {
       ASSERT_TRUE(tool_test::InGameFolder(g.path(), [] {
         cWorldMapData map;
         ASSERT_TRUE(map.LoadFile("data\\WorldMap.dat"));
         map.m_bBackPicture = 1;
         map.m_strBackPicture = "bmp\\gone.bmp";
         ASSERT_TRUE(map.SaveFile("data\\WorldMap.dat"));
       }));
     },
     "warns: bmp\\gone.bmp: is missing (named by the background picture of data\\WorldMap.dat; the player logs it"},
    {"Palette24Bits", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/plt/Palette.bmp", 16, 24); },
     "warns: bmp\\plt\\Palette.bmp: is a 24-bit picture"},
    // A picture command's picture that is not there: the player closes.
    {"PictureCommandFileMissing",
     [](const SampleCopy& g) { MissingPicture(g, "data\\database\\Picture.dat", 1, &cPictureData::m_strFile); },
     "stops: bmp\\gone.bmp: is missing (named by Picture.dat row 1; a picture command that shows it makes the player "
     "show \"bmp\\gone.bmp " + Utf8("読み込み失敗！") + "\" and close",
     "'data\\stgz\\c04-1.stgz'", "bmp\\gone.bmp " + Utf8("読み込み失敗！"), 200, 1},
    // Fixed pictures too small for their cells.
    {"ItemSheetOf32Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/Item.bmp", 32, 32); },
     "warns: bmp\\Item.bmp: is 32 x 32 dots, too small for the cell at "},
    {"StatusWindowOf16Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/StatusWindow.bmp", 16, 16); },
     "warns: bmp\\StatusWindow.bmp: is 16 x 16 dots, too small for the status bar's frame"},
    {"AccessoryOf16Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/Accessory.bmp", 16, 16); },
     "warns: bmp\\Accessory.bmp: is 16 x 16 dots, too small for the status bar's symbols and gauges"},
    {"WordOf16Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/Word.bmp", 16, 16); },
     "warns: bmp\\Word.bmp: is 16 x 16 dots, too small for the time limit's digits"},
    // Tunes the player's readers refuse: it plays no music there.
    {"MidiCutInsideATrack", [](const SampleCopy& g) { CutMidi(g, 200); },
     "warns: bgm\\Title.mid: the player's MIDI reader refuses it (it logs \"Midi bgm\\Title.mid Init ",
     kC01, "Midi bgm\\Title.mid Init ", 20, 0},
    {"MidiWithoutItsLast3Bytes",
     [](const SampleCopy& g) { CutMidi(g, testing_support::ReadFileBytes(g / "bgm/Title.mid").size() - 3); },
     "warns: bgm\\Title.mid: the player's MIDI reader refuses it (it logs \"Midi bgm\\Title.mid Init "},
    {"OggOpusStream", [](const SampleCopy& g) { testing_support::WriteFileBytes(g / "bgm/Title.ogg", OggOpusPage()); },
     "warns: bgm\\Title.ogg: is an Ogg Opus stream; the player plays Ogg Vorbis only"},
    {"WorldMapChipOf32Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/WorldMapChip.bmp", 32, 32); },
     "warns: bmp\\WorldMapChip.bmp: is 32 x 32 dots, too small for the cell at "},
    {"WorldEventOf32Dots", [](const SampleCopy& g) { tool_test::WriteBmp(g / "bmp/WorldEvent.bmp", 32, 32); },
     "warns: bmp\\WorldEvent.bmp: is 32 x 32 dots, too small for the cell at (32, 0) that link 0 of the world-map "
     "event at "},
    // A stage name whose code page 932 bytes hold 0x5C as a second byte.
    {"StageNameWithA5CSecondByte",
     [](const SampleCopy& g) {
       fs::copy_file(g / "data/stgz/c01-1.stgz_000", g / ("data/stgz/" + std::string("\x83\x5C\x83\x74\x83\x67\x95\x5C") +
                                                          "-1.stgz_000"));
     },
     ""},
    // A key in small letters: the player does not know it and asks how to draw.
    {"Direct3DInSmallLetters", [](const SampleCopy& g) { tool_test::EditIni(g.path(), "Direct3D=", "direct3d="); },
     "warns: System.ini: names the key \"direct3d\", which the player does not know"},
    {"Direct3DAlsoInItsOwnCase", [](const SampleCopy& g) { tool_test::EditIni(g.path(), "Exit", "direct3d=0\nExit"); }, ""},
};

INSTANTIATE_TEST_SUITE_P(Copies, PlayedCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<Copy>& info) { return std::string(info.param.name); });

// Every change of a "warns:" row in one copy: the player plays it whole, without a box.
TEST(PlayedCopy, ThePlayerPlaysTheWarnedCopiesWhole) {
  SampleCopy copy;
  for (const Copy& c : kCopies) {
    if (c.first.rfind("warns: ", 0) == 0) c.apply(copy);
  }
  const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
  EXPECT_EQ(check.output.find("stops: "), std::string::npos) << check.output;
  const tool_test::Run play = RunPlayer(copy.path(), "PLAYER_FRAMES=200", "'data\\stgz\\c01-1.stgz'");
  EXPECT_EQ(play.signal, 0);
  EXPECT_EQ(play.status, 0) << PlayerErrors(copy.path());
  EXPECT_EQ(PlayerErrors(copy.path()).find("[message box]"), std::string::npos) << PlayerErrors(copy.path());
}

}  // namespace
