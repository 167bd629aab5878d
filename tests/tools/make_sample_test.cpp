// make-sample writes only into a new or empty folder, or one it wrote before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/player-make-sample-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MakeSample, RefusesAFolderThatHoldsAGameOfItsOwn) {
  TempDir dir;
  fs::create_directories(dir.path + "/data");
  std::ofstream(dir.path + "/data/System.dat") << "the game's own";
  const tool_test::Run run = RunTool("make-sample", {dir.path});
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("is not empty"), std::string::npos) << run.errors;
  EXPECT_EQ(ReadAll(dir.path + "/data/System.dat"), "the game's own");
  EXPECT_FALSE(fs::exists(dir.path + "/System.ini"));
}

TEST(MakeSample, RewritesAFolderItWroteAndKeepsThePlayersFiles) {
  TempDir dir;
  ASSERT_EQ(RunTool("make-sample", {dir.path}).status, 0);  // empty
  fs::create_directories(dir.path + "/user_data");
  std::ofstream(dir.path + "/user_data/Option.dat") << "kept";
  fs::remove(dir.path + "/data/System.dat");
  const tool_test::Run run = RunTool("make-sample", {dir.path});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fs::exists(dir.path + "/data/System.dat"));
  EXPECT_EQ(ReadAll(dir.path + "/user_data/Option.dat"), "kept");
}

}  // namespace
