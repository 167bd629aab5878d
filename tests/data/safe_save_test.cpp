// Writing the player's files through a temporary file: a failure keeps the old file, and
// nothing left at the temporary name is ever written through.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

namespace fs = std::filesystem;

namespace {
// Lets no file grow past a few bytes while it lives, as a full disk would.
class ScopedFileSizeLimit {
 public:
  // SIGXFSZ has to be ignored before the limit drops, since its default action ends the process;
  // once ignored, a write past the limit merely fails. Only the soft limit is lowered, so the old
  // value can be put back without privileges.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_Old);
    rlimit lim = m_Old;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  // The limit goes back first, so that the old signal handling never meets the lowered limit.
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_Old);
    std::signal(SIGXFSZ, m_OldHandler);
  }

 private:
  rlimit m_Old{};
  void (*m_OldHandler)(int);
};
}  // namespace

TEST(SafeSave, FailedWriteKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"temporary name taken by a folder",
       [] {
         // The folder is given a file of its own because a plain remove only deletes an empty
         // folder.
         fs::create_directories("user_data/Option.dat.tmp");
         WriteFileBytes("user_data/Option.dat.tmp/keep", "x");
       }},
      {"disk full", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    fs::create_directory("user_data");
    WriteFileBytes("user_data/Option.dat", "old contents");
    c.arrange();
    cOptionData o;
    o.m_nSoundVolume = 3;
    // Held as its base: every record saves the same way.
    cDataRecord& record = o;
    {
      // The case is picked by its label, so a reworded "disk full" would run without a limit. 16
      // bytes is less than the 36 of a saved option file, so the write breaks off partway. The
      // inner block lifts the limit before the checks below run.
      ScopedFileSizeLimit limit(std::string(c.what) == "disk full" ? 16 : RLIM_INFINITY);
      EXPECT_EQ(record.SaveFile("user_data\\Option.dat"), 0);
    }
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status("user_data/Option.dat")));
    EXPECT_EQ(ReadFileBytes("user_data/Option.dat"), "old contents");
  }
}

TEST(SafeSave, LinksAtTheTemporaryNameAreNeverWrittenThrough) {
  struct Case {
    const char* path;      // project path saved
    const char* tempName;  // OS name of the temporary file
  };
  const Case cases[] = {{"user_data\\Option.dat", "user_data/Option.dat.tmp"},
                        {"user_data\\story\\Story01.dat", "user_data/story/Story01.dat.tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedTempDir dir;
    fs::create_directories("user_data/story");
    WriteFileBytes("victim", "precious");
    // The target is absolute because a relative one would be looked up from the link's own folder,
    // not from the folder that holds victim.
    fs::create_symlink(fs::absolute("victim"), c.tempName);
    cProgressData progress;
    cOptionData options;
    cDataRecord& record = std::string(c.path).find("story") != std::string::npos
                              ? static_cast<cDataRecord&>(progress)
                              : static_cast<cDataRecord&>(options);
    ASSERT_EQ(record.SaveFile(c.path), 1);
    EXPECT_EQ(ReadFileBytes("victim"), "precious");
    // Cutting the four characters of ".tmp" gives the name of the finished file.
    const std::string saved = std::string(c.tempName).substr(0, std::string(c.tempName).size() - 4);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved)));
    // symlink_status looks at the name itself, so a leftover link would count as existing even if
    // it led nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.tempName)));
  }
}

TEST(SafeSave, ParentThatIsAFileFailsCleanly) {
  ScopedTempDir dir;
  WriteFileBytes("user_data", "not a folder");
  cOptionData o;
  EXPECT_EQ(o.SaveFile("user_data\\Option.dat"), 0);
  EXPECT_EQ(o.SaveFile(""), 0);
  EXPECT_EQ(ReadFileBytes("user_data"), "not a folder");
}

TEST(SafeSave, ReplacesAnExistingFileWhole) {
  ScopedTempDir dir;
  // The old file is longer than the new one, so a size of 36 shows that none of its tail is left.
  WriteFileBytes("Option.dat", std::string(500, 'z'));
  cOptionData o;
  ASSERT_EQ(o.SaveFile("Option.dat"), 1);
  EXPECT_EQ(ReadFileBytes("Option.dat").size(), 36u);
  EXPECT_FALSE(fs::exists("Option.dat.tmp"));
}
