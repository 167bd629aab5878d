// The database container: defaults, the ten table files, LoadAll and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "platform/fs/path.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"
#include "table_bytes.h"

namespace {
using table_bytes::Bytes;
using table_bytes::TableFile;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Saves every table of db under data\database\ with the names start-up reads.
void SaveAllTables(cDatabase& db) {
  plat::fs::CreateFolder("data");
  plat::fs::CreateFolder("data\\database");
  ASSERT_TRUE(SaveTableFile(db.m_AnimeSet, PathTable[kPathAnimeSet]));
  ASSERT_TRUE(SaveTableFile(db.m_Anime, PathTable[kPathAnime]));
  ASSERT_TRUE(SaveTableFile(db.m_BmpCharaExc, PathTable[kPathBmpCharaExc]));
  ASSERT_TRUE(SaveTableFile(db.m_SwordType, PathTable[kPathSwordType]));
  ASSERT_TRUE(SaveTableFile(db.m_Effect, PathTable[kPathEffect]));
  ASSERT_TRUE(SaveTableFile(db.m_CharaEffect, PathTable[kPathCharaEffect]));
  ASSERT_TRUE(SaveTableFile(db.m_ScrEffect, PathTable[kPathScrEffect]));
  ASSERT_TRUE(SaveTableFile(db.m_Picture, PathTable[kPathPicture]));
  ASSERT_TRUE(SaveTableFile(db.m_Sound, PathTable[kPathSound]));
  ASSERT_TRUE(SaveTableFile(db.m_Bgm, PathTable[kPathBgm]));
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const plat::MessageBoxRecord& r : plat::TakeMessageBoxLog()) texts.push_back(plat::Utf8ToSjis(r.text));
  return texts;
}

class Database : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
  }
  void TearDown() override { plat::ForceHeadless(-1); }
  testing_support::ScopedTempDir dir;
  testing_support::RecordingMainWindow window;
};

