// recdump on damaged files (said on stderr, exit status 1, nothing printed), its
// cross-table checks (the game folder's own tables, or none outside a game folder),
// the default common palette and flows nested too deep to print.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/flow/flow.h"
#include "foundation/globals.h"
#include "platform/text/sjis.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;
using tool_test::SampleCopy;

// Binary mode keeps every byte as stored, and the empty braces stand for the end-of-stream
// iterator. A file that cannot be opened gives an empty string, so a caller that compares two
// files must first know that both were written.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the leading half, rounded down: 101 bytes become 50. The start of the file stays readable,
// so the reader gets into the record before it runs out of bytes.
void CutToHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }

struct DamagedFile {
  // Also the last part of the generated test's name, so it must be unique in the table and hold
  // only letters and digits.
  const char* name;
  const char* file;  // in a copy of the sample
  // Run on the copied file before recdump sees it. It takes a plain function such as CutToHalf as
  // well as a lambda.
  std::function<void(const fs::path&)> damage;
  const char* kind;  // --kind, or null
  const char* expected;  // part of the message on stderr
};

// googletest finds this by the argument's type, so it must stay in the same namespace as
// DamagedFile. Without it a case would be shown as the raw bytes of the struct.
void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }

class RecdumpDamaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(RecdumpDamaged, SaysWhatIsWrongAndFails) {
  SampleCopy copy;
  const fs::path file = copy / GetParam().file;
  GetParam().damage(file);
  const tool_test::Run run = GetParam().kind ? RunTool("recdump", {file.string(), "--kind", GetParam().kind})
                                             : RunTool("recdump", {file.string()});
  // Checked first and with ASSERT, because an exit status means nothing for a tool that was killed
  // by a signal.
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find(GetParam().expected), std::string::npos) << run.errors;
}

const DamagedFile kDamaged[] = {
    {"StageCutInHalf", "data/stgz/c02-1.stgz_000", CutToHalf, nullptr, "ends before its record does"},
    {"SettingsCutInHalf", "data/System.dat", CutToHalf, nullptr, "ends before its record does"},
    {"TableWithBytesAfterItsRows", "data/database/Bgm.dat",
     [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "xyz"; }, nullptr,
     "3 bytes follow the end of its record"},
    {"WrongKind", "data/System.dat", [](const fs::path&) {}, "stage", "is not a stage file"},
    {"StageWithoutTrailer", "data/stgz/c01-1.stgz_000",
     [](const fs::path& p) {
       // Opening for both reading and writing keeps the contents; a plain ofstream would empty the
       // file first.
       std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
       f.seekp(-4, std::ios::end);
       // Overwrites the last four bytes in place, so the length stays right and only the trailer
       // is wrong. The count is given because the text is all zero bytes and would be taken as
       // empty if streamed as a string.
       f.write("\0\0\0\0", 4);
     },
     nullptr, "does not end with the stage trailer"},
};

INSTANTIATE_TEST_SUITE_P(Files, RecdumpDamaged, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// recdump takes a stage file's last word as the player does: tested from version 174,
// read and ignored in 173, absent before.
TEST(Recdump, StageTrailerIsTestedFromTheVersionThePlayerTestsItFrom) {
  const struct {
    int version;
    // Since 0 means that no word is appended, a zero trailer cannot be tried as a wrong value
    // here.
    uint32_t last;  // 0: no trailer written (version 172)
    int status;
  } cases[] = {
      {172, 0, 0},       {173, kStageTrailer, 0}, {173, 1, 0},   {174, kStageTrailer, 0},
      {174, 1, 1},       {kDataVersion, kStageTrailer, 0},       {kDataVersion, 0x12345678, 1},
  };
  SampleCopy dir;
  // The working directory belongs to the whole process. It is changed for the calls that take a
  // bare file name and put back after each, so that later paths and tests are not affected.
  const fs::path cwd = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", last word " << c.last);
    const fs::path file = dir / "t.stgz_000";
    fs::current_path(dir.path());
    // SaveFile takes the version to write from this global, which is why it is set just for the
    // save and put back to kDataVersion right after.
    g_nDataVersion = c.version;
    cStageData stage;
    ASSERT_TRUE(stage.SaveFile("t.stgz_000"));
    g_nDataVersion = kDataVersion;
    fs::current_path(cwd);
    std::string bytes = ReadAll(file);
    // Guards the subtraction below: with fewer than 4 bytes the unsigned size would wrap round to
    // a huge one.
    ASSERT_GE(bytes.size(), 8u);
    // The last four bytes go in every case. A case with a nonzero word then gets it appended and
    // keeps its length, while the 172 case ends four bytes shorter.
    bytes.resize(bytes.size() - 4);
    if (c.last) bytes.append(reinterpret_cast<const char*>(&c.last), 4);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const tool_test::Run run = RunTool("recdump", {file.string()});
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(run.output.empty(), c.status != 0);
    // The player's own test before it loads a stage file agrees.
    fs::current_path(dir.path());
    // The two results run opposite ways: exit status 0 from recdump goes with 1 from the player's
    // check.
    EXPECT_EQ(CheckStageTrailer("t.stgz_000"), c.status == 0 ? 1 : 0);
    fs::current_path(cwd);
  }
}

