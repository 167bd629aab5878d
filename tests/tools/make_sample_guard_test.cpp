// make-sample keeps its writes inside the folder it is given: it refuses a folder of the
// sample that is a symbolic link, and a second run into a folder another run holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;

using tool_test::TempDir;

TEST(MakeSampleGuard, RefusesAFolderOfTheSampleThatIsALinkAndWritesNothingThrough) {
  TempDir dir;
  const std::string out = dir.path + "/game", elsewhere = dir.path + "/elsewhere";
  ASSERT_EQ(RunTool("make-sample", {out}).status, 0);
  fs::create_directories(elsewhere);
  fs::remove_all(out + "/wave");
  fs::create_directory_symlink(elsewhere, out + "/wave");
  const tool_test::Run run = RunTool("make-sample", {out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("wave is a symbolic link"), std::string::npos) << run.errors;
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists(out + "/.make-sample-new"));
}

TEST(MakeSampleGuard, ASecondRunIntoAFolderInUseSaysAnotherIsRunning) {
  TempDir dir;
  const int held = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const tool_test::Run run = RunTool("make-sample", {dir.path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("another make-sample is writing into"), std::string::npos) << run.errors;
  EXPECT_TRUE(fs::is_empty(dir.path));
  close(held);
  EXPECT_EQ(RunTool("make-sample", {dir.path}).status, 0);
  EXPECT_TRUE(fs::exists(dir.path + "/System.ini"));
}

}  // namespace
