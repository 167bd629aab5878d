// The default-data copy in game folders whose names have no code page 932 form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/project/default_data.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"

namespace {
namespace sfs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
}  // namespace

TEST(DefaultDataFolders, TheCopyWorksInAFolderOfAnyName) {
  plat::ForceHeadless(1);
  // The copy asks before it starts, and this script answers yes without a window.
  plat::SetMessageBoxScript([](const plat::MessageBoxRecord&) { return IDYES; });
  // UTF-8: "café", "Téléchargements", "游戏".
  for (const char* name : {"caf\xC3\xA9", "T\xC3\xA9l\xC3\xA9" "chargements", "\xE6\xB8\xB8\xE6\x88\x8F"}) {
    testing_support::ScopedTempDir dir;
    const sfs::path game = sfs::path(dir.path()) / name;
    sfs::create_directories(game / "default" / "database");
    WriteFileBytes((game / "default" / "database" / "Anime.dat").string(), "anime");
    // The project paths are relative, so the game folder has to be the current one during the
    // copy.
    sfs::current_path(game);
    EXPECT_EQ(1, CreateDefaultData(nullptr)) << name;
    EXPECT_EQ("anime", ReadFileBytes((game / "data" / "database" / "Anime.dat").string())) << name;
    // Step out of the game folder before the temporary folder is removed at the end of the pass.
    sfs::current_path(dir.path());
  }
  // These settings outlive the test, so they are reset for the tests that follow.
  plat::SetMessageBoxScript(nullptr);
  plat::ForceHeadless(-1);
  plat::TakeMessageBoxLog();
}
