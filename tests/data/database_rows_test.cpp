// The row classes of the database tables: worked bodies, defaults, descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/project/database.h"
#include "support/test_support.h"
#include "table_bytes.h"

namespace {
using table_bytes::BodyOf;
using testing_support::Hex;

class DatabaseRows : public ::testing::Test {
 protected:
  testing_support::ScopedTempDir dir;
};

TEST_F(DatabaseRows, WorkedAnimationAndSwordBodies) {
  cAnimeFrame frame;
  EXPECT_EQ(Hex(BodyOf(frame)), "03 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00");
  cAnimeData none;
  none.m_strName = "なし";
  // The name is stored in Shift-JIS with a length of 5, which counts its four bytes and the
  // closing NUL. The 1 after it is the number of frames, and the body of that one frame follows.
  EXPECT_EQ(Hex(BodyOf(none)),
            "03 00 00 00 00 00 01 00 00 01 00 00 00 05 00 00 00 82 C8 82 B5 00 01 00 00 00 " + Hex(BodyOf(frame)));
  cSwordTypeData sword;
  ASSERT_EQ(sword.m_Frames.size(), 1u);
  // The body is 48 bytes: the field count 10, ten four-byte values of which the third and the
  // tenth are 1, and a closing zero word.
  EXPECT_EQ(Hex(BodyOf(sword.m_Frames[0])),
            "0A 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00");
  // The reading template differs from a new row's step in its duration only.
  cSwordFrame templ;
  // The template keeps the mirror flag of a new step, but its duration is 0 where a new step has
  // 1.
  EXPECT_EQ(templ.m_bMirrorX, 1);
  EXPECT_EQ(templ.m_nDuration, 0);
}

// Rows saved at 771 read back field for field, lists included.
TEST_F(DatabaseRows, RowsRoundTrip) {
  cDatabase db;
  cAnimeSetData& set = db.m_AnimeSet[0];
  set.m_nFlyingOffset = 12;
  set.m_Anime[1].m_Frames.resize(3);
  set.m_Anime[1].m_Frames[2].m_nPicture = 7;
  set.m_Anime[1].m_Frames[2].m_bHold = 1;
  set.m_Anime[3].m_sValueB = -5;
  // A fifth animation goes behind the four default ones, so the load has to grow the inner list of
  // a row that is already present.
  set.m_Anime.push_back(cAnimeData());
  db.m_Effect[1].m_Frames.resize(2);
  db.m_Effect[1].m_Frames[1].m_nDuration = 9;
  db.m_Effect[1].m_nExtra = 3;
  db.m_SwordType[0].m_Frames[0].m_nSrcY = 64;
  // A new sword row has one frame. Removing it checks that an empty list is saved and read back as
  // empty instead of returning as the default frame.
  db.m_SwordType[0].m_Frames.resize(0);
  db.m_BmpCharaExc[1].m_nGiantSize = 40;  // kept and saved back as it is
  ASSERT_TRUE(SaveTableFile(db.m_AnimeSet, "a.dat"));
  ASSERT_TRUE(SaveTableFile(db.m_Effect, "e.dat"));
  ASSERT_TRUE(SaveTableFile(db.m_SwordType, "s.dat"));
  ASSERT_TRUE(SaveTableFile(db.m_BmpCharaExc, "b.dat"));

  cDatabase back;
  // Rows already present are loaded over themselves, so the list is cleared to make the sword row
  // an appended one that starts from the reading template.
  back.m_SwordType.clear();
  ASSERT_TRUE(LoadTableFile(back.m_AnimeSet, "a.dat"));
  ASSERT_TRUE(LoadTableFile(back.m_Effect, "e.dat"));
  ASSERT_TRUE(LoadTableFile(back.m_SwordType, "s.dat"));
  ASSERT_TRUE(LoadTableFile(back.m_BmpCharaExc, "b.dat"));
  const cAnimeSetData& s = back.m_AnimeSet.At(0);
  EXPECT_EQ(s.m_nFlyingOffset, 12);
  ASSERT_EQ(s.m_Anime.size(), 5u);
  ASSERT_EQ(s.m_Anime[1].m_Frames.size(), 3u);
  EXPECT_EQ(s.m_Anime[1].m_Frames[2].m_nPicture, 7);
  EXPECT_EQ(s.m_Anime[1].m_Frames[2].m_bHold, 1);
  EXPECT_EQ(s.m_Anime[3].m_sValueB, -5);
  EXPECT_EQ(s.m_Anime[3].m_strName, "飛行移動");
  ASSERT_EQ(back.m_Effect.At(1).m_Frames.size(), 2u);
  EXPECT_EQ(back.m_Effect[1].m_Frames[1].m_nDuration, 9);
  EXPECT_EQ(back.m_Effect[1].m_nExtra, 3);
  EXPECT_TRUE(back.m_Effect[0].m_Frames.empty());
  ASSERT_EQ(back.m_SwordType.size(), 1u);
  EXPECT_TRUE(back.m_SwordType[0].m_Frames.empty());
  EXPECT_EQ(back.m_BmpCharaExc.At(1).m_nGiantSize, 40);
  EXPECT_EQ(back.m_BmpCharaExc[1].UsableGiantSize(), 16);
}

TEST_F(DatabaseRows, GiantSizeIsClampedWhereUsed) {
  const struct {
    int stored;
    int usable;
  } cases[] = {{2, 2}, {1, 1}, {16, 16}, {0, 1}, {-3, 1}, {17, 16}, {1000, 16}};
  for (const auto& c : cases) {
    cBmpCharaExcData row;
    row.m_nGiantSize = c.stored;
    // The limit of 1 to 16 applies to the returned value only. The member keeps what was stored,
    // so saving the row does not alter an out-of-range size.
    EXPECT_EQ(row.UsableGiantSize(), c.usable) << c.stored;
    EXPECT_EQ(row.m_nGiantSize, c.stored);
  }
}

TEST_F(DatabaseRows, SoundRowsFollowTheSystemSounds) {
  std::vector<std::string> system;
  for (int i = 0; i < 17; ++i) system.push_back("wave\\s" + std::to_string(i) + ".wav");
  cSafeVector<cSoundData> rows(3);
  rows[0].m_strFile = "never.wav";
  rows[1].m_strFile = "one.wav";
  rows[2].m_strFile = "two.wav";
  // Row 0 is left out, so row r lands at index 16 + r: row 1 at 17 and row 2 at 18. Seventeen
  // system sounds and three rows therefore give 19 entries, not 20.
  const std::vector<std::string> list = BuildSoundFileList(system, rows);
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list[16], "wave\\s16.wav");
  EXPECT_EQ(list[17], "one.wav");
  EXPECT_EQ(list[2 + 16], "two.wav");
  // Without rows the seventeen system sounds still all have their entry.
  const std::vector<std::string> none = BuildSoundFileList(system, cSafeVector<cSoundData>());
  // The size cannot be computed as 17 plus the rows minus 1: with no rows that gives 16 and loses
  // the last system sound.
  ASSERT_EQ(none.size(), 17u);
  EXPECT_EQ(none[16], "wave\\s16.wav");
}