TEST_F(Database, NewDatabaseHoldsTheDefaultRows) {
  cDatabase db;
  EXPECT_EQ(db.m_AnimeSet.size(), 1u);
  ASSERT_EQ(db.m_Anime.size(), 2u);
  EXPECT_EQ(db.m_Anime[0].m_strName, "なし");
  EXPECT_EQ(db.m_Anime[1].m_strName, "アクションA");
  EXPECT_EQ(db.m_SwordType.size(), 1u);
  EXPECT_EQ(db.m_BmpCharaExc.size(), 2u);
  EXPECT_EQ(db.m_Effect.size(), 2u);
  ASSERT_EQ(db.m_CharaEffect.size(), 2u);
  EXPECT_EQ(db.m_CharaEffect[0].m_nKind, 1);
  ASSERT_EQ(db.m_ScrEffect.size(), 2u);
  EXPECT_EQ(db.m_ScrEffect[1].m_nKind, 1);
  EXPECT_EQ(db.m_Picture.size(), 2u);
  EXPECT_EQ(db.m_Sound.size(), 2u);
  EXPECT_EQ(db.m_Bgm.size(), 2u);
  EXPECT_TRUE(db.m_CharaEffectCopy.empty());
  EXPECT_TRUE(db.m_ScrEffectCopy.empty());
  const std::vector<std::string> names = {"立ち", "立ち移動", "飛行", "飛行移動"};
  ASSERT_EQ(db.m_AnimeSet[0].m_Anime.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(db.m_AnimeSet[0].m_Anime[i].m_strName, names[i]);
}

// The default tables as files: sizes, and byte-identical after a load and a save.
TEST_F(Database, DefaultTableFilesHaveTheirSizesAndRoundTrip) {
  cDatabase db;
  SaveAllTables(db);
  const struct {
    int path;
    size_t size;
  } files[] = {{kPathAnimeSet, 228}, {kPathAnime, 107},      {kPathBmpCharaExc, 64}, {kPathSwordType, 84},
               {kPathEffect, 80},    {kPathCharaEffect, 80}, {kPathScrEffect, 80},   {kPathPicture, 48},
               {kPathSound, 48},     {kPathBgm, 48}};
  std::vector<std::string> before;
  for (const auto& f : files) {
    before.push_back(ReadFileBytes(plat::fs::ToOsPath(PathTable[f.path])));
    EXPECT_EQ(before.back().size(), f.size) << PathTable[f.path];
  }
  cDatabase loaded;
  ASSERT_EQ(loaded.LoadAll(), 1);
  // LoadAll forces row 0 of the effect tables to kind 0; put it back for the comparison.
  loaded.m_CharaEffect[0].m_nKind = 1;
  loaded.m_ScrEffect[0].m_nKind = 1;
  SaveAllTables(loaded);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ReadFileBytes(plat::fs::ToOsPath(PathTable[files[i].path])), before[i]) << PathTable[files[i].path];
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Database, WorkedRowBodies) {
  cCharaEffectData chara;
  EXPECT_EQ(testing_support::Hex(table_bytes::BodyOf(chara)),
            "02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "01 00 00 00 01 00 00 00");
  cSoundData sound;
  EXPECT_EQ(testing_support::Hex(table_bytes::BodyOf(sound)),
            "01 00 00 00 00 00 00 00 02 00 00 00 01 00 00 00 01 00 00 00");
}

// A complete set: every table holds exactly its file's rows and row 0 of both effect
// tables has kind 0 whatever the file says.
TEST_F(Database, LoadAllReadsEveryTable) {
  cDatabase files;
  files.m_Picture.resize(3);
  files.m_Picture[2].m_strFile = "bmp\\picture\\p.bmp";
  files.m_CharaEffect[0].m_nKind = 5;
  files.m_ScrEffect[0].m_nKind = 9;
  files.m_Sound.resize(4);
  files.m_Bgm.clear();
  SaveAllTables(files);

  cDatabase db;
  ASSERT_EQ(db.LoadAll(), 1);
  ASSERT_EQ(db.m_Picture.size(), 3u);
  EXPECT_EQ(db.m_Picture[2].m_strFile, "bmp\\picture\\p.bmp");
  EXPECT_EQ(db.m_Sound.size(), 4u);
  EXPECT_TRUE(db.m_Bgm.empty());
  EXPECT_EQ(db.m_CharaEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_ScrEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_CharaEffect[1].m_nKind, 1);

  db.FillEffectCopies();
  ASSERT_EQ(db.m_CharaEffectCopy.size(), db.m_CharaEffect.size());
  ASSERT_EQ(db.m_ScrEffectCopy.size(), db.m_ScrEffect.size());
  EXPECT_EQ(db.m_CharaEffectCopy[0].m_nKind, 0);
  EXPECT_EQ(db.m_ScrEffectCopy[0].m_nKind, 0);
  EXPECT_EQ(window.CountCloses(), 0);
}

// The first file that cannot be read stops the loading: the tables before it hold
// their file rows, the others their defaults.
TEST_F(Database, LoadAllStopsAtTheFirstMissingTable) {
  cDatabase files;
  files.m_Picture.resize(5);
  files.m_AnimeSet.resize(3);
  files.m_Sound.resize(6);
  files.m_Bgm.resize(7);
  SaveAllTables(files);
  ASSERT_TRUE(plat::fs::RemoveFile(PathTable[kPathSound]));

  cDatabase db;
  EXPECT_EQ(db.LoadAll(), 0);
  EXPECT_EQ(db.m_AnimeSet.size(), 3u);
  EXPECT_EQ(db.m_Picture.size(), 5u);
  EXPECT_EQ(db.m_Sound.size(), 2u);
  EXPECT_EQ(db.m_Bgm.size(), 2u);
  EXPECT_EQ(db.m_CharaEffect[0].m_nKind, 1);  // not reset: the loading stopped before
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"data\\database\\Sound.dat のロードに失敗！"});
}

