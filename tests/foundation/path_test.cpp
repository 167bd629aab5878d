#include "foundation/path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/log.h"
#include "platform/fs/path.h"
#include "support/test_support.h"

using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

TEST(PathTest, ExtensionHelpers) {
  std::string dst;
  EXPECT_EQ(1, ChangeExt(dst, "stage.dat", "stgz"));
  EXPECT_EQ("stage.stgz", dst);
  EXPECT_EQ(1, ChangeExt(dst, "stage.dat", nullptr));
  EXPECT_EQ("stage", dst);
  EXPECT_EQ(0, ChangeExt(dst, "notes", "stgz"));
  EXPECT_EQ("notes", dst);
  EXPECT_EQ(1, ChangeExt(dst, "data.old\\file", "stgz"));  // the last dot of the whole path
  EXPECT_EQ("data.stgz", dst);

  std::string p = "a\\b.c.txt";
  EXPECT_EQ(1, RemoveExt(p));
  EXPECT_EQ("a\\b.c", p);
  p = "noext";
  EXPECT_EQ(0, RemoveExtStr(p));
  EXPECT_EQ("noext", p);
  EXPECT_EQ(1, GetExt(dst, "x.stgz_003"));
  EXPECT_EQ("stgz_003", dst);
  EXPECT_EQ(0, GetExt(dst, "x"));

  EXPECT_EQ(1, AddNumberSuffix(dst, "user\\x.dat", 0, 5));
  EXPECT_EQ("user\\x_05.dat", dst);
  EXPECT_EQ(0, AddNumberSuffix(dst, "user\\x", 1, 2));
}

TEST(PathTest, StripDirectorySkipsDoubleByteTrailBackslash) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"data\\stgz\\a.stgz_001", "a.stgz_001"},
      {"bmp\\画像\\a.bmp", "a.bmp"},
      {"bmp\\ソ", "ソ"},          // ソ is 83 5C
      {"表示.bmp", "表示.bmp"},   // 表 is 95 5C
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    std::string p = c.in;
    StripDirectory(p);
    EXPECT_EQ(c.out, p) << c.in;
  }
}

TEST(PathTest, FullAndRelativePaths) {
  ScopedTempDir dir;
  const std::string cwd = plat::fs::CurrentFolder();
  std::string p = "\\already\\full.txt";
  EXPECT_EQ(1, MakeFullPath(p));
  EXPECT_EQ("\\already\\full.txt", p);
  p = "Report_Game.txt";
  EXPECT_EQ(1, MakeFullPath(p));
  EXPECT_EQ(cwd + "\\Report_Game.txt", p);

  EXPECT_EQ(1, MakeRelativePath(p));
  EXPECT_EQ("Report_Game.txt", p);
  p = cwd + "\\data\\stgz\\a.stgz_001";
  EXPECT_EQ(1, MakeRelativePathStr(p));
  EXPECT_EQ("data\\stgz\\a.stgz_001", p);
  p = "data\\x";
  EXPECT_EQ(1, MakeRelativePath(p));  // relative stays
  EXPECT_EQ("data\\x", p);
  p = "\\elsewhere\\y.txt";
  EXPECT_EQ(1, MakeRelativePath(p));
  EXPECT_EQ(0u, p.find("..\\"));
  p = "C:\\win\\y.txt";  // another drive has no relative form
  EXPECT_EQ(0, MakeRelativePath(p));
  EXPECT_EQ("C:\\win\\y.txt", p);
}

TEST(PathTest, FindNumberedFileTakesHighestNumberInAnyCase) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.path() + "/Data/stgz");
  std::string dst = "unchanged";
  EXPECT_EQ(0, FindNumberedFile(dst, "data\\stgz\\a.dat", "stgz"));
  EXPECT_EQ("unchanged", dst);
  WriteFileBytes(dir.path() + "/Data/stgz/a.stgz_001", "x");
  WriteFileBytes(dir.path() + "/Data/stgz/A.STGZ_010", "x");
  WriteFileBytes(dir.path() + "/Data/stgz/a.stgz_99", "x");    // two digits: not numbered
  WriteFileBytes(dir.path() + "/Data/stgz/ab.stgz_500", "x");  // another name
  EXPECT_EQ(1, FindNumberedFile(dst, "data\\stgz\\a.dat", "stgz"));
  EXPECT_EQ("data\\stgz\\a.stgz_010", dst);
  EXPECT_TRUE(plat::fs::IsRegularFile(dst));  // found through the path boundary
  EXPECT_EQ("data\\stgz\\a.stgz_010", FindNumberedFileStr("data\\stgz\\a.stgz", "stgz"));
  // Without a dot the name is taken as it is.
  WriteFileBytes(dir.path() + "/plain_000", "x");
  EXPECT_EQ("plain_000", FindNumberedFileStr("plain", "stgz"));
}

