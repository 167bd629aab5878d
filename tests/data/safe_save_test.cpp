// Writing the player's files through a temporary file: a failure keeps the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/option_data.h"
#include "data/safe_save.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

namespace fs = std::filesystem;

TEST(SafeSave, FailedWriteKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::function<bool()> arrange;  // false: the case cannot be set up here
  };
  const Case cases[] = {
      {"temporary name taken by a folder",
       [] {
         fs::create_directories("user_data/Option.dat.tmp");
         WriteFileBytes("user_data/Option.dat.tmp/keep", "x");
         return true;
       }},
      {"device full",
       [] {
         if (!fs::exists("/dev/full")) return false;
         fs::create_symlink("/dev/full", "user_data/Option.dat.tmp");
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    fs::create_directory("user_data");
    WriteFileBytes("user_data/Option.dat", "old contents");
    if (!c.arrange()) continue;
    cOptionData o;
    o.m_nSoundVolume = 3;
    EXPECT_EQ(o.SaveFile("user_data\\Option.dat"), 0);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status("user_data/Option.dat")));
    EXPECT_EQ(ReadFileBytes("user_data/Option.dat"), "old contents");
  }
}

TEST(SafeSave, ParentThatIsAFileFailsCleanly) {
  ScopedTempDir dir;
  WriteFileBytes("user_data", "not a folder");
  cOptionData o;
  EXPECT_EQ(SaveRecordReplacing(o, "user_data\\Option.dat"), 0);
  EXPECT_EQ(SaveRecordReplacing(o, ""), 0);
  EXPECT_EQ(ReadFileBytes("user_data"), "not a folder");
}

TEST(SafeSave, ReplacesAnExistingFileWhole) {
  ScopedTempDir dir;
  WriteFileBytes("Option.dat", std::string(500, 'z'));
  cOptionData o;
  ASSERT_EQ(SaveRecordReplacing(o, "Option.dat"), 1);
  EXPECT_EQ(ReadFileBytes("Option.dat").size(), 36u);
  EXPECT_FALSE(fs::exists("Option.dat.tmp"));
}
