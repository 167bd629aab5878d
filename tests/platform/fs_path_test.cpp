#include "platform/fs/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/replace.h"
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

// The player's writes stay inside the game folder: a symbolic link among the folders on
// the way (or in the file's own place) is neither made into a folder, written through
// nor renamed into; reading through links goes on as before.
TEST(FsPathTest, NoWriteGoesThroughALink) {
  ScopedTempDir outside;
  const std::string away = outside.path();
  ScopedTempDir game;
  namespace sfs = std::filesystem;
  sfs::create_directories("user_data/story");
  sfs::create_directory_symlink(away, "user_data/rplz");   // a folder the player writes into
  sfs::create_directory_symlink(away, "linked");           // one with folders below it
  sfs::create_directories(away + "/deep");
  sfs::create_symlink(away + "/victim", "user_data/Window.dat");  // a file's own place
  WriteFileBytes(away + "/victim", "keep me");

  EXPECT_TRUE(plat::fs::IsLink("user_data\\rplz"));
  EXPECT_TRUE(plat::fs::IsLink("USER_DATA\\Window.dat"));
  EXPECT_FALSE(plat::fs::IsLink("user_data\\story"));
  EXPECT_FALSE(plat::fs::IsLink("user_data\\none"));
  EXPECT_EQ(plat::fs::LinkedFolder("user_data\\rplz"), "user_data\\rplz");
  EXPECT_EQ(plat::fs::LinkedFolder("linked\\deep\\x"), "linked");
  EXPECT_EQ(plat::fs::LinkedFolder("user_data\\story"), "");
  EXPECT_EQ(plat::fs::LinkedFolder("user_data\\story\\missing\\x"), "");
  EXPECT_EQ(plat::fs::LinkedFolder(plat::fs::CurrentFolder() + "\\linked\\deep"), "linked");

  const struct {
    const char* folder;
    bool made;
  } folders[] = {{"user_data\\story", true}, {"user_data\\free", true}, {"user_data\\rplz", false},
                 {"linked\\deep", false},    {"linked\\new", false}};
  for (const auto& f : folders) EXPECT_EQ(plat::fs::CreateFolder(f.folder), f.made) << f.folder;

  for (const char* mode : {"wb", "wbx", "ab", "rb+", "wb+"}) {
    for (const char* path : {"user_data\\rplz\\a.rplz_771", "linked\\deep\\b", "user_data\\Window.dat"}) {
      errno = 0;
      FILE* f = plat::fs::OpenFile(path, mode);
      EXPECT_EQ(f, nullptr) << path << " " << mode;
      if (f) std::fclose(f);
    }
  }
  // Inside the folder every mode writes as the C library's does.
  for (const char* mode : {"wb", "ab", "rb+", "wb+"}) {
    FILE* f = plat::fs::OpenFile("user_data\\story\\Story01.dat", mode);
    ASSERT_NE(f, nullptr) << mode;
    EXPECT_EQ(std::fputs(mode, f), 1) << mode;
    std::fclose(f);
  }
  EXPECT_EQ(testing_support::ReadFileBytes("user_data/story/Story01.dat"), "wb+");
  EXPECT_EQ(plat::fs::OpenFile("user_data\\story\\Story01.dat", "wbx"), nullptr);  // exclusive
  WriteFileBytes("user_data/story/Story01.dat.tmp", "new");
  EXPECT_FALSE(plat::fs::ReplaceFile("user_data\\story\\Story01.dat.tmp", "user_data\\rplz\\Story01.dat"));
  EXPECT_TRUE(plat::fs::ReplaceFile("user_data\\story\\Story01.dat.tmp", "user_data\\story\\Story01.dat"));
  EXPECT_EQ(testing_support::ReadFileBytes("user_data/story/Story01.dat"), "new");

  // Nothing outside changed; a link is read through as before.
  EXPECT_EQ(testing_support::ReadFileBytes(away + "/victim"), "keep me");
  size_t entries = 0;
  for (const auto& e : sfs::recursive_directory_iterator(away)) entries += e.path().filename() != "" ? 1 : 0;
  EXPECT_EQ(entries, 2u);  // victim and deep
  FILE* r = plat::fs::OpenFile("user_data\\Window.dat", "rb");
  ASSERT_NE(r, nullptr);
  std::fclose(r);
}

namespace {
std::vector<std::string> g_reported;
void Record(const std::string& path) { g_reported.push_back(path); }

// The confinement on for one test, off again after it (the tools' state).
struct Confined {
  Confined() {
    g_reported.clear();
    plat::fs::SetOutsidePathReporter(Record);
    plat::fs::ConfineToGameFolder(true);
  }
  ~Confined() {
    plat::fs::ConfineToGameFolder(false);
    plat::fs::SetOutsidePathReporter(nullptr);
  }
};
}  // namespace

