// Rows of older data versions: every table file below is written byte by byte in the
// layout of its version and read the way start-up reads it.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/project/database.h"
#include "support/test_support.h"
#include "table_bytes.h"

namespace {
using table_bytes::Bytes;
using table_bytes::LoadBytes;
using table_bytes::TableFile;

// A frame is laid out like a small row: its numbers, then a string count, which is 0 because
// frames carry no text.
Bytes AnimeFrameBody(int pic, int dur, int hold) { return Bytes().IntFields(pic, dur, hold).U32(0); }

// A row is a field count, the numeric fields, a string count, the strings and then any nested list
// with its own count. A count that disagrees with what follows it would put the rest of the file
// out of step.
Bytes AnimeBody(int version, const std::string& name, std::initializer_list<Bytes> frames) {
  Bytes b;
  // From 55 on there are three fields of 2, 1 and 2 bytes, written singly because their widths
  // differ. Older rows still need the count, which is 0.
  if (version >= 55) {
    b.U32(3).I16(0).U8(1).I16(0);
  } else {
    b.U32(0);
  }
  b.U32(1).Str(name).U32(static_cast<uint32_t>(frames.size()));
  for (const Bytes& f : frames) b.Add(f);
  return b;
}

// Below 119 the flying argument is dropped, so it never reaches the file.
Bytes AnimeSetBody(int version, int invincible, int block, int flying, const std::vector<std::string>& names) {
  Bytes b;
  if (version >= 119) {
    b.IntFields(invincible, block, flying);
  } else {
    b.IntFields(invincible, block);
  }
  b.U32(1).Str("set").U32(static_cast<uint32_t>(names.size()));
  // Nested animations use the layout of the set's own version. Picture 3 marks a frame that came
  // from the file.
  for (const std::string& n : names) b.Add(AnimeBody(version, n, {AnimeFrameBody(3, 2, 0)}));
  return b;
}

// From 151 on extra stands before the width, so the other three fields move up one place; below
// that the argument is ignored.
Bytes EffectBody(int version, int extra, int w, int h, int enlarge) {
  Bytes b;
  if (version >= 151) {
    b.IntFields(extra, w, h, enlarge);
  } else {
    b.IntFields(w, h, enlarge);
  }
  return b.U32(2).Str("fx").Str("bmp\\effect\\a.bmp").U32(1).IntFields(5, 2).U32(0);
}

Bytes BmpBody(int version, int extra, int giant, int size) {
  Bytes b;
  const bool hasExtra = version >= 152;
  const bool hasGiant = version >= 172;
  // The count must match the fields written below: 0 for version 151, 1 for 152 and 171, and 1 + 2
  // = 3 for 172.
  b.U32((hasExtra ? 1 : 0) + (hasGiant ? 2 : 0));
  if (hasExtra) b.I32(extra);
  if (hasGiant) b.I32(giant).I32(size);
  return b.U32(2).Str("chara").Str("bmp\\chara_sp\\a.bmp");
}

// Picture, Sound and Bgm rows share this layout, so one builder serves the three tables.
Bytes FileRowBody(int version, int extra) {
  Bytes b;
  if (version >= 151) {
    b.IntFields(extra);
  } else {
    b.U32(0);
  }
  return b.U32(2).Str("row").Str("file.dat");
}

Bytes KindRowBody(int kind, std::initializer_list<int> params) {
  Bytes b;
  // The count is 2 although more ints follow: the kind is one field and the whole parameter array
  // is the other.
  b.U32(2).I32(kind);
  for (int p : params) b.I32(p);
  return b.U32(1).Str("e");
}

// Each case runs in its own function, so a failed ASSERT leaves that case and the loop still goes
// on to the next.
struct UpgradeCase {
  const char* name;
  std::function<void()> run;
};

template <class T>
cSafeVector<T>& Loaded(cSafeVector<T>& table, const std::string& file) {
  // EXPECT is used because ASSERT needs a function returning void. The returned reference points
  // into the caller's database, which must outlive it.
  EXPECT_EQ(LoadBytes(table, file), 1);
  return table;
}

class DatabaseUpgrade : public ::testing::Test {
 protected:
  testing_support::ScopedTempDir dir;
};

TEST_F(DatabaseUpgrade, OlderRowsLoadWithTheirUpgrades) {
  const std::vector<UpgradeCase> cases = {
      {"AnimeSet v118: two animations become four, the last two named", [] {
         cDatabase db;
         // The two offsets differ, so swapped fields would show. No flying offset is stored in
         // 118, and the check below expects 0.
         auto& t = Loaded(db.m_AnimeSet, TableFile(118, 1, AnimeSetBody(118, 11, 12, 0, {"a", "b"})));
         ASSERT_EQ(t.size(), 1u);
         const cAnimeSetData& set = t[0];
         EXPECT_EQ(set.m_nInvincibleOffset, 11);
         EXPECT_EQ(set.m_nBlockCharaOffset, 12);
         EXPECT_EQ(set.m_nFlyingOffset, 0);
         ASSERT_EQ(set.m_Anime.size(), 4u);
         EXPECT_EQ(set.m_Anime[0].m_strName, "a");
         EXPECT_EQ(set.m_Anime[1].m_strName, "b");
         EXPECT_EQ(set.m_Anime[2].m_strName, "飛行");
         EXPECT_EQ(set.m_Anime[3].m_strName, "飛行移動");
         EXPECT_EQ(set.m_Anime[1].m_Frames.At(0).m_nPicture, 3);
         // The added animations hold one frame with picture 0 and duration 1, unlike the stored
         // picture 3, so they are not copies of the loaded ones.
         for (int i : {2, 3}) {
           ASSERT_EQ(set.m_Anime[i].m_Frames.size(), 1u);
           EXPECT_EQ(set.m_Anime[i].m_Frames[0].m_nPicture, 0);
           EXPECT_EQ(set.m_Anime[i].m_Frames[0].m_nDuration, 1);
         }
       }},
      {"AnimeSet v120: six animations cut to four and renamed", [] {
         cDatabase db;
         // From 119 on the flying offset is stored, so 3 is read back. Of the six names n0 and n1
         // survive, n2 and n3 are replaced, and n4 and n5 are cut off.
         auto& t = Loaded(db.m_AnimeSet, TableFile(120, 1, AnimeSetBody(120, 4, 8, 3, {"n0", "n1", "n2", "n3", "n4", "n5"})));
         const cAnimeSetData& set = t.At(0);
         EXPECT_EQ(set.m_nFlyingOffset, 3);
         ASSERT_EQ(set.m_Anime.size(), 4u);
         EXPECT_EQ(set.m_Anime[0].m_strName, "n0");
         EXPECT_EQ(set.m_Anime[1].m_strName, "n1");
         EXPECT_EQ(set.m_Anime[2].m_strName, "飛行");
         EXPECT_EQ(set.m_Anime[3].m_strName, "飛行移動");
       }},
      {"AnimeSet v128: six animations stay six", [] {
         cDatabase db;
         auto& t = Loaded(db.m_AnimeSet, TableFile(128, 1, AnimeSetBody(128, 4, 8, 0, {"n0", "n1", "n2", "n3", "n4", "n5"})));
         const cAnimeSetData& set = t.At(0);
         ASSERT_EQ(set.m_Anime.size(), 6u);
         for (int i = 0; i < 6; ++i) EXPECT_EQ(set.m_Anime[i].m_strName, "n" + std::to_string(i));
       }},
      {"Anime v54: no fields, the template's values", [] {
         cDatabase db;
         Bytes rows;
         // Three rows back to back: if one were read with the wrong length, the next would start
         // at the wrong byte.
         for (int i = 0; i < 3; ++i) rows.Add(AnimeBody(54, "x", {AnimeFrameBody(1, 1, 0)}));
         auto& t = Loaded(db.m_Anime, TableFile(54, 3, rows));
         ASSERT_EQ(t.size(), 3u);
         for (const cAnimeData& row : t) {
           EXPECT_EQ(row.m_sValueA, 0);
           // The file holds no fields, so this 1 has to come from the row's defaults; a row merely
           // filled with zeros would fail here.
           EXPECT_EQ(row.m_cFlag, 1);
           EXPECT_EQ(row.m_sValueB, 0);
           EXPECT_EQ(row.m_strName, "x");
         }
       }},
      {"Effect v150: three ints, extra 0", [] {
         cDatabase db;
         // Width 16 and height 24 differ so that a reader expecting the extra field first would be
         // caught.
         const cEffectData& row = Loaded(db.m_Effect, TableFile(150, 1, EffectBody(150, 0, 16, 24, 1))).At(0);
         EXPECT_EQ(row.m_nExtra, 0);
         EXPECT_EQ(row.m_nWidth, 16);
         EXPECT_EQ(row.m_nHeight, 24);
         EXPECT_EQ(row.m_bEnlarge, 1);
         EXPECT_EQ(row.m_strFile, "bmp\\effect\\a.bmp");
         ASSERT_EQ(row.m_Frames.size(), 1u);
         EXPECT_EQ(row.m_Frames[0].m_nPicture, 5);
       }},
      {"Effect v152: extra 7 becomes 0", [] {
         cDatabase db;
         // Version 152 does store the 7, so this checks that a value present in the file is
         // discarded, not just that a gap is filled.
         EXPECT_EQ(Loaded(db.m_Effect, TableFile(152, 1, EffectBody(152, 7, 32, 32, 0))).At(0).m_nExtra, 0);
       }},
      {"Effect v153: extra 7 stays", [] {
         cDatabase db;
         EXPECT_EQ(Loaded(db.m_Effect, TableFile(153, 1, EffectBody(153, 7, 32, 32, 0))).At(0).m_nExtra, 7);
       }},
      {"Bmp_CharaExc v151: no extra, no giant fields", [] {
         cDatabase db;
         const cBmpCharaExcData& row = Loaded(db.m_BmpCharaExc, TableFile(151, 1, BmpBody(151, 0, 0, 0))).At(0);
         EXPECT_EQ(row.m_strFile, "bmp\\chara_sp\\a.bmp");
         EXPECT_EQ(row.m_bGiant, 0);
         // The size argument 0 is not written for 151, so the 2 is the default of the row.
         EXPECT_EQ(row.m_nGiantSize, 2);
       }},
      {"Bmp_CharaExc v152: extra read and set to 0", [] {
         cDatabase db;
         const cBmpCharaExcData& row = Loaded(db.m_BmpCharaExc, TableFile(152, 1, BmpBody(152, 7, 0, 0))).At(0);
         EXPECT_EQ(row.m_nExtra, 0);
         // The name follows the extra field, so reading it correctly shows that the field was
         // consumed before being set to 0.
         EXPECT_EQ(row.m_strName, "chara");
       }},
      {"Bmp_CharaExc v171: giant 0 and size 2 remain", [] {
         cDatabase db;
         // The last version without the giant fields: extra is already kept, while the two others
         // still come from the defaults.
         const cBmpCharaExcData& row = Loaded(db.m_BmpCharaExc, TableFile(171, 1, BmpBody(171, 7, 0, 0))).At(0);
         EXPECT_EQ(row.m_nExtra, 7);
         EXPECT_EQ(row.m_bGiant, 0);
         EXPECT_EQ(row.m_nGiantSize, 2);
       }},
      {"Bmp_CharaExc v172: giant fields read", [] {
         cDatabase db;
         const cBmpCharaExcData& row = Loaded(db.m_BmpCharaExc, TableFile(172, 1, BmpBody(172, 7, 1, 4))).At(0);
         EXPECT_EQ(row.m_bGiant, 1);
         EXPECT_EQ(row.m_nGiantSize, 4);
       }},
      {"SwordType v137: eight-field steps, mirror x 1 and mirror y 0", [] {
         cDatabase db;
         Bytes row;
         // No numeric fields, three strings, then two steps.
         row.U32(0).U32(3).Str("sword").Str("a.bmp").Str("b.bmp").U32(2);
         // The values 1 to 8 differ, so each check below shows which stored position a member came
         // from. The mirror members sit outside this sequence: 2 goes to the y offset and 3
         // straight to the place.
         row.IntFields(1, 2, 3, 4, 5, 6, 7, 8).U32(0);
         row.IntFields(-1, -2, 0, 0, 0, 0, 0, 0).U32(0);
         const cSwordTypeData& s = Loaded(db.m_SwordType, TableFile(137, 1, row)).At(0);
         EXPECT_EQ(s.m_strFileB, "b.bmp");
         ASSERT_EQ(s.m_Frames.size(), 2u);
         const cSwordFrame& f = s.m_Frames[0];
         EXPECT_EQ(f.m_nOffsetX, 1);
         EXPECT_EQ(f.m_nOffsetY, 2);
         EXPECT_EQ(f.m_bMirrorX, 1);
         EXPECT_EQ(f.m_bMirrorY, 0);
         EXPECT_EQ(f.m_nPlace, 3);
         EXPECT_EQ(f.m_nSrcX, 4);
         EXPECT_EQ(f.m_nSrcY, 5);
         EXPECT_EQ(f.m_nWidth, 6);
         EXPECT_EQ(f.m_nHeight, 7);
         EXPECT_EQ(f.m_nDuration, 8);
         // A negative value in the second step checks both the sign and that the first step ended
         // at the right byte.
         EXPECT_EQ(s.m_Frames[1].m_nOffsetY, -2);
       }},
      {"Picture v150: no extra", [] {
         cDatabase db;
         const cPictureData& row = Loaded(db.m_Picture, TableFile(150, 1, FileRowBody(150, 0))).At(0);
         EXPECT_EQ(row.m_strName, "row");
         EXPECT_EQ(row.m_strFile, "file.dat");
       }},
      {"Sound v152: extra set to 0", [] {
         cDatabase db;
         // The same boundary as for effects: 152 drops the stored 9, and the Bgm case at 153 keeps
         // it.
         EXPECT_EQ(Loaded(db.m_Sound, TableFile(152, 1, FileRowBody(152, 9))).At(0).m_nExtra, 0);
       }},
      {"Bgm v153: extra kept", [] {
         cDatabase db;
         EXPECT_EQ(Loaded(db.m_Bgm, TableFile(153, 1, FileRowBody(153, 9))).At(0).m_nExtra, 9);
       }},
  };
  for (const UpgradeCase& c : cases) {
    // The trace lasts for one pass of the loop and adds the case name to its failure messages.
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// The wave and circle kinds of files older than 511 get the roughness default.
TEST_F(DatabaseUpgrade, EffectRowsBelow511FillTheRoughness) {
  // The screen flag picks the table to load; expect holds the five parameters after loading.
  struct Case {
    bool screen;
    int version;
    int kind;
    std::vector<int> expect;
  };
  // For example, character kind 4 stores 5, 0, 32, 2, 0 and loads with a last value of 2 at 510,
  // but keeps the 0 at 511. Character kind 2 and screen kind 4 are rows that must load unchanged.
  const std::vector<Case> cases = {
      {false, 510, 4, {5, 0, 32, 2, 2}},   {false, 510, 5, {5, 0, 32, 2, 2}},
      {false, 510, 10, {5, 32, 0, 2, 0}},  {false, 511, 4, {5, 0, 32, 2, 0}},
      {false, 510, 2, {5, 0, 32, 4, 0}},   {true, 400, 10, {10, 640, 0, 8, 0}},
      {true, 400, 6, {10, 0, 640, 4, 8}},  {true, 400, 7, {10, 0, 480, 4, 10}},
      {true, 400, 4, {10, 0, 640, 15, 0}}, {true, 511, 10, {10, 640, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen ? "screen" : "character") + " kind " + std::to_string(c.kind) + " v" +
                 std::to_string(c.version));
    // The stored parameters are the expected ones with the filled ones still 0.
    std::vector<int> stored = c.expect;
    if (c.version < 511) {
      // The wave kinds are numbered differently in the two tables, 6 and 7 for the screen but 4
      // and 5 for characters. Kind 10 is the circle in both, and its filled value is the fourth
      // parameter, not the fifth.
      const bool wave = c.screen ? (c.kind == 6 || c.kind == 7) : (c.kind == 4 || c.kind == 5);
      if (wave) stored[4] = 0;
      if (c.kind == 10) stored[3] = 0;
    }
    const std::string file =
        TableFile(c.version, 1, KindRowBody(c.kind, {stored[0], stored[1], stored[2], stored[3], stored[4]}));
    // A new database for each case keeps rows of earlier cases out. The pointer below leads into
    // its table, so it is valid only within this pass.
    cDatabase db;
    const int* params = c.screen ? Loaded(db.m_ScrEffect, file).At(0).m_nParam : Loaded(db.m_CharaEffect, file).At(0).m_nParam;
    EXPECT_EQ(std::vector<int>(params, params + 5), c.expect);
  }
}

}  // namespace
