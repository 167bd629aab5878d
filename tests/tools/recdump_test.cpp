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
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;
using tool_test::SampleCopy;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CutToHalf(const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }

struct DamagedFile {
  const char* name;
  const char* file;  // in a copy of the sample
  std::function<void(const fs::path&)> damage;
  const char* kind;  // --kind, or null
  const char* expected;  // part of the message on stderr
};

void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }

class RecdumpDamaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(RecdumpDamaged, SaysWhatIsWrongAndFails) {
  SampleCopy copy;
  const fs::path file = copy / GetParam().file;
  GetParam().damage(file);
  const tool_test::Run run = GetParam().kind ? RunTool("recdump", {file.string(), "--kind", GetParam().kind})
                                             : RunTool("recdump", {file.string()});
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
       std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
       f.seekp(-4, std::ios::end);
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
    uint32_t last;  // 0: no trailer written (version 172)
    int status;
  } cases[] = {
      {172, 0, 0},       {173, kStageTrailer, 0}, {173, 1, 0},   {174, kStageTrailer, 0},
      {174, 1, 1},       {kDataVersion, kStageTrailer, 0},       {kDataVersion, 0x12345678, 1},
  };
  SampleCopy dir;
  const fs::path cwd = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", last word " << c.last);
    const fs::path file = dir / "t.stgz_000";
    fs::current_path(dir.path());
    g_nDataVersion = c.version;
    cStageData stage;
    ASSERT_TRUE(stage.SaveFile("t.stgz_000"));
    g_nDataVersion = kDataVersion;
    fs::current_path(cwd);
    std::string bytes = ReadAll(file);
    ASSERT_GE(bytes.size(), 8u);
    bytes.resize(bytes.size() - 4);
    if (c.last) bytes.append(reinterpret_cast<const char*>(&c.last), 4);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    const tool_test::Run run = RunTool("recdump", {file.string()});
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(run.output.empty(), c.status != 0);
    // The player's own test before it loads a stage file agrees.
    fs::current_path(dir.path());
    EXPECT_EQ(CheckStageTrailer("t.stgz_000"), c.status == 0 ? 1 : 0);
    fs::current_path(cwd);
  }
}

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
  fs::remove_all(aloneDir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(BgmRows(run.output), "\"m_BgmRows\":[1,2,2,2]");
  EXPECT_NE(run.errors.find("not checked"), std::string::npos) << run.errors;

  // A game whose music table has two rows: row 2 is not there.
  const fs::path cwd = fs::current_path();
  fs::current_path(copy.path());
  g_nDataVersion = kDataVersion;
  cSafeVector<cBgmData> rows;
  ASSERT_TRUE(LoadTableFile(rows, "data\\database\\Bgm.dat"));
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
  g_nDataVersion = kDataVersion;
  cCommonPalette palette;
  ASSERT_TRUE(palette.SaveFile(own.string().c_str()));
  EXPECT_EQ(palette.m_Blocks.size(), 2u);
  EXPECT_EQ(ReadAll(out), ReadAll(own));
}

// A flow file whose flow holds, through one command each, `levels` levels of flows.
void WriteNestedFlow(const fs::path& path, int levels) {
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
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find("recdump: "), std::string::npos);
}

}  // namespace
