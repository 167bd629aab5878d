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

TEST(FsPathTest, EntriesNamedInCodePage932BytesAreFound) {
  ScopedTempDir dir;
  // As an archive made on Windows unpacks here: "ソフト" and "表.BMP" as code page 932
  // bytes, not UTF-8.
  const std::string soft = "\x83\x5C\x83\x74\x83\x67";
  std::filesystem::create_directories(dir.path() + "/Bmp/" + soft);
  WriteFileBytes(dir.path() + "/Bmp/" + soft + "/\x95\x5C.BMP", "x");
  const std::string path = "bmp\\" + soft + "\\\x95\x5C.bmp";
  EXPECT_EQ("Bmp/" + soft + "/\x95\x5C.BMP", plat::fs::ToOsPath(path));
  EXPECT_TRUE(plat::fs::IsRegularFile(path));
  FILE* f = plat::fs::OpenFile(path, "rb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  // Listed under their code page 932 names, as a UTF-8 name would be.
  const auto names = plat::fs::ListFolder("bmp\\" + soft);
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ("\x95\x5C.BMP", names[0]);
  EXPECT_EQ("\\tmp\\" + soft, plat::fs::FromOsPath("/tmp/" + soft));
  // A UTF-8 entry of the same name is taken before a folded one.
  std::filesystem::create_directories(dir.path() + "/bmp/ソフト");
  EXPECT_EQ("bmp/ソフト", plat::fs::ToOsPath("bmp\\" + soft));
}

TEST(FsPathTest, LetterCaseFoldsSingleByteLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Data\\A.stgz", "data\\a.STGZ", true},
      {"\x83\x58", "\x83\x78", false},          // "ス" and "ベ": trail bytes 'X' and 'x'
      {"a\x83\x41", "A\x83\x41", true},         // the double-byte "ア" compares exactly
      {"\x83\x41", "\x83\x61", false},          // "ア" and "ヂ" (83 61)
      {"\xB1" "A", "\xB1" "a", true},           // a single-byte kana, then a letter
      {"ab", "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.equal, plat::fs::EqualNoCase(c.a, c.b)) << c.a << " / " << c.b;
}
