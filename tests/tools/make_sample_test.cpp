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

using tool_test::TempDir;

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

// An author's game begun with make-sample (or a copy of the sample) loses nothing to a
// second run: what was added or changed stays and is named; what the sample wrote and
// nobody touched is written again.
TEST(MakeSample, ASecondRunKeepsWhatAnAuthorAddedOrChangedAndNamesIt) {
  TempDir dir;
  ASSERT_EQ(RunTool("make-sample", {dir.path}).status, 0);
  const std::string game = dir.path;
  fs::copy_file(game + "/data/stgz/c01-1.stgz_000", game + "/data/stgz/w07-1.stgz_000");  // a new stage
  std::ofstream(game + "/data/stgz/c01-1.stgz_000", std::ios::binary | std::ios::app) << "a new version";
  std::ofstream(game + "/bmp/picture/Mine.bmp") << "a new picture";
  const std::string c01 = ReadAll(game + "/data/stgz/c01-1.stgz_000");
  const std::string sound = ReadAll(game + "/wave/jump.wav");
  fs::remove(game + "/wave/jump.wav");  // the sample's own, gone: written again
  std::ofstream(game + "/System.ini", std::ios::trunc) << "Direct3D=0\nExit\n";  // the author's settings
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const tool_test::Run again = RunTool("make-sample", {game});
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(ReadAll(game + "/data/stgz/c01-1.stgz_000"), c01);
    EXPECT_TRUE(fs::exists(game + "/data/stgz/w07-1.stgz_000"));
    EXPECT_EQ(ReadAll(game + "/bmp/picture/Mine.bmp"), "a new picture");
    EXPECT_EQ(ReadAll(game + "/System.ini"), "Direct3D=0\nExit\n");
    EXPECT_EQ(ReadAll(game + "/wave/jump.wav"), sound);
    for (const char* kept : {"data/stgz/c01-1.stgz_000", "data/stgz/w07-1.stgz_000", "bmp/picture/Mine.bmp",
                             "System.ini"})
      EXPECT_NE(again.errors.find(std::string("kept ") + kept), std::string::npos) << kept << "\n" << again.errors;
    EXPECT_EQ(again.errors.find("kept wave/jump.wav"), std::string::npos) << again.errors;
  }
}

// The build owns its sample folder: what a rebuild finds changed there is written anew.
TEST(MakeSample, TheBuildsOwnSampleIsWrittenAnewOnRebuild) {
  TempDir dir;
  const std::string game = dir.path + "/sample";
  ASSERT_EQ(RunTool("make-sample", {game}).status, 0);
  const std::string ini = ReadAll(game + "/System.ini");
  std::ofstream(game + "/System.ini", std::ios::trunc) << "changed by hand\n";
  fs::create_directories(game + "/user_data");
  std::ofstream(game + "/user_data/Option.dat") << "kept";
  // The source tree, from this file's name as the build (run in the build folder, the
  // test program's parent's parent) compiled it.
  fs::path source = __FILE__;
  if (source.is_relative()) source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
  const std::string script =
      (source.parent_path().parent_path().parent_path() / "tools/make-sample/adopt_build_sample.cmake").string();
  ASSERT_EQ(tool_test::RunCommand("cmake -DDIR=" + tool_test::Quote(game) + " -P " + tool_test::Quote(script)).status, 0);
  ASSERT_EQ(RunTool("make-sample", {game}).status, 0);
  EXPECT_EQ(ReadAll(game + "/System.ini"), ini);
  EXPECT_EQ(ReadAll(game + "/user_data/Option.dat"), "kept");
}

}  // namespace