TEST(FsPathTest, GameDataOutOfTheGameFolderNamesNoFile) {
  // root/secret.bmp and root/away/secret.bmp beside the game folder root/game, which
  // holds bmp/inside.bmp and a link to root/away.
  ScopedTempDir root;
  namespace sfs = std::filesystem;
  sfs::create_directories("game/bmp");
  sfs::create_directories("away");
  WriteFileBytes("secret.bmp", "secret");
  WriteFileBytes("away/secret.bmp", "secret");
  WriteFileBytes("game/bmp/inside.bmp", "inside");
  sfs::create_directory_symlink(root.path() + "/away", "game/linked");
  ASSERT_EQ(chdir("game"), 0);
  const std::string game = plat::fs::CurrentFolder();
  const std::string secret = plat::fs::FromOsPath(root.path() + "/secret.bmp");
  const std::string out[] = {"..\\secret.bmp", "bmp\\..\\..\\secret.bmp", "BMP/../../secret.bmp",
                             secret, "C:\\secret.bmp", game + "\\..\\secret.bmp",
                             "linked\\..\\secret.bmp"};
  // Without the confinement (the tools) every one of them but the drive path is found:
  // the way up through the link climbs out of the link's own folder.
  for (const std::string& p : out) {
    EXPECT_EQ(plat::fs::IsRegularFile(p), p != "C:\\secret.bmp") << p;
    EXPECT_EQ(plat::fs::LeavesGameFolder(p), p != "linked\\..\\secret.bmp") << p;
  }
  {
    Confined on;
    for (const std::string& p : out) {
      EXPECT_FALSE(plat::fs::IsRegularFile(p)) << p;
      EXPECT_FALSE(plat::fs::Exists(p)) << p;
      FILE* f = plat::fs::OpenFile(p, "rb");
      EXPECT_EQ(f, nullptr) << p;
      if (f) std::fclose(f);
    }
    // Each path that leads out is reported once, however often it is met.
    const std::vector<std::string> reported(g_reported);
    EXPECT_EQ(reported, (std::vector<std::string>{out[0], out[1], out[2], out[3], out[4], out[5]}));
    EXPECT_FALSE(plat::fs::RefusedAsOutside("bmp\\inside.bmp"));
    EXPECT_TRUE(plat::fs::RefusedAsOutside(out[0]));
    EXPECT_EQ(g_reported.size(), reported.size());
    // Inside the folder: found as before, a way up and down again included; no write
    // leaves it either.
    for (const std::string& p : {std::string("bmp\\inside.bmp"), std::string("bmp\\..\\BMP\\.\\inside.bmp"),
                                 game + "\\bmp\\inside.bmp"})
      EXPECT_TRUE(plat::fs::IsRegularFile(p)) << p;
    EXPECT_TRUE(plat::fs::IsDirectory("."));
    EXPECT_TRUE(plat::fs::IsDirectory("bmp\\.."));
    EXPECT_EQ(plat::fs::OpenFile("..\\written", "wb"), nullptr);
    EXPECT_FALSE(sfs::exists(root.path() + "/written"));
  }
  EXPECT_TRUE(plat::fs::IsRegularFile("..\\secret.bmp")) << "the confinement is off again";
}

// Links out of the game folder are missing files for reading too (each reported once);
// links that stay inside it are read through.  The tools (no confinement) read both.
TEST(FsPathTest, ReadingThroughALinkOutOfTheGameFolderFindsNoFile) {
  ScopedTempDir root;
  namespace sfs = std::filesystem;
  sfs::create_directories("game/bmp");
  sfs::create_directories("away/wave");
  WriteFileBytes("away/Title.bmp", "secret");
  WriteFileBytes("away/wave/01.wav", "secret");
  WriteFileBytes("game/bmp/inside.bmp", "inside");
  sfs::create_symlink(root.path() + "/away/Title.bmp", "game/bmp/Title.bmp");  // a file
  sfs::create_directory_symlink(root.path() + "/away/wave", "game/wave");       // a folder on the way
  sfs::create_directories("game/user_data/story");
  for (const char* name : {"c01.rkg", "Story01.dat"}) {  // a ranking file and a save
    WriteFileBytes(std::string("away/") + name, "secret");
    sfs::create_symlink(root.path() + "/away/" + name, std::string("game/user_data/story/") + name);
  }
  sfs::create_symlink("inside.bmp", "game/bmp/same.bmp");                       // a link inside
  sfs::create_directory_symlink("bmp", "game/pictures");
  ASSERT_EQ(chdir("game"), 0);
  const char* out[] = {"bmp\\Title.bmp", "wave\\01.wav", "user_data\\story\\c01.rkg",
                       "user_data\\story\\Story01.dat"};
  EXPECT_TRUE(plat::fs::LinksOutOfGameFolder("BMP\\title.bmp"));
  EXPECT_TRUE(plat::fs::LinksOutOfGameFolder("wave"));
  EXPECT_FALSE(plat::fs::LinksOutOfGameFolder("bmp\\same.bmp"));
  EXPECT_FALSE(plat::fs::LinksOutOfGameFolder("pictures\\inside.bmp"));
  EXPECT_FALSE(plat::fs::LinksOutOfGameFolder("bmp\\missing.bmp"));
  for (const char* p : out) {
    FILE* f = plat::fs::OpenFile(p, "rb");
    EXPECT_NE(f, nullptr) << p << ": the tools read through every link";
    if (f) std::fclose(f);
  }
  Confined on;
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* p : out) {
      errno = 0;
      FILE* f = plat::fs::OpenFile(p, "rb");
      EXPECT_EQ(f, nullptr) << p;
      EXPECT_EQ(errno, ENOENT) << p;
      if (f) std::fclose(f);
    }
  }
  EXPECT_EQ(g_reported, (std::vector<std::string>(std::begin(out), std::end(out))));
  for (const char* p : {"bmp\\same.bmp", "pictures\\inside.bmp", "bmp\\inside.bmp"}) {
    FILE* f = plat::fs::OpenFile(p, "rb");
    ASSERT_NE(f, nullptr) << p;
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, 6, f), 6u) << p;
    EXPECT_STREQ(buf, "inside") << p;
    std::fclose(f);
  }
}
