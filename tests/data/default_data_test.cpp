// Project paths, the start-up folders and the default-data copy, on real folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/project/default_data.h"
#include "data/project/project_paths.h"
#include "platform/fs/copy.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"

namespace {
namespace sfs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Every entry below root (relative name -> file bytes, or "<dir>" / "<link>").
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto it = sfs::recursive_directory_iterator(root); it != sfs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).string();
    const auto st = it->symlink_status();
    if (sfs::is_symlink(st)) {
      out[rel] = "<link>";
    } else if (sfs::is_directory(st)) {
      out[rel] = "<dir>";
    } else {
      out[rel] = ReadFileBytes(it->path().string());
    }
  }
  return out;
}

// A plain project path (ASCII) as an OS path.
std::string OsName(const char* projectPath) {
  std::string p = projectPath;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

class DefaultData : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
    plat::SetMessageBoxScript([this](const plat::MessageBoxRecord&) { return m_answer; });
  }
  void TearDown() override {
    plat::SetMessageBoxScript(nullptr);
    plat::ForceHeadless(-1);
    plat::fs::SetCopyFailureForTests(-1);
  }
  // A default folder with files, nested and empty folders, a Shift-JIS name, and
  // symbolic links that the copy must not follow.
  void MakeDefaultFolder() {
    sfs::create_directories("default/database");
    sfs::create_directories("default/stgz/sub");
    sfs::create_directories("default/empty");
    WriteFileBytes("default/System.dat", std::string("\x03\x03\x00\x00sys", 7));
    WriteFileBytes("default/database/Anime.dat", "anime");
    WriteFileBytes("default/stgz/sub/w01-1.stgz_000", "stage");
    WriteFileBytes(reinterpret_cast<const char*>(u8"default/背景その1.bmp"), "bmp");
    sfs::create_directories("outside");
    WriteFileBytes("outside/secret.txt", "secret");
    sfs::create_symlink(sfs::absolute("outside/secret.txt"), "default/link.txt");
    sfs::create_directory_symlink(sfs::absolute("outside"), "default/linkdir");
  }
  std::vector<plat::MessageBoxRecord> Boxes() { return plat::TakeMessageBoxLog(); }

  testing_support::ScopedTempDir dir;
  int m_answer = IDYES;
};

TEST_F(DefaultData, PathTables) {
  EXPECT_STREQ(PathTable[kPathData], "data\\");
  EXPECT_STREQ(PathTable[kPathDefault], "default\\");
  EXPECT_STREQ(PathTable[kPathCommonPalette], "data\\CommonPalette.cpltz");
  EXPECT_STREQ(PathTable[kPathWorldMap], "data\\WorldMap.dat");
  EXPECT_STREQ(PathTable[kPathAnimeSet], "data\\database\\AnimeSet.dat");
  EXPECT_STREQ(PathTable[kPathDefaultAnimeSet], "default\\database\\AnimeSet.dat");
  EXPECT_STREQ(PathTable[kPathBgm], "data\\database\\Bgm.dat");
  EXPECT_STREQ(PathTable[kPathDefaultBgm], "default\\database\\Bgm.dat");
  EXPECT_STREQ(PathTable[kPathSystem], "data\\System.dat");
  EXPECT_STREQ(PathTable[kPathChallengeStage], "data\\stgz\\c");
  EXPECT_STREQ(PathTable[kPathStorySlot], "user_data\\story\\Story");
  EXPECT_STREQ(PathTable[kPathChallengeSave], "user_data\\challenge\\Challenge.dat");
  EXPECT_STREQ(PathTable[kPathOption], "user_data\\Option.dat");
  EXPECT_STREQ(PathTable[kPathWindow], "user_data\\Window.dat");
  EXPECT_STREQ(PathTable[kPathCount - 1], "user_data\\Window.dat");
  EXPECT_STREQ(FileKindTable[kFileKindStage], "stgz");
  EXPECT_STREQ(FileKindTable[kFileKindRanking], "rkg");
  EXPECT_STREQ(StartupFolders[0], "user_data");
  EXPECT_STREQ(StartupFolders[4], "user_data\\rplz");
  EXPECT_STREQ(StartupFolders[kStartupFolderCount - 1], "bgm");
}