namespace {
// Makes folder (an OS path) the current folder for the scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  ~ScopedCwd() { std::filesystem::current_path(m_old); }

 private:
  std::filesystem::path m_old;
};

std::string ReadOs(const std::string& osPath) { return testing_support::ReadFileBytes(osPath); }
}  // namespace

TEST(PathTest, AGameFolderOutsideCodePage932KeepsItsOwnBytes) {
  // UTF-8 names: "café", "Téléchargements", "游戏" (the last character has no code
  // page 932 form).
  const char* folders[] = {"caf\xC3\xA9", "T\xC3\xA9l\xC3\xA9" "chargements", "\xE6\xB8\xB8\xE6\x88\x8F"};
  for (const char* name : folders) {
    ScopedTempDir dir;
    const std::string os = dir.path() + "/" + name;
    ScopedCwd cwd(os);
    const std::string folder = plat::fs::CurrentFolder();
    EXPECT_NE(std::string::npos, folder.find(name)) << name;
    std::string log = kLogFileName;
    ASSERT_EQ(1, MakeFullPath(log));
    EXPECT_EQ(folder + "\\Report_Game.txt", log);
    EXPECT_EQ(os + "/Report_Game.txt", plat::fs::ToOsPath(log)) << name;
    ASSERT_EQ(1, OpenLog(log.c_str())) << name;
    EXPECT_EQ(1, WriteLog("%s", log.c_str()));
    // The line naming the log holds the folder's bytes as the system gave them.
    EXPECT_EQ(folder + "\\Report_Game.txt\r\n", ReadOs(os + "/Report_Game.txt")) << name;
    // A project part below it is still code page 932 ("表" 95 5C), letter case free.
    std::filesystem::create_directories(os + "/Data/\xE8\xA1\xA8");
    WriteFileBytes(os + "/Data/\xE8\xA1\xA8/a.stgz_002", "x");
    std::string stage = folder + "\\data\\\x95\x5C\\A.stgz_002";
    EXPECT_TRUE(plat::fs::IsRegularFile(stage)) << name;
    EXPECT_EQ(1, MakeRelativePath(stage));
    EXPECT_EQ("data\\\x95\x5C\\A.stgz_002", stage);
    std::string full = "data\\\x95\x5C\\a.dat";
    ASSERT_EQ(1, MakeFullPath(full));
    EXPECT_EQ(folder + "\\data\\\x95\x5C\\a.stgz_002", FindNumberedFileStr(full, "stgz"));
    OpenLog("Report_Game.txt");
  }
  OpenLog("Report_Game.txt");
}

TEST(PathTest, LetterCaseFoldsOnlySingleByteLetters) {
  ScopedTempDir dir;
  // "ス" is 83 58 and "ベ" 83 78: their second bytes differ only as 'X' and 'x' do.
  WriteFileBytes(dir.path() + "/\xE3\x83\x99.stgz_005", "x");  // "ベ.stgz_005"
  std::string dst = "unchanged";
  EXPECT_EQ(0, FindNumberedFile(dst, "\x83\x58.dat", "stgz"));
  EXPECT_EQ("unchanged", dst);
  EXPECT_EQ(1, FindNumberedFile(dst, "\x83\x78.DAT", "STGZ"));
  EXPECT_EQ("\x83\x78.STGZ_005", dst);
  EXPECT_TRUE(plat::fs::IsRegularFile(dst));

  // The current folder is ".../ベ"; a path through ".../ス" is another folder.
  const std::string parent = plat::fs::CurrentFolder();
  {
    ScopedCwd cwd(dir.path() + "/\xE3\x83\x99");
    std::string p = parent + "\\\x83\x58\\x.txt";
    EXPECT_EQ(1, MakeRelativePath(p));
    EXPECT_EQ("..\\\x83\x58\\x.txt", p);
    p = parent + "\\\x83\x78\\x.txt";
    EXPECT_EQ(1, MakeRelativePath(p));
    EXPECT_EQ("x.txt", p);
  }
  // Two real folders that differ in letter case are two folders; a name that exists
  // only in another case is the folder the lookup finds.
  std::filesystem::create_directories(dir.path() + "/game");
  {
    ScopedCwd cwd(dir.path() + "/Game");
    std::string p = parent + "\\game\\x.txt";
    EXPECT_EQ(1, MakeRelativePath(p));
    EXPECT_EQ("..\\game\\x.txt", p);
    p = parent + "\\GAME\\x.txt";
    EXPECT_EQ(1, MakeRelativePath(p));
    EXPECT_EQ("x.txt", p);  // "GAME" is not there as written: the lookup takes "Game", first by name
  }
  std::filesystem::remove(dir.path() + "/game");
  {
    ScopedCwd cwd(dir.path() + "/Game");
    std::string p = parent + "\\GAME\\sub\\x.txt";
    EXPECT_EQ(1, MakeRelativePath(p));
    EXPECT_EQ("sub\\x.txt", p);
  }
}
