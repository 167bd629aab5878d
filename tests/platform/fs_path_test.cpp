#include "platform/fs/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"

using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

TEST(FsPathTest, ResolvesSeparatorsAndLetterCase) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.path() + "/Data/Database");
  WriteFileBytes(dir.path() + "/Data/Database/AnimeSet.dat", "x");
  EXPECT_EQ("Data/Database/AnimeSet.dat", plat::fs::ToOsPath("data\\database\\animeset.DAT"));
  EXPECT_TRUE(plat::fs::IsRegularFile("DATA\\DATABASE\\ANIMESET.DAT"));
  EXPECT_TRUE(plat::fs::IsDirectory("data\\database"));
  // A missing component keeps the rest as written.
  EXPECT_EQ("Data/stgz/New.stgz", plat::fs::ToOsPath("data\\stgz\\New.stgz"));
  FILE* f = plat::fs::OpenFile("data\\DATABASE\\animeset.dat", "rb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  // Absolute paths resolve from the root.
  const std::string abs = plat::fs::CurrentFolder() + "\\data\\database\\ANIMESET.dat";
  EXPECT_TRUE(plat::fs::IsRegularFile(abs));
}

TEST(FsPathTest, DecodesBeforeSplitting) {
  ScopedTempDir dir;
  // "ソ" is 83 5C in code page 932: its second byte must not split the name.
  std::filesystem::create_directories(dir.path() + "/bmp/ソフト");
  WriteFileBytes(dir.path() + "/bmp/ソフト/表.bmp", "x");
  EXPECT_EQ("bmp/ソフト/表.bmp", plat::fs::ToOsPath("bmp\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.bmp"));
  EXPECT_TRUE(plat::fs::IsRegularFile("BMP\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.BMP"));
  bool found = false;
  for (const std::string& name : plat::fs::ListFolder("bmp")) found |= name == "\x83\x5C\x83\x74\x83\x67";
  EXPECT_TRUE(found);
}

TEST(FsPathTest, ProjectPathsFromOsPaths) {
  EXPECT_EQ("\\tmp\\\x83\x5C", plat::fs::FromOsPath("/tmp/ソ"));
  EXPECT_TRUE(plat::fs::IsAbsolute("\\x"));
  EXPECT_TRUE(plat::fs::IsAbsolute("C:\\x"));
  EXPECT_FALSE(plat::fs::IsAbsolute("data\\x"));
  EXPECT_FALSE(plat::fs::IsAbsolute(""));
}
