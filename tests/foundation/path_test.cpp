#include "foundation/path.h"

#include <gtest/gtest.h>

#include <filesystem>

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
