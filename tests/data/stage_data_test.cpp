// The stage file: its layout, defaults, upgrades of older files, normalisation, the
// sub-step values and the settings part.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "data/project/stage_data.h"
#include "data/versioned_writer.h"
#include "foundation/log.h"
#include "support/test_support.h"

using flowtest::FakeRefs;
using flowtest::SaveBody;
using flowtest::ScopedRefs;
using testing_support::DumpOf;
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::VersionedWriter;
using testing_support::WriteFileBytes;

namespace {

class StageData : public defstest::DataGlobals {
 protected:
  ScopedTempDir dir;
};

// A stage file of version v: the record's blocks for v, its ranking-genre switches and
// areas, empty palette and placement lists, its layers and names, and the trailer
// when asked for.
std::string OldStageFile(cStageData& s, int v, bool trailer) {
  // Writes the parts in the order in which the loader takes them, so a part that is moved or left
  // out here shifts everything after it.
  VersionedWriter w(v);
  w.Body(s);
  w.Values(s.m_RankGenres);
  for (cStageSwitch& a : s.m_Areas) w.Body(a);
  // Three palette lists and three placement lists, each written as a bare count of zero.
  for (int i = 0; i < 6; ++i) w.U32(0);
  w.U32(static_cast<uint32_t>(s.m_BackLayers.size()));
  for (cBackData& b : s.m_BackLayers) w.Body(b);
  w.U32(static_cast<uint32_t>(s.m_VarNames.size()));
  for (cNameData& n : s.m_VarNames) w.Body(n);
  if (trailer) w.U32(kStageTrailer);
  return w.bytes();
}

std::string Read(const char* path) { return ReadFileBytes(path); }

TEST_F(StageData, NewStage) {
  cStageData s;
  EXPECT_EQ(s.m_BlockPalette.size(), 1u);
  EXPECT_EQ(s.m_CharaPalette.size(), 1u);
  EXPECT_EQ(s.m_ItemPalette.size(), 1u);
  EXPECT_TRUE(s.m_Blocks.empty() && s.m_Charas.empty() && s.m_Items.empty());
  ASSERT_EQ(s.m_BackLayers.size(), 1u);
  EXPECT_EQ(s.m_BackLayers[0].m_bFill, 1);
  EXPECT_EQ(s.m_BackLayers[0].m_bShown, 1);
  EXPECT_EQ(std::vector<int32_t>(s.m_RankGenres.begin(), s.m_RankGenres.end()), std::vector<int32_t>(5, 1));
  EXPECT_TRUE(s.m_VarNames.empty());
  EXPECT_EQ(s.m_nTimeLimit, 200);
  EXPECT_EQ(s.m_bTimeLimit, 0);
  EXPECT_EQ(s.m_nFps, 60);
  EXPECT_EQ(s.m_nHitLevel, 10);
  const cStageSwitch& a4 = s.m_Areas[AREA_HERO_SHOTS];
  const cStageSwitch& a5 = s.m_Areas[AREA_OTHER_SHOTS];
  EXPECT_EQ(std::vector<int>({a4.m_bLeft, a4.m_bRight, a4.m_bTop, a4.m_bBottom, a4.m_nMarginLeft, a4.m_nMarginBottom}),
            std::vector<int>({1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>({a5.m_bLeft, a5.m_bBottom, a5.m_nMarginLeft, a5.m_nMarginRight, a5.m_nMarginTop,
                              a5.m_nMarginBottom}),
            std::vector<int>({1, 1, 10, 10, 10, 10}));
  EXPECT_EQ(s.m_Areas[AREA_CHARAS].m_bLeft, 0);
}

TEST_F(StageData, NewStageFileLayout) {
  cStageData s;
  ASSERT_EQ(s.SaveFile("a.stgz_000"), 1);
  const std::string f = Read("a.stgz_000");
  ASSERT_EQ(f.size(), 1314u);
  // The version comes first, 0x0303 or 771, then the number of fields, 0x62 or 98. The 416 bytes
  // of the field block follow.
  EXPECT_EQ(Hex(f.substr(0, 8)), "03 03 00 00 62 00 00 00");
  EXPECT_EQ(Hex(f.substr(8 + 80, 8)), "9A 99 99 99 99 99 D9 3F");  // gravity 0.4
  size_t p = 8 + 416;
  // One string of length 1. The length counts the closing zero, yet an empty string has no byte
  // after its length word, so the next part starts right here. The name "stage" would take 6 bytes
  // more.
  EXPECT_EQ(Hex(f.substr(p, 8)), "01 00 00 00 01 00 00 00");  // the empty name
  p += 8;
  // A count of five, then the five ranking-genre switches, all on.
  EXPECT_EQ(Hex(f.substr(p, 24)), "05 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00");
  // Steps over the switches and the first four areas, 40 bytes each, to reach the fifth, whose
  // margins of 10 make it easy to recognise.
  p += 24 + 4 * 40;
  // Eight values, namely four switches and four margins, and then a string count of zero: 4 + 32 +
  // 4 bytes.
  EXPECT_EQ(Hex(f.substr(p, 40)),
            "08 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 0A 00 00 00 0A 00 00 00 0A 00 00 00 0A 00 00 "
            "00 00 00 00 00");
  p += 40;
  // Saving normalises: two entries per palette list, then the empty placements.
  cBlockData block;
  cCharaData chara;
  cItemData item;
  const std::string b = SaveBody(block), c = SaveBody(chara), i = SaveBody(item);
  // The explicit length 4 is needed because a string built from the literal alone would stop at
  // its first zero byte.
  EXPECT_EQ(f.substr(p, 4 + 2 * b.size()), std::string("\x02\0\0\0", 4) + b + b);
  p += 4 + 2 * b.size();
  EXPECT_EQ(f.substr(p, 4 + 2 * c.size()), std::string("\x02\0\0\0", 4) + c + c);
  p += 4 + 2 * c.size();
  EXPECT_EQ(f.substr(p, 4 + 2 * i.size()), std::string("\x02\0\0\0", 4) + i + i);
  p += 4 + 2 * i.size();
  // Three empty placement lists are three zero counts and nothing else; the extra word after the
  // count is there only when a list has entries.
  EXPECT_EQ(Hex(f.substr(p, 12)), "00 00 00 00 00 00 00 00 00 00 00 00");
  p += 12;
  // One layer: the list count, 10 fields in 56 bytes, and an empty string. The two doubles ending
  // in B9 3F are the factors of 0.1.
  EXPECT_EQ(Hex(f.substr(p, 4 + 68)),
            "01 00 00 00 0A 00 00 00 01 00 00 00 01 00 00 00 10 00 00 00 00 00 00 00 9A 99 99 99 99 99 B9 3F 9A 99 99 "
            "99 99 99 B9 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 "
            "00 00");
  p += 72;
  // No names, then the trailer that closes the file.
  EXPECT_EQ(Hex(f.substr(p)), "00 00 00 00 15 CD 5B 07");
}

// A stage with something in every part, placements included.
cStageData Populated() {
  cStageData s;
  s.m_nWidth = 40;
  s.m_nHeight = 30;
  // The sizes in dots are set by hand at 32 dots a cell and have to follow the two sizes above.
  s.m_nWidthDots = 40 * 32;
  s.m_nHeightDots = 30 * 32;
  s.m_nLimitRight = 12;
  s.m_nMusicRow = 2;
  s.m_nHitLevel = 4;
  s.m_strName = "stage";
  s.m_RankGenres.At(2) = 0;
  s.m_Areas[AREA_ITEMS].Set(1, 0, 1, 0, 2, 3, 4, 5);
  s.m_BlockPalette.resize(3);
  s.m_BlockPalette[2].m_sChip = 14;
  s.m_CharaPalette.resize(2);
  s.m_CharaPalette[1].m_strName = "enemy";
  s.m_Blocks.resize(2);
  s.m_Blocks[0].m_sChip = 1;
  // The last column of a stage 40 wide.
  s.m_Blocks[1].m_wX = 39;
  s.m_Blocks[1].m_sChip = 2;
  s.m_Charas.resize(2);
  s.m_Charas[1].m_cSide = 0;
  s.m_Charas[1].m_sPicture = 1;
  s.m_Charas[1].m_Flows.resize(1);
  s.m_Charas[1].m_Flows[0].m_cGroup = 1;
  s.m_Items.resize(1);
  s.m_Items[0].m_wY = 3;
  s.m_BackLayers.resize(2);
  s.m_BackLayers[1].m_strPicture = "bmp\\back.bmp";
  // 1000 names, with only the last one filled in, so that a list cut short on the way shows up.
  s.m_VarNames.resize(1000);
  s.m_VarNames[999].m_strName = "last";
  return s;
}

TEST_F(StageData, SavedStageRoundTrips) {
  g_PlayStage = Populated();
  ASSERT_EQ(g_PlayStage.SaveFile("s.stgz_001"), 1);
  const std::string bytes = Read("s.stgz_001");
  // The dump is taken after saving because saving normalises the stage, for instance by filling
  // the item palette up to two entries. The stage is then reset, so that whatever matches
  // afterwards came from the file.
  const std::string before = DumpOf(g_PlayStage);
  g_PlayStage = cStageData();
  ASSERT_EQ(g_PlayStage.LoadFile("s.stgz_001"), 1);
  EXPECT_EQ(DumpOf(g_PlayStage), before);
  EXPECT_EQ(g_PlayStage.m_Charas[1].m_Flows.size(), 1u);
  ASSERT_EQ(g_PlayStage.SaveFile("again.stgz_001"), 1);
  // Saving what was just loaded has to give the same bytes, so neither loading nor normalising
  // changes a stage that has already been through both.
  EXPECT_EQ(Read("again.stgz_001"), bytes);
}

// Where the placed blocks of a saved Populated() stage start: after the version, the
// field block, the name "stage", the switches, the areas and the three palette lists.
size_t PlacedBlocksOffset() {
  cStageData probe = Populated();
  // Saving normalises too, and without this step the item palette would be counted with one entry
  // instead of two.
  probe.Normalize();
  // Version, field count and fields; then string count, length and the 6 bytes of "stage"; then
  // the genre count with five switches; then five areas of 40 bytes. That makes 662 bytes before
  // the first palette count.
  size_t p = 4 + 4 + 416 + 4 + 4 + 6 + 4 + 20 + 5 * 40;
  p += 4;
  for (cBlockData& b : probe.m_BlockPalette) p += SaveBody(b).size();
  p += 4;
  for (cCharaData& c : probe.m_CharaPalette) p += SaveBody(c).size();
  p += 4;
  for (cItemData& i : probe.m_ItemPalette) p += SaveBody(i).size();
  return p;
}

TEST_F(StageData, PlacementsArePrecededByAnIgnoredWord) {
  g_PlayStage = Populated();
  ASSERT_EQ(g_PlayStage.SaveFile("s.stgz_001"), 1);
  std::string bytes = Read("s.stgz_001");
  const size_t p = PlacedBlocksOffset();
  // The count of 2 placed blocks and the word after it. This also confirms that the computed
  // offset is right before any bytes are changed there.
  ASSERT_EQ(Hex(bytes.substr(p, 8)), "02 00 00 00 00 00 00 00");
  bytes.replace(p + 4, 4, "\x78\x56\x34\x12");
  WriteFileBytes("w.stgz_001", bytes);
  const std::string before = DumpOf(g_PlayStage);
  g_PlayStage = cStageData();
  ASSERT_EQ(g_PlayStage.LoadFile("w.stgz_001"), 1);
  EXPECT_EQ(DumpOf(g_PlayStage), before);
}

TEST_F(StageData, PlacementsGrowOnlyByWhatTheFileHolds) {
  // 1000 placed blocks claimed, and bytes enough for their smallest bodies, but the
  // first block's string takes them all: one block is read and the file ends.
  g_PlayStage = Populated();
  ASSERT_EQ(g_PlayStage.SaveFile("s.stgz_001"), 1);
  // Cuts the saved file just before the count of placed blocks, so that a made-up list can be put
  // in its place.
  std::string bytes = Read("s.stgz_001").substr(0, PlacedBlocksOffset());
  const uint32_t claimed = 1000;
  auto u32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  u32(claimed);
  u32(0);  // the ignored word
  u32(0);  // no fields
  u32(1);  // one string
  // The length includes the closing zero: 24000 bytes here, appended below as 23999 letters and
  // one zero.
  u32(claimed * 24);
  bytes.append(claimed * 24 - 1, 'x');
  bytes += '\0';
  WriteFileBytes("g.stgz_001", bytes);
  cStageData s;
  // Calls Load on an open file instead of LoadFile, so that the state of the file can be looked at
  // before it is closed.
  cDataFile* file = OpenDataRead("g.stgz_001");
  ASSERT_TRUE(file);
  s.Load(file);
  EXPECT_TRUE(file->Ended());
  CloseData(file);
  // The list holds what was read, not the 1000 entries claimed, so a damaged count alone cannot
  // make it large.
  EXPECT_EQ(s.m_Blocks.size(), 1u);
}

TEST_F(StageData, EntryZeroOfEveryPaletteListIsNew) {
  cStageData s;
  // Entry 0 of each palette is given contents that differ from a new entry; after saving and
  // loading, none of them may remain.
  s.m_BlockPalette[0].m_sChip = 5;
  s.m_BlockPalette[0].m_Conds.resize(2);
  s.m_CharaPalette[0].m_Flows.resize(1);
  s.m_CharaPalette[0].m_Flows[0].m_cGroup = 4;
  s.m_CharaPalette[0].m_wX = 3;
  s.m_ItemPalette[0].m_Cmds.resize(1);
  s.m_ItemPalette[0].m_strName = "x";
  ASSERT_EQ(s.SaveFile("e.stgz_000"), 1);
  ASSERT_EQ(g_PlayStage.LoadFile("e.stgz_000"), 1);
  cBlockData b;
  b.Validate();  // as every palette entry of a loaded stage
  cCharaData c;
  cItemData i;
  EXPECT_EQ(DumpOf(g_PlayStage.m_BlockPalette[0]), DumpOf(b));
  EXPECT_EQ(DumpOf(g_PlayStage.m_CharaPalette[0]), DumpOf(c));
  EXPECT_EQ(DumpOf(g_PlayStage.m_ItemPalette[0]), DumpOf(i));
}

TEST_F(StageData, PlacementsInheritFromTheStagePalette) {
  g_CommonPalette.m_Charas.resize(3);
  g_CommonPalette.m_Charas[2].m_nMaxHP = 77;
  cStageData s;
  s.m_CharaPalette.resize(2);
  // Stage entry 1 takes its max HP from common entry 2 ...
  s.m_CharaPalette[1].m_cBaseSource = PALETTE_COMMON;
  s.m_CharaPalette[1].m_sBaseIndex = 2;
  // Flag 23 stands for the max HP and flag 9 for the picture. Entry 1 sets only flag 23, so its
  // picture 6 is its own value.
  s.m_CharaPalette[1].m_InheritFlags[23] = 1;
  s.m_CharaPalette[1].m_sPicture = 6;
  // ... and the placement takes max HP and picture from stage entry 1.
  s.m_Charas.resize(1);
  s.m_Charas[0].m_cBaseSource = PALETTE_STAGE;
  s.m_Charas[0].m_sBaseIndex = 1;
  s.m_Charas[0].m_InheritFlags[23] = 1;
  s.m_Charas[0].m_InheritFlags[9] = 1;
  {
    cStageData keep = g_PlayStage;
    g_PlayStage = s;  // saving validates the stage references against the play stage
    ASSERT_EQ(g_PlayStage.SaveFile("i.stgz_000"), 1);
    // With the former stage back in place, the values checked below can only come from the file.
    g_PlayStage = keep;
  }
  ASSERT_EQ(g_PlayStage.LoadFile("i.stgz_000"), 1);
  EXPECT_EQ(g_PlayStage.m_CharaPalette[1].m_nMaxHP, 77);
  // The 77 passes through two levels, from common entry 2 to stage entry 1 to the placement, so
  // the palette entry must have its value before the placement takes it.
  EXPECT_EQ(g_PlayStage.m_Charas[0].m_nMaxHP, 77);
  EXPECT_EQ(g_PlayStage.m_Charas[0].m_sPicture, 6);
}

// Each case changes a new stage, writes it as a file of the given version, loads that file into
// the play stage and checks the result.
TEST_F(StageData, OldFilesAreUpgraded) {
  struct Case {
    int version;
    std::function<void(cStageData&)> prepare;
    std::function<void(const cStageData&)> check;
  };
  const Case cases[] = {
      {150,
       [](cStageData& s) {
         s.m_nHeroCharaW = 20;
         s.m_nHeroCharaH = 28;
         s.m_nOtherCharaW = 10;
         s.m_nOtherCharaH = 22;
       },
       [](const cStageData& s) {
         // The flying sizes of such an old file are copied from the normal ones, which is why
         // prepare picks four different numbers.
         EXPECT_EQ(s.m_nHeroCharaFlyW, 20);
         EXPECT_EQ(s.m_nHeroCharaFlyH, 28);
         EXPECT_EQ(s.m_nOtherCharaFlyW, 10);
         EXPECT_EQ(s.m_nOtherCharaFlyH, 22);
         EXPECT_EQ(s.m_nHeroCharaAlign, 0);
         EXPECT_EQ(s.m_nHeroCharaFlyAlign, 0);
         EXPECT_EQ(s.m_nOtherCharaAlign, 0);
         EXPECT_EQ(s.m_nOtherCharaFlyAlign, 0);
         EXPECT_EQ(s.m_bMusicLoop, 1);
         EXPECT_EQ(s.m_bStatusDisplay, 1);
         EXPECT_EQ(s.m_bStartBanner, 0);
         EXPECT_EQ(s.m_bKeepMusic, 0);
         EXPECT_EQ(s.m_bAutoResult, 0);
         EXPECT_EQ(std::vector<int>({s.m_nHeroBlockW, s.m_nHeroBlockH, s.m_nHeroBlockFlyW, s.m_nHeroBlockFlyH}),
                   std::vector<int>({16, 24, 16, 16}));
         EXPECT_EQ(std::vector<int>({s.m_nOtherBlockW, s.m_nOtherBlockH, s.m_nOtherBlockFlyW, s.m_nOtherBlockFlyH,
                                     s.m_nOtherBlockAlign, s.m_nOtherBlockFlyAlign, s.m_nBlockBoxColor}),
                   std::vector<int>({16, 30, 16, 30, 1, 1, 5}));
         EXPECT_EQ(s.m_VarNames.size(), 1000u);
       }},
      {180, nullptr,
       [](const cStageData& s) {
         // The file holds five switches that are on, yet the last two are turned off for version
         // 180. From 181 they are kept as written.
         EXPECT_EQ(std::vector<int32_t>(s.m_RankGenres.begin(), s.m_RankGenres.end()),
                   std::vector<int32_t>({1, 1, 1, 0, 0}));
       }},
      {181, nullptr,
       [](const cStageData& s) {
         EXPECT_EQ(std::vector<int32_t>(s.m_RankGenres.begin(), s.m_RankGenres.end()), std::vector<int32_t>(5, 1));
       }},
      {180, [](cStageData& s) { s.m_RankGenres.assign(2, 1); },
       [](const cStageData& s) {
         // A list shorter than five is filled up with zeros, not with the ones of a new stage.
         EXPECT_EQ(std::vector<int32_t>(s.m_RankGenres.begin(), s.m_RankGenres.end()),
                   std::vector<int32_t>({1, 1, 0, 0, 0}));
       }},
      {224, nullptr, [](const cStageData& s) { EXPECT_EQ(s.m_bStartBanner, 0); }},
      {225, nullptr, [](const cStageData& s) { EXPECT_EQ(s.m_bStartBanner, 1); }},
      {753, [](cStageData& s) { s.m_VarNames.resize(3); },
       [](const cStageData& s) { EXPECT_EQ(s.m_VarNames.size(), 1000u); }},
      {754, [](cStageData& s) { s.m_VarNames.resize(3); },
       [](const cStageData& s) { EXPECT_EQ(s.m_VarNames.size(), 3u); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    cStageData s;
    // Cases without changes hold a null function, and calling an empty std::function throws.
    if (k.prepare) k.prepare(s);
    WriteFileBytes("old.stgz_000", OldStageFile(s, k.version, k.version >= 173));
    // Starts from a new stage so that nothing from the case before can pass for an upgraded value.
    g_PlayStage = cStageData();
    ASSERT_EQ(g_PlayStage.LoadFile("old.stgz_000"), 1);
    k.check(g_PlayStage);
  }
}

TEST_F(StageData, TrailerFromVersion173) {
  // Load reads the trailer of a file from 173 whatever it holds, and nothing after the
  // names of an older one.
  struct Case {
    int version;
    std::string tail;
    uint64_t left;
  };
  const Case cases[] = {{173, "\x01\x02\x03\x04", 0}, {174, "\x15\xCD\x5B\x07", 0}, {172, "", 0},
                        {172, "\x15\xCD\x5B\x07", 4}};
  for (const Case& c : cases) {
    cStageData s;
    // The helper leaves the trailer out and the tail is added by hand, so a wrong trailer or a
    // surplus one can be tried.
    WriteFileBytes("t.stgz_000", OldStageFile(s, c.version, false) + c.tail);
    cDataFile* file = OpenDataRead("t.stgz_000");
    ASSERT_TRUE(file);
    g_PlayStage.Load(file);
    // For version 172 the four extra bytes must stay unread; for 173 and 174 they are used up,
    // even when they are not the usual trailer.
    EXPECT_EQ(file->Remaining(), c.left) << c.version;
    // Ended tells of a read that ran short, not of standing exactly at the end, so it stays false
    // even with nothing left.
    EXPECT_FALSE(file->Ended()) << c.version;
    CloseData(file);
  }
}

TEST_F(StageData, OldAreasStartFromTheNewStageDefaults) {
  // A file before 125 holds the left switch and the margins only.
  cStageData s;
  s.m_Areas[AREA_CHARAS].Set(1, 0, 0, 0, 2, 2, 2, 2);
  WriteFileBytes("old.stgz_000", OldStageFile(s, 124, false));
  // Sevens occur in no default and not in the file, so a value carried over from the previous
  // stage would be noticed.
  for (cStageSwitch& a : g_PlayStage.m_Areas) a.Set(7, 7, 7, 7, 7, 7, 7, 7);  // the stage loaded before
  ASSERT_EQ(g_PlayStage.LoadFile("old.stgz_000"), 1);
  const cStageSwitch& a1 = g_PlayStage.m_Areas[AREA_CHARAS];
  EXPECT_EQ(std::vector<int>({a1.m_bLeft, a1.m_bRight, a1.m_bTop, a1.m_bBottom, a1.m_nMarginLeft}),
            std::vector<int>({1, 0, 0, 0, 2}));
  const cStageSwitch& a5 = g_PlayStage.m_Areas[AREA_OTHER_SHOTS];
  // The right, top and bottom switches are on here and off in the area above: each area falls back
  // on its own defaults.
  EXPECT_EQ(std::vector<int>({a5.m_bLeft, a5.m_bRight, a5.m_bTop, a5.m_bBottom, a5.m_nMarginLeft}),
            std::vector<int>({1, 1, 1, 1, 10}));
}

TEST_F(StageData, BackLayersOfOlderFiles) {
  struct Case {
    int version, entries, bytes;
  };
  // Entries and bytes are checked apart because an entry can hold several values: the tenth one,
  // new in 62, adds 12 bytes by itself.
  for (const Case& c : {Case{60, 5, 20}, Case{61, 9, 44}, Case{62, 10, 56}, Case{771, 10, 56}}) {
    cBackData b;
    b.Register(c.version);
    int bytes = 0;
    for (const DATAFIELD& f : b.Fields()) bytes += f.count * f.size;
    EXPECT_EQ(static_cast<int>(b.Fields().size()), c.entries) << c.version;
    EXPECT_EQ(bytes, c.bytes) << c.version;
  }
  cStageData s;
  s.m_BackLayers[0].m_bFill = 0;
  s.m_BackLayers[0].m_nFillColor = 33;
  s.m_BackLayers[0].m_bFront = 1;
  s.m_BackLayers[0].m_strPicture = "bmp\\sky.bmp";
  WriteFileBytes("old.stgz_000", OldStageFile(s, 60, false));
  // Three layers, the first one hidden, must be replaced by the single layer of the file and not
  // be merged with it.
  g_PlayStage.m_BackLayers.assign(3, cBackData());
  g_PlayStage.m_BackLayers[0].m_bShown = 0;
  ASSERT_EQ(g_PlayStage.LoadFile("old.stgz_000"), 1);
  ASSERT_EQ(g_PlayStage.m_BackLayers.size(), 1u);
  const cBackData& b = g_PlayStage.m_BackLayers[0];
  EXPECT_EQ(b.m_bShown, 1);
  EXPECT_EQ(b.m_nFillColor, 33);
  EXPECT_EQ(b.m_bFront, 1);
  EXPECT_EQ(b.m_dFactorX, 0.1);
  EXPECT_EQ(b.m_dFactorY, 0.1);
  EXPECT_EQ(b.m_strPicture, "bmp\\sky.bmp");
}

TEST_F(StageData, FieldBlockPerVersion) {
  struct Case {
    int version, entries, bytes;
  };
  // The versions come mostly in pairs around a change, the last one without a field and the first
  // one with it. From 199 to 200, for example, 14 entries add 56 bytes.
  const Case cases[] = {{154, 71, 308}, {155, 79, 340}, {165, 79, 340}, {166, 80, 344}, {182, 80, 344},
                        {183, 81, 348}, {184, 82, 352}, {198, 82, 352}, {199, 83, 356}, {200, 97, 412},
                        {224, 97, 412}, {225, 98, 416}, {771, 98, 416}};
  for (const Case& c : cases) {
    cStageData s;
    s.Register(c.version);
    int bytes = 0;
    for (const DATAFIELD& f : s.Fields()) bytes += f.count * f.size;
    EXPECT_EQ(static_cast<int>(s.Fields().size()), c.entries) << c.version;
    EXPECT_EQ(bytes, c.bytes) << c.version;
  }
}

TEST_F(StageData, HitLevels) {
  struct Case {
    int level;
    double gravity;
    int n, n6;
    double nn, limit;
    int n8;
    double limitStep, gravityStep;
  };
  // Levels 1 to 10 give that many sub-steps and a speed limit of 6 for each, so level 4 has 4 and
  // 24. Levels 11 to 19 give the level less 10 and a fixed limit of 60, so level 19 has 9 steps of
  // 60/9. Gravity is divided by the square of the count: 0.4 / 16 = 0.025 at level 4.
  const Case cases[] = {
      {10, 0.4, 10, 60, 100, 60, 80, 6, 0.4 / 100},  {1, 0.4, 1, 6, 1, 6, 8, 6, 0.4},
      {4, 0.4, 4, 24, 16, 24, 32, 6, 0.025},         {11, 0.4, 1, 6, 1, 60, 8, 60, 0.4},
      {19, 0.4, 9, 54, 81, 60, 72, 60.0 / 9, 0.4 / 81},
      {0, 0.4, 1, 6, 1, 6, 8, 6, 0.4},               // below 1 counts as 1
      {-5, 0.4, 1, 6, 1, 6, 8, 6, 0.4},              //
      {25, 0.4, 9, 54, 81, 60, 72, 60.0 / 9, 0.4 / 81},  // above 19 counts as 19
  };
  ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
  auto logLines = [] {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    return std::count(text.begin(), text.end(), '\n');
  };
  // Counted after the log is opened, so lines already in it do not matter.
  const auto linesBefore = logLines();
  for (const Case& c : cases) {
    cStageData s;
    s.m_dGravity = c.gravity;
    s.SetHitLevel(c.level);
    EXPECT_EQ(s.m_nSubSteps, c.n) << c.level;
    EXPECT_EQ(s.m_dSubSteps, c.n) << c.level;
    EXPECT_EQ(s.m_nSubSteps6, c.n6) << c.level;
    EXPECT_EQ(s.m_dSubStepsSq, c.nn) << c.level;
    EXPECT_EQ(s.m_dSpeedLimit, c.limit) << c.level;
    EXPECT_EQ(s.m_nAirborneSteps, c.n8) << c.level;
    EXPECT_DOUBLE_EQ(s.m_dSpeedLimitStep, c.limitStep) << c.level;
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, c.gravityStep) << c.level;
  }
  // The levels 0, -5 and 25.
  EXPECT_EQ(logLines() - linesBefore, 3);  // one line per level outside 1 to 19
  cStageData s;
  s.SetHitLevel(0);
  // The level itself is corrected too, so a later save writes a level within the range.
  EXPECT_EQ(s.m_nHitLevel, 1);
  s.SetHitLevel(20);
  EXPECT_EQ(s.m_nHitLevel, 19);
}

TEST_F(StageData, Normalize) {
  FakeRefs refs;
  // The music table has 3 rows, so rows 0 to 2 exist and 3 is the first one outside.
  refs.rows = {{REFTABLE_BGM, 3}};
  ScopedRefs scoped(&refs);
  struct Case {
    int width, height, left, right, top, bottom;
    int leftAfter, rightAfter, topAfter, bottomAfter;
  };
  // The upper bounds are width - 20 for left, width - 1 for right, height - 15 for top and height
  // - 1 for bottom. With 30 by 20 these are 10, 29, 5 and 19, so a top of 2 stays while a left of
  // 15 drops to 10.
  const Case cases[] = {
      {30, 20, 15, 40, 2, 30, 10, 29, 2, 19},
      {30, 20, -3, -1, -4, -2, -3, -1, -4, -2},  // only brought down
      {30, 20, 10, 29, 5, 19, 10, 29, 5, 19},
      // Damaged sizes at the end of the int range bring the limits down to it.
      {INT_MIN, INT_MIN, 0, 0, 0, 0, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX - 20, INT_MAX - 1, INT_MAX - 15, INT_MAX - 1},
  };
  for (const Case& c : cases) {
    cStageData s;
    s.m_nWidth = c.width;
    s.m_nHeight = c.height;
    s.m_nLimitLeft = c.left;
    s.m_nLimitRight = c.right;
    s.m_nLimitTop = c.top;
    s.m_nLimitBottom = c.bottom;
    s.Normalize();
    EXPECT_EQ(std::vector<int>({s.m_nLimitLeft, s.m_nLimitRight, s.m_nLimitTop, s.m_nLimitBottom}),
              std::vector<int>({c.leftAfter, c.rightAfter, c.topAfter, c.bottomAfter}));
  }
  cStageData s;
  s.m_nMusicRow = 3;
  s.m_ItemPalette.clear();
  s.Normalize();
  EXPECT_EQ(s.m_nMusicRow, 0);
  EXPECT_EQ(s.m_ItemPalette.size(), 2u);
  // Normalising also works out the sub-step values, here from the hit level 10 of a new stage.
  EXPECT_EQ(s.m_nSubSteps, 10);
  s.m_nMusicRow = 2;
  s.Normalize();
  EXPECT_EQ(s.m_nMusicRow, 2);
  s.m_nMusicRow = -1;  // no table has such a row either
  s.Normalize();
  EXPECT_EQ(s.m_nMusicRow, 0);
}

// A time limit read from the file is brought into what the play counts: 0 (the time is
// up at once) to 999.
TEST_F(StageData, TimeLimitIsRangeCheckedAtLoad) {
  const int cases[][2] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {300, 300}, {999, 999}, {1000, 999}, {INT_MAX, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    g_PlayStage = cStageData();
    g_PlayStage.m_bTimeLimit = 1;
    g_PlayStage.m_nTimeLimit = c[0];
    ASSERT_EQ(g_PlayStage.SaveFile("t.stgz_001"), 1);
    // Without this reset, a load that skipped the field would still show the old number; a new
    // stage has 200, which none of the cases expects.
    g_PlayStage = cStageData();
    ASSERT_EQ(g_PlayStage.LoadFile("t.stgz_001"), 1);
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, c[1]);
  }
}

TEST_F(StageData, EmptyPaletteListsLoadAsTwoEntries) {
  cStageData s;
  WriteFileBytes("p.stgz_000", OldStageFile(s, kDataVersion, true));  // every palette list empty
  // The file was not written by SaveFile, so it is loading that fills the lists up here.
  ASSERT_EQ(g_PlayStage.LoadFile("p.stgz_000"), 1);
  EXPECT_EQ(g_PlayStage.m_BlockPalette.size(), 2u);
  EXPECT_EQ(g_PlayStage.m_CharaPalette.size(), 2u);
  EXPECT_EQ(g_PlayStage.m_ItemPalette.size(), 2u);
}

TEST_F(StageData, FindHero) {
  struct Case {
    std::vector<std::pair<int, int>> charas;  // side, picture
    int hero;
  };
  // The hero is the first character with side 0 and a picture other than 0. In the last case entry
  // 0 has the wrong side, entry 1 has no picture, entry 2 fits, and entry 3 comes too late.
  const Case cases[] = {
      {{}, -1},
      {{{1, 5}, {1, 6}}, -1},
      {{{0, 0}, {0, 0}}, -1},
      {{{1, 5}, {0, 0}, {0, 3}, {0, 4}}, 2},
  };
  for (const Case& c : cases) {
    cStageData s;
    for (auto [side, picture] : c.charas) {
      cCharaData ch;
      ch.m_cSide = static_cast<uint8_t>(side);
      ch.m_sPicture = static_cast<int16_t>(picture);
      s.m_Charas.push_back(ch);
    }
    EXPECT_EQ(s.FindHero(), c.hero);
    EXPECT_EQ(s.HasHero(), c.hero >= 0 ? 1 : 0);
  }
}

TEST_F(StageData, SaveIntoTakesTheSettingsOfTheOtherRecord) {
  g_PlayStage = Populated();
  g_PlayStage.Normalize();
  // The settings must be copied before the changes below. The second record then gives up its
  // palettes and placements, so those in the file can only come from the play stage.
  g_StageSettings.CopySettings(g_PlayStage);
  g_StageSettings.ClearDefinitions();
  g_PlayStage.m_nScrollModeX = SCROLL_AUTO;  // a flow changed it during play
  g_PlayStage.m_BackLayers[0].m_bShown = 0;
  cDataFile* file = OpenDataWrite("replay.stgz_000");
  ASSERT_TRUE(file);
  g_PlayStage.SaveInto(file, g_StageSettings);
  ASSERT_TRUE(CloseData(file));
  cStageData read;
  {
    // The file is loaded into the play stage, as stage references are checked against that one,
    // and its former contents are put back afterwards.
    cStageData keep = g_PlayStage;
    ASSERT_EQ(g_PlayStage.LoadFile("replay.stgz_000"), 1);
    read = g_PlayStage;
    g_PlayStage = keep;
  }
  // The scroll mode and the shown layer are those from before the changes, while the blocks and
  // palette entries are those of the play stage.
  EXPECT_EQ(read.m_nScrollModeX, SCROLL_FOLLOW_HERO);
  EXPECT_EQ(read.m_BackLayers[0].m_bShown, 1);
  EXPECT_EQ(read.m_Blocks.size(), 2u);
  EXPECT_EQ(read.m_CharaPalette[1].m_strName, "enemy");
  EXPECT_EQ(read.m_VarNames[999].m_strName, "last");
}

TEST_F(StageData, CopySettings) {
  cStageData src = Populated();
  cStageData dst;
  // A different number of blocks from the two in the source, so that a copied list would be
  // noticed.
  dst.m_Blocks.resize(4);
  dst.CopySettings(src);
  EXPECT_EQ(dst.m_nWidth, 40);
  EXPECT_EQ(dst.m_strName, "stage");
  EXPECT_EQ(dst.m_RankGenres.At(2), 0);
  EXPECT_EQ(dst.m_Areas[AREA_ITEMS].m_nMarginBottom, 5);
  EXPECT_EQ(dst.m_BackLayers.size(), 2u);
  EXPECT_EQ(dst.m_VarNames.size(), 1000u);
  EXPECT_EQ(dst.m_Blocks.size(), 4u);  // the placements are not part of the settings
  dst.ClearDefinitions();
  EXPECT_TRUE(dst.m_Blocks.empty() && dst.m_BlockPalette.empty() && dst.m_ItemPalette.empty());
}

TEST_F(StageData, GridOfNegativeSizes) {
  cStageData s;
  s.m_nWidth = 30;
  s.m_nHeight = -4;
  // The grid is 20 cells larger than the stage. A height of -4 counts as 0 and gives 20, not 16.
  EXPECT_EQ(s.GridWidth(), 50);
  EXPECT_EQ(s.GridHeight(), 20);
}

}  // namespace