// Cuts out the key and its list up to the first closing bracket, which is enough as the list holds
// plain numbers. With the key at 10 and the bracket at 30 the length is 30 + 1 - 10 = 21. A
// missing key gives an empty string, which fails the comparisons.
std::string BgmRows(const std::string& json) {
  const size_t at = json.find("\"m_BgmRows\":");
  if (at == std::string::npos) return "";
  return json.substr(at, json.find(']', at) + 1 - at);
}

TEST(Recdump, ChecksMusicRowsAgainstTheGameFoldersOwnTable) {
  SampleCopy copy;
  // The sample's scene slots name music rows 1, 2, 2, 2 of its three-row table.
  tool_test::Run run = RunTool("recdump", {copy / "data/System.dat"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(BgmRows(run.output), "\"m_BgmRows\":[1,2,2,2]");
  EXPECT_EQ(run.errors, "");

  // Outside a game folder nothing is checked against tables, with a note.
  const fs::path aloneDir = copy.path() + "-alone", alone = aloneDir / "System.dat";
  fs::create_directory(aloneDir);
  fs::copy_file(copy / "data/System.dat", alone);
  run = RunTool("recdump", {alone.string()});
  // Removed before the checks, as the folder lies outside the copy.
  fs::remove_all(aloneDir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(BgmRows(run.output), "\"m_BgmRows\":[1,2,2,2]");
  EXPECT_NE(run.errors.find("not checked"), std::string::npos) << run.errors;

  // A game whose music table has two rows: row 2 is not there.
  const fs::path cwd = fs::current_path();
  // The table paths below are relative to the game folder, so the process has to stand in it while
  // they are loaded and saved.
  fs::current_path(copy.path());
  g_nDataVersion = kDataVersion;
  cSafeVector<cBgmData> rows;
  ASSERT_TRUE(LoadTableFile(rows, "data\\database\\Bgm.dat"));
  // Rows count from 0, so two rows leave only 0 and 1 valid. The slots 1, 2, 2, 2 then read as 1,
  // 0, 0, 0, and the exit status stays 0 because a missing row is corrected, not refused.
  rows.resize(2);
  ASSERT_TRUE(SaveTableFile(rows, "data\\database\\Bgm.dat"));
  fs::current_path(cwd);
  run = RunTool("recdump", {copy / "data/System.dat"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(BgmRows(run.output), "\"m_BgmRows\":[1,0,0,0]");
}

TEST(Recdump, DefaultCommonPaletteIsWhatThePalettesOwnWriterWrites) {
  SampleCopy dir;
  const fs::path out = dir / "tool.cpltz", own = dir / "own.cpltz";
  const tool_test::Run run = RunTool("recdump", {"--default", "commonpalette", out.string()});
  ASSERT_EQ(run.status, 0);
  // Set before the save because other tests change this global; another version could give
  // different bytes.
  g_nDataVersion = kDataVersion;
  cCommonPalette palette;
  ASSERT_TRUE(palette.SaveFile(own.string().c_str()));
  EXPECT_EQ(palette.m_Blocks.size(), 2u);
  EXPECT_EQ(ReadAll(out), ReadAll(own));
}

// A flow file whose flow holds, through one command each, `levels` levels of flows.
void WriteNestedFlow(const fs::path& path, int levels) {
  // Each pass gives the current flow one command holding one flow and steps into that flow. With
  // levels = 2 the root holds a flow that holds a flow, three in all. The pointer stays good
  // because a vector is not resized again once the walk has moved inside it.
  g_nDataVersion = kDataVersion;
  cFlow root;
  cFlow* at = &root;
  for (int i = 0; i < levels; ++i) {
    at->m_Cmds.resize(1);
    at->m_Cmds[0].m_Flows.resize(1);
    at = &at->m_Cmds[0].m_Flows[0];
  }
  ASSERT_TRUE(root.SaveFile(path.string().c_str()));
}

TEST(Recdump, PrintsFlowsOnlyWhileTheyNestWithinTheBound) {
  SampleCopy dir;
  const fs::path real = dir / "real.dat", deep = dir / "deep.dat";
  WriteNestedFlow(real, 2);
  WriteNestedFlow(deep, 20);
  tool_test::Run run = RunTool("recdump", {real.string(), "--kind", "flow"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.substr(0, 1), "{");
  run = RunTool("recdump", {deep.string(), "--kind", "flow"});
  // A flow nested too deep must end in an ordinary failure, not in a crash from running out of
  // stack.
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find("recdump: "), std::string::npos);
}

// A replay file as recdump writes it, for the damage below.
fs::path DefaultReplay(const SampleCopy& dir) {
  const fs::path file = dir / "user_data/rplz/t.rplz_771";
  // recdump cannot write into a folder that does not exist, so the folders are made first.
  fs::create_directories(file.parent_path());
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(RunTool("recdump", {"--default", "replay", file.string()}).status, 0);
  return file;
}

TEST(Recdump, ReadsTheReplayItWritesAndNamesWhatIsWrongWithADamagedOne) {
  SampleCopy dir;
  const fs::path file = DefaultReplay(dir);
  tool_test::Run run = RunTool("recdump", {file.string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\"frames\":1"), std::string::npos) << run.output.substr(0, 200);
  // Both the bytes and the printed text are kept before the loop, as each case overwrites the same
  // file.
  const std::string whole = ReadAll(file);
  const std::string printed = run.output;
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
    int status;  // 1: not printed; 0: printed as the whole file is
  } cases[] = {
      {"cut by 10 bytes", whole.substr(0, whole.size() - 10), "ends before its record does", 1},
      // The player reads no further than the progress part and plays the replay.
      {"14 bytes after it", whole + std::string(14, 'x'), "14 bytes follow the end of the replay", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    run = RunTool("recdump", {file.string()});
    EXPECT_EQ(run.status, c.status);
    // Extra bytes bring a message but must not change the JSON at all, so the output is compared
    // with that of the undamaged file.
    EXPECT_EQ(run.output, c.status == 0 ? printed : "");
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
  }
}

TEST(Recdump, SaysWhichKeyConfigurationValuesThePlayerDoesNotUse) {
  SampleCopy dir;
  const fs::path file = dir / "user_data/KeyConfig.dat";
  fs::create_directories(file.parent_path());
  std::string noise(108, '\0');
  // A fixed pattern, the same on every run: 13, 110, 207, then 304 & 0xFF = 48. As 97 is odd, no
  // value repeats within the 108 bytes.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 97 + 13) & 0xFF);
  const struct {
    const char* name;
    std::string bytes;
    const char* said;  // on stderr, or null for nothing
  } cases[] = {
      {"zero bytes", std::string(108, '\0'), "12 key assignments name no key or button"},
      {"noise", noise, "key assignments name no key or button"},
      {"cut short", std::string(10, '\0'), "holds 10 of the 108 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    const tool_test::Run run = RunTool("recdump", {file.string()});
    // Unlike the damaged records above, a bad or short key configuration is still printed with
    // status 0; only the message tells of it.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, 1), "{");
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
  }
  // The default keys are used as they are: no word.
  ASSERT_EQ(RunTool("recdump", {"--default", "keyconfig", file.string()}).status, 0);
  EXPECT_EQ(RunTool("recdump", {file.string()}).errors, "");
}

TEST(Recdump, RootKindsPrintTheirVersionFirst) {
  SampleCopy copy;
  for (const char* file : {"data/System.dat", "data/WorldMap.dat", "data/CommonPalette.cpltz",
                           "data/stgz/c01-1.stgz_000"}) {
    const tool_test::Run run = RunTool("recdump", {copy / file});
    EXPECT_EQ(run.status, 0) << file << run.errors;
    // Searching backwards from position 0 can match only at the very start. The comma in the
    // pattern ends the number, so a longer version with the same first digits does not pass.
    EXPECT_EQ(run.output.rfind("{\"version\":" + std::to_string(kDataVersion) + ",", 0), 0u)
        << file << ": " << run.output.substr(0, 80);
  }
  // The window's place is a kind of its own.
  const fs::path window = copy / "user_data/Window.dat";
  fs::create_directories(window.parent_path());
  ASSERT_EQ(RunTool("recdump", {"--default", "window", window.string()}).status, 0);
  const tool_test::Run run = RunTool("recdump", {window.string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\"width\":"), std::string::npos) << run.output;
}

TEST(Recdump, PrintsDoublesShortAndCommandsWithTheirKindsNameAndLaysOutWithPretty) {
  SampleCopy copy;
  ASSERT_TRUE(tool_test::InGameFolder(copy.path(), [] {
    ASSERT_TRUE(g_CommonPalette.LoadFile("data\\CommonPalette.cpltz"));
    ASSERT_TRUE(g_PlayStage.LoadFile("data\\stgz\\c04-1.stgz_000"));
    ASSERT_FALSE(g_PlayStage.m_BackLayers.empty());
    // 0.4 has no exact double, and 17 digits would print it as 0.40000000000000002. The checks
    // below want the short form, which reads back as the same value.
    g_PlayStage.m_BackLayers.At(0).m_dFactorX = 0.4;
    g_PlayStage.m_nMusicRow = 999;
    // Saved as an editor saves it, without the game's tables to correct it.
    cFlowRefs* refs = SetFlowRefs(nullptr);
    ASSERT_TRUE(g_PlayStage.SaveFile("data\\stgz\\c04-1.stgz_000"));
    SetFlowRefs(refs);
  }));
  const std::string stage = copy / "data/stgz/c04-1.stgz_000";
  tool_test::Run run = RunTool("recdump", {stage});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\"m_dFactorX\":0.4,"), std::string::npos);
  EXPECT_EQ(run.output.find("0.40000000000000002"), std::string::npos);
  EXPECT_NE(run.output.find("\"kind_name\":\"" + plat::SjisToUtf8("コードの実行") + "\""), std::string::npos);
  // The music row the table lacks is printed as the player reads it, and said so.
  EXPECT_NE(run.output.find("\"m_nMusicRow\":0,"), std::string::npos);
  EXPECT_NE(run.errors.find("m_nMusicRow is stored as 999, which names no row of Bgm.dat"), std::string::npos)
      << run.errors;

  const tool_test::Run pretty = RunTool("recdump", {"--pretty", stage});
  ASSERT_EQ(pretty.status, 0);
  EXPECT_EQ(pretty.output.rfind("{\n  \"version\": ", 0), 0u) << pretty.output.substr(0, 40);
  // The same JSON with the layout taken out.
  std::string packed;
  bool inString = false;
  // Blanks and line ends are dropped only outside strings, so spaces within names survive and a
  // change to them would show.
  for (size_t i = 0; i < pretty.output.size(); ++i) {
    const char c = pretty.output[i];
    if (inString) {
      packed += c;
      // The character after a backslash is copied at once and not looked at, so an escaped quote
      // does not end the string.
      if (c == '\\') packed += pretty.output[++i];
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
      packed += c;
    } else if (c != ' ' && c != '\n') {
      packed += c;
    }
  }
  // The plain output has one character more, its closing line end, which the loop has dropped from
  // the pretty text.
  EXPECT_EQ(packed, run.output.substr(0, run.output.size() - 1));
}

}  // namespace
