// projcheck on a game folder whose player's folders lead outside it: the player
// refuses to start there, and projcheck names the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;

TEST(ProjcheckWrittenFolders, AFolderThePlayerWritesIntoThatIsALinkStopsThePlayer) {
  for (const char* link : {"user_data", "user_data/rplz"}) {
    SCOPED_TRACE(link);
    testing_support::ScopedTempDir outside;
    tool_test::SampleCopy copy;
    fs::create_directories(copy / "user_data");
    fs::remove_all(copy / link);
    fs::create_directory_symlink(outside.path(), copy / link);
    const tool_test::Run check = tool_test::RunTool("projcheck", {copy.path()});
    EXPECT_EQ(check.status, 1) << check.output;
    std::string name = link;
    for (char& c : name) c = c == '/' ? '\\' : c;
    EXPECT_NE(check.output.find("stops: " + name + ": is a symbolic link"), std::string::npos) << check.output;
    EXPECT_TRUE(fs::is_empty(outside.path()));
  }
}

}  // namespace