// Answered yes: data becomes a copy of default's contents and the start-up folders
// are made; links are neither followed nor copied.
TEST_F(DefaultData, YesCopiesTheDefaultFolder) {
  MakeDefaultFolder();
  ASSERT_EQ(CreateDefaultData(nullptr), 1);
  const std::vector<plat::MessageBoxRecord> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "データが存在しません！デフォルトデータを作成しますか？\n");
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].caption), "デフォルトデータ作成の確認");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);

  std::map<std::string, std::string> expected = Tree("default");
  expected.erase("link.txt");
  expected.erase("linkdir");
  EXPECT_EQ(Tree("data"), expected);
  EXPECT_FALSE(sfs::exists("data/default"));
  EXPECT_EQ(ReadFileBytes("outside/secret.txt"), "secret");

  MakeStartupFolders();
  for (const char* folder : StartupFolders) EXPECT_TRUE(sfs::is_directory(OsName(folder))) << folder;
  EXPECT_EQ(ReadFileBytes("data/database/Anime.dat"), "anime");
  // With data present nothing is asked, whether or not default exists.
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  sfs::remove_all("default");
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DefaultData, NoOrNoDefaultFolderReturnsZero) {
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_TRUE(Boxes().empty());
  MakeDefaultFolder();
  m_answer = IDNO;
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(sfs::exists("data"));
}

// A failed copy removes everything it made and nothing else.
TEST_F(DefaultData, FailedCopyLeavesNothingBehind) {
  MakeDefaultFolder();
  const std::map<std::string, std::string> source = Tree("default");
  for (int failAt : {0, 1, 3, 6}) {
    SCOPED_TRACE(failAt);
    plat::fs::SetCopyFailureForTests(failAt);
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_FALSE(sfs::exists(sfs::symlink_status("data")));
    EXPECT_FALSE(sfs::exists(sfs::symlink_status("data.copying")));
  }
  plat::fs::SetCopyFailureForTests(-1);
  EXPECT_EQ(Tree("default"), source);
  EXPECT_EQ(ReadFileBytes("outside/secret.txt"), "secret");

  // Something named data that is not a folder is asked about, never replaced.
  WriteFileBytes("data", "mine");
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_EQ(ReadFileBytes("data"), "mine");
}

// A copy cut short (the player ended during it) is left in the staging folder beside
// data, never as data; the next start copies again from the start.
TEST_F(DefaultData, ACopyCutShortIsMadeAgain) {
  MakeDefaultFolder();
  std::map<std::string, std::string> expected = Tree("default");
  expected.erase("link.txt");
  expected.erase("linkdir");
  sfs::create_directories("data.copying/database");
  WriteFileBytes("data.copying/database/Anime.dat", "an");  // cut in the middle
  WriteFileBytes("data.copying/stray.dat", "left over");
  sfs::create_directory_symlink(sfs::absolute("outside"), "data.copying/linkdir");
  m_answer = IDNO;
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_TRUE(sfs::is_directory("data.copying")) << "nothing is done without the answer yes";
  EXPECT_FALSE(sfs::exists("data"));
  m_answer = IDYES;
  ASSERT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(Tree("data"), expected);
  EXPECT_FALSE(sfs::exists(sfs::symlink_status("data.copying")));
  EXPECT_EQ(ReadFileBytes("outside/secret.txt"), "secret");
}

// default that is a link: out of the game folder it counts as missing (nothing asked,
// nothing copied); inside the folder it is copied as before.
TEST_F(DefaultData, ADefaultLinkOutOfTheGameFolderIsNotCopied) {
  testing_support::ScopedTempDir away;
  const std::string outsideDefault = away.path() + "/default";
  sfs::create_directories(outsideDefault + "/database");
  WriteFileBytes(outsideDefault + "/database/Anime.dat", "anime");
  testing_support::ScopedTempDir game;
  sfs::create_directory_symlink(outsideDefault, "default");
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(sfs::exists("data"));
  EXPECT_FALSE(sfs::exists("data.copying"));

  sfs::remove("default");
  sfs::create_directories("pristine/database");
  WriteFileBytes("pristine/database/Anime.dat", "inside");
  sfs::create_directory_symlink("pristine", "default");
  ASSERT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(ReadFileBytes("data/database/Anime.dat"), "inside");
  EXPECT_FALSE(sfs::is_symlink("data"));
}

TEST_F(DefaultData, StartupFoldersPassOverWhatCannotBeMade) {
  WriteFileBytes("bmp", "not a folder");
  sfs::create_directory("wave");
  MakeStartupFolders();
  EXPECT_TRUE(sfs::is_directory("user_data/rplz"));
  EXPECT_TRUE(sfs::is_directory("data/stgz/old_ver"));
  EXPECT_TRUE(sfs::is_directory("wave"));
  EXPECT_TRUE(sfs::is_directory("bgm"));
  EXPECT_FALSE(sfs::exists("bmp/back"));
  EXPECT_EQ(ReadFileBytes("bmp"), "not a folder");
}

}  // namespace