TEST_F(DatabaseRows, EffectDescriptions) {
  // Parameter 1 of every kind is the run time.
  for (int kind = 1; kind < kCharaEffectKindCount; ++kind) {
    // The parameter table is indexed by the kind itself, with row 0 for no effect, and its columns
    // count from 0, so parameter 1 is column 0.
    const cEffectParamInfo& p = CharaEffectParamTable[kind][0];
    EXPECT_STREQ(p.m_szName, "実行時間(1/10s)");
    EXPECT_EQ(p.m_sMin, 1);
    EXPECT_EQ(p.m_sMax, 9999);
    // Kinds 1 to 5 and kind 10 run for 5 tenths of a second by default, the others for 10.
    const bool five = kind <= 5 || kind == 10;
    EXPECT_EQ(p.m_sDefault, five ? 5 : 10) << kind;
  }
  for (int kind = 1; kind < kScrEffectKindCount; ++kind) EXPECT_EQ(ScrEffectParamTable[kind][0].m_sDefault, 10);
  const cEffectParamInfo* lens = CharaEffectParamTable[kCharaEffectLens];
  EXPECT_STREQ(lens[1].m_szName, "開始距離");
  EXPECT_EQ(lens[1].m_sDefault, 100);
  EXPECT_STREQ(lens[2].m_szName, "終了距離");
  EXPECT_EQ(lens[2].m_sDefault, 5);
  EXPECT_STREQ(lens[3].m_szName, "ズレX(dot)");
  EXPECT_EQ(lens[3].m_sMin, -16);
  EXPECT_EQ(lens[4].m_sMax, 16);
  EXPECT_STREQ(CharaEffectParamTable[0][0].m_szName, "");
  EXPECT_STREQ(CharaEffectParamTable[kCharaEffectBlink][2].m_szName, "");
  EXPECT_EQ(ScrEffectParamTable[kScrEffectSplitY][3].m_sMax, 320);

  // The name lists have no entry for "none", so a name sits at its kind minus 1: kind 1 is at
  // index 0 and kind 16 at index 15. An empty string follows the last name.
  EXPECT_STREQ(CharaEffectKindNames[0], "破裂");
  EXPECT_STREQ(CharaEffectKindNames[15], "ぼかし");
  EXPECT_STREQ(CharaEffectKindNames[16], "");
  EXPECT_STREQ(ScrEffectKindNames[12], "モザイク");
  EXPECT_STREQ(ScrEffectKindNames[13], "");
  EXPECT_STREQ(CharaEffectSpeedNotes[6], "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視");
  EXPECT_STREQ(ScrEffectSpeedNotes[0], "Direct3D有効時：\nDirect3D無効時：");
  EXPECT_STREQ(ScrEffectSpeedNotes[12], "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ");
}

// Parameters are clamped to their descriptions only where a renderer divides by them.
TEST_F(DatabaseRows, EffectParametersClampToTheirRanges) {
  // The second argument is the column of the parameter table, counted from 0. The lens has a
  // minimum of -16 in column 3, so -20 becomes -16 below, while a value inside its range, such as
  // the mosaic's 8, comes back unchanged.
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectSplitH, 3, 0), 2);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectWaveV, 3, 999), 16);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectWaveV, 4, 0), 1);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectBlink, 1, 0), 1);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectLens, 3, -20), -16);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectMosaic, 1, 8), 8);
  EXPECT_EQ(ClampCharaEffectParam(kCharaEffectBurst, 3, -7), -7);  // not used by the kind
  // Kinds outside 1 to 16 have no description to clamp to, so the value is returned as it came.
  // The kind has to be tested before it is used as an index, since 17 and the -1 below lie outside
  // the tables.
  EXPECT_EQ(ClampCharaEffectParam(0, 1, 0), 0);
  EXPECT_EQ(ClampCharaEffectParam(17, 1, 0), 0);
  EXPECT_EQ(ClampScrEffectParam(kScrEffectSplitX, 3, 0), 2);
  EXPECT_EQ(ClampScrEffectParam(kScrEffectMosaic, 2, 500), 240);
  EXPECT_EQ(ClampScrEffectParam(kScrEffectShakeX, 2, 0), 1);
  EXPECT_EQ(ClampScrEffectParam(-1, 2, 0), 0);
}

}  // namespace