// A table file that ends before its rows do is a failed load, not a half table.
TEST_F(Database, TruncatedTableFails) {
  cDatabase files;
  SaveAllTables(files);
  const std::string path = plat::fs::ToOsPath(PathTable[kPathEffect]);
  std::string bytes = ReadFileBytes(path);
  WriteFileBytes(path, bytes.substr(0, bytes.size() - 10));
  cDatabase db;
  EXPECT_EQ(db.LoadAll(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"data\\database\\Effect.dat のロードに失敗！"});
  // A row count far beyond the file.
  WriteFileBytes(path, TableFile(771, 0x7fffffff, Bytes()));
  EXPECT_EQ(db.LoadAll(), 0);
  EXPECT_EQ(BoxTexts().size(), 1u);
}

// A row count the bytes could back, but the first row's name takes them all: the table
// holds the row read, not a thousand template rows.
TEST_F(Database, RowsGrowOnlyByWhatTheFileHolds) {
  const uint32_t claimed = 1000;
  cSafeVector<cSoundData> table;
  Bytes row;
  row.U32(0).U32(1).Str(std::string(claimed * 8, 'x'));
  EXPECT_EQ(table_bytes::LoadBytes(table, TableFile(771, claimed, row)), 0);
  EXPECT_EQ(table.size(), 1u);
}

// A table the program needs row 0 of (every character shows an animation set; row 0 of
// the effect tables means "none") ends the start-up when empty, with a box naming it
// and no bad index, and without touching memory it does not own; other tables may be
// empty.
TEST_F(Database, AnEmptyTableThatNeedsARowEndsTheStartNamingIt) {
  const struct {
    const char* name;
    void (*empty)(cDatabase&);
  } cases[] = {
      {"data\\database\\AnimeSet.dat", [](cDatabase& d) { d.m_AnimeSet.clear(); }},
      {"data\\database\\CharaEffect.dat", [](cDatabase& d) { d.m_CharaEffect.clear(); }},
      {"data\\database\\ScrEffect.dat", [](cDatabase& d) { d.m_ScrEffect.clear(); }},
      {nullptr, [](cDatabase& d) { d.m_Picture.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "Picture.dat");
    cDatabase files;
    c.empty(files);
    SaveAllTables(files);
    cDatabase db;
    EXPECT_EQ(db.LoadAll(), c.name ? 0 : 1);
    const std::vector<std::string> boxes = BoxTexts();
    if (c.name) {
      EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.name) + " に行が一つもありません！"});
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(db.m_Picture.empty());
    }
    EXPECT_EQ(window.CountCloses(), 0) << "no bad index";
    db.FillEffectCopies();
    EXPECT_EQ(db.m_CharaEffectCopy.size(), db.m_CharaEffect.size());
  }
}

// Rows already present load over themselves: what an old file lacks keeps the row's
// value, while appended rows start from the template.
TEST_F(Database, RowsPresentKeepWhatOldFilesLack) {
  cDatabase db;
  db.m_Anime[0].m_cFlag = 9;
  Bytes rows;
  for (int i = 0; i < 3; ++i) rows.U32(0).U32(1).Str("r").U32(0);
  ASSERT_EQ(table_bytes::LoadBytes(db.m_Anime, TableFile(54, 3, rows)), 1);
  ASSERT_EQ(db.m_Anime.size(), 3u);
  EXPECT_EQ(db.m_Anime[0].m_cFlag, 9);
  EXPECT_EQ(db.m_Anime[2].m_cFlag, 1);
  EXPECT_TRUE(db.m_Anime[2].m_Frames.empty());
}

TEST_F(Database, CarriageReturnsAreStripped) {
  cDatabase db;
  const std::string file = TableFile(771, 1, Bytes().IntFields(0).U32(2).Str("a\r\nb").Str("x.wav"));
  ASSERT_EQ(table_bytes::LoadBytes(db.m_Sound, file), 1);
  EXPECT_EQ(db.m_Sound.At(0).m_strName, "a\nb");
}

}  // namespace
