// The settings record data\System.dat, its sub-records, its defaults and key table,
// and the font list and caption tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/tables/label_tables.h"
#include "data/project/system_data.h"
#include "data/project/system_subrecords.h"
#include "data/versioned_writer.h"
#include "foundation/globals.h"
#include "support/test_support.h"

using testing_support::DumpOf;
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::VersionedWriter;
using testing_support::WriteFileBytes;

namespace {

// An old settings file: the record's blocks for the version and the lists the version
// holds, in file order.
std::string SettingsFile(cSystemData& s, int v) {
  // Each threshold below is the first version whose files hold that list, so a file of 185 has no
  // rankings and one of 186 does. The lists follow each other without names or tags, so a wrong
  // threshold or a swapped pair would shift everything read after it.
  VersionedWriter w(v);
  w.Body(s);
  w.Values(s.m_CarryGroups);
  if (v >= 501) w.Values(s.m_ResetGroups);
  w.U32(static_cast<uint32_t>(s.m_Gauges.size()));
  for (auto& g : s.m_Gauges) w.Body(g);
  w.Values(s.m_StartLives);
  if (v >= 191) w.Values(s.m_UnlimitedLives);
  // A ranking's genre list is written straight after its own body, inside the loop, and not as a
  // separate list after all the rankings.
  if (v >= 186) {
    w.U32(static_cast<uint32_t>(s.m_Rankings.size()));
    for (auto& r : s.m_Rankings) {
      w.Body(r);
      w.Values(r.m_Genres);
    }
  }
  w.Strings(s.m_Texts);
  w.Strings(s.m_SystemSounds);
  w.Values(s.m_BgmRows);
  if (v >= 202) w.Values(s.m_BgmLoop);
  // The three menus share one layout, a count and then that many entries. Nothing in the bytes
  // tells them apart but this order: title, save, option.
  for (auto* menu : {&s.m_TitleMenu, &s.m_SaveMenu, &s.m_OptionMenu}) {
    w.U32(static_cast<uint32_t>(menu->size()));
    for (auto& c : *menu) w.Body(c);
  }
  if (v >= 674) w.Strings(s.m_RankModeNames);
  w.U32(static_cast<uint32_t>(s.m_IniKeys.size()));
  for (auto& k : s.m_IniKeys) w.Body(k);
  return w.bytes();
}

// Writes the bytes to the current folder and loads them back, so the caller must already hold a
// ScopedTempDir. The load is checked with EXPECT because ASSERT can only be used in a function
// returning void; after a failed load the caller still gets the record, in whatever state the load
// left it.
cSystemData LoadSettingsBytes(const std::string& bytes) {
  WriteFileBytes("System.dat", bytes);
  cSystemData s;
  EXPECT_EQ(s.LoadFile("System.dat"), 1);
  return s;
}

// The row-count source is set through a free function and would outlast the test that set it.
// Clearing it in the destructor also covers a test that leaves early through a failed ASSERT.
struct BgmRowsGuard {
  ~BgmRowsGuard() { SetBgmRowCountSource(nullptr); }
};

}  // namespace

// ---- sub-records ----

TEST(SystemSubrecords, IniKeyBodyBytes) {
  ScopedTempDir dir;
  cSystemIniKey key;
  key.SetInt("Direct3D", 2);
  ASSERT_EQ(key.SaveFile("k.dat"), 1);
  // The first four bytes hold the file version and are skipped, so the expected text need not
  // change with each new version. A string is stored as its length and then its characters, with
  // the closing zero counted: the eight letters of Direct3D give 9.
  EXPECT_EQ(Hex(ReadFileBytes("k.dat").substr(4)),
            "02 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00 09 00 00 00 44 69 72 65 63 74 33 44 00 01 00 00 00");
  cSystemIniKey s;
  s.SetString("FreeStage", "a.stgz");
  EXPECT_EQ(s.m_nKind, cSystemIniKey::kString);
  EXPECT_EQ(s.m_strValue, "a.stgz");
}

TEST(SystemSubrecords, GaugeVersions) {
  ScopedTempDir dir;
  struct Case {
    int version;
    int showNumbers, lowLine, lowPercent;
  };
  // The file's gauge holds 0 / 44 / 1 in the members its version carries.
  for (const Case& c : {Case{203, 1, 0, 0}, Case{204, 0, 0, 0}, Case{586, 0, 0, 0}, Case{587, 0, 44, 1}}) {
    // The versions come in pairs around the two changes. At 203 the show-numbers flag is not in
    // the file and loading sets it to 1, while at 204 the stored 0 is kept. At 586 the low line
    // and its percent flag are not in the file and come back as 0, while at 587 the stored 44 and
    // 1 arrive.
    cSystemGauge g;
    g.m_bShown = 1;
    g.m_nWidth = 3;
    g.m_nLowLine = 44;
    g.m_bLowPercent = 1;
    g.m_strLabel = "HP";
    VersionedWriter w(c.version);
    w.Body(g);
    WriteFileBytes("g.dat", w.bytes());
    // A fresh record is loaded for each version, so a value seen here cannot be left over from the
    // case before.
    cSystemGauge r;
    ASSERT_EQ(r.LoadFile("g.dat"), 1);
    EXPECT_EQ(r.m_bShowNumbers, c.showNumbers) << c.version;
    EXPECT_EQ(r.m_nLowLine, c.lowLine) << c.version;
    EXPECT_EQ(r.m_bLowPercent, c.lowPercent) << c.version;
    EXPECT_EQ(r.m_nWidth, 3);
    EXPECT_EQ(r.m_strLabel, "HP");
  }
}

TEST(SystemSubrecords, RankingKeepsItsGenreCount) {
  ScopedTempDir dir;
  cRankingSetting fresh;
  EXPECT_EQ(fresh.m_Genres.size(), 5u);
  cRankingSetting r;
  r.m_bUsed = 1;
  r.m_Genres.assign({1, 0, 1});
  ASSERT_EQ(r.SaveFile("r.dat"), 1);
  // The genres are stored as a four-byte count, here 3, and then one byte each. Loading must take
  // the size from that count: a new ranking starts with five genres, and the test would fail if
  // those five stayed.
  EXPECT_EQ(Hex(ReadFileBytes("r.dat").substr(4)), "01 00 00 00 01 00 00 00 00 00 00 00 03 00 00 00 01 00 01");
  cRankingSetting back;
  ASSERT_EQ(back.LoadFile("r.dat"), 1);
  EXPECT_EQ(back.m_bUsed, 1);
  EXPECT_EQ(std::vector<uint8_t>(back.m_Genres.begin(), back.m_Genres.end()), (std::vector<uint8_t>{1, 0, 1}));
}

TEST(SystemSubrecords, NewMenuEntryIsShown) {
  cCmd c;
  EXPECT_EQ(c.m_bShown, 1);
  EXPECT_EQ(c.m_strCaption, "");
}

TEST(SystemData, IsGaugeLow) {
  // Gauge 2 compares a share of the maximum and gauge 3 the plain value, and a value equal to the
  // line counts as low in both. For gauge 2, 66 of 200 is exactly 33 percent and low, but 67 of
  // 200 is 33.5 percent and not low, so the share must not be cut to a whole number before it is
  // compared. For gauge 3 the maximum plays no part.
  cSystemData s;
  s.m_Gauges.At(2).m_nLowLine = 33;
  s.m_Gauges.At(2).m_bLowPercent = 1;
  s.m_Gauges.At(3).m_nLowLine = 10;
  s.m_Gauges.At(3).m_bLowPercent = 0;
  struct Case {
    int index, value, max;
    bool low;
  };
  for (const Case& c : {Case{2, 33, 100, true}, Case{2, 34, 100, false}, Case{2, 66, 200, true},
                        Case{2, 67, 200, false}, Case{3, 10, 100, true}, Case{3, 11, 100, false},
                        // A maximum of 0: the share is infinite (not low), undefined (not low)
                        // or minus infinite (low).
                        Case{2, 5, 0, false}, Case{2, 0, 0, false}, Case{2, -5, 0, true}}) {
    EXPECT_EQ(s.IsGaugeLow(c.index, c.value, c.max), c.low) << c.index << " " << c.value << "/" << c.max;
  }
}

// ---- the settings record ----

TEST(SystemData, FieldBlockByVersion) {
  struct Row {
    int version, n, bytes;
  };
  const Row rows[] = {{100, 6, 24},   {113, 7, 28},   {157, 8, 32},   {167, 12, 48},  {170, 13, 52},  {184, 14, 56},
                      {185, 15, 60},  {187, 19, 67},  {191, 24, 87},  {205, 26, 95},  {214, 27, 99},  {221, 28, 103},
                      {259, 30, 111}, {260, 29, 107}, {261, 30, 111}, {272, 31, 115}, {287, 32, 119}, {289, 33, 123},
                      {515, 34, 127}, {525, 35, 131}, {555, 36, 135}, {637, 37, 139}, {669, 38, 143}, {670, 40, 151},
                      {677, 41, 155}, {695, 42, 159}, {696, 43, 163}, {697, 44, 167}, {721, 45, 171}, {728, 46, 175},
                      {733, 47, 179}, {744, 48, 183}, {749, 49, 187}, {752, 50, 191}, {757, 51, 195}, {763, 53, 203},
                      {768, 54, 207}, {771, 54, 207}};
  // One record is registered again for every row, so Register has to replace the field list of the
  // version before and not add to it.
  cSystemData s;
  for (const Row& r : rows) {
    s.Register(r.version);
    int bytes = 0;
    // Counting bytes as well as fields catches a field of the wrong width. From 185 to 187 four
    // fields add only 7 bytes, so they cannot all be four bytes wide. From 259 to 260 the block
    // shrinks by one four-byte field, the integer that later versions no longer store.
    for (const DATAFIELD& f : s.Fields()) bytes += f.count * f.size;
    EXPECT_EQ(static_cast<int>(s.Fields().size()), r.n) << r.version;
    EXPECT_EQ(bytes, r.bytes) << r.version;
    EXPECT_EQ(s.Strings().size(), 1u);
  }
}

TEST(SystemData, DefaultFileSizeAndRoundTrip) {
  ScopedTempDir dir;
  cSystemData s;
  ASSERT_EQ(s.SaveFile("System.dat"), 1);
  const std::string bytes = ReadFileBytes("System.dat");
  // The size takes in all default texts and lists, so changing the length of one default caption
  // changes this number too.
  EXPECT_EQ(bytes.size(), 2145u);
  cSystemData back = LoadSettingsBytes(bytes);
  EXPECT_EQ(DumpOf(back), DumpOf(s));
  // Saving the loaded record must give the same bytes again, which shows that loading a current
  // file neither upgrades nor reorders anything that is stored.
  ASSERT_EQ(back.SaveFile("again.dat"), 1);
  EXPECT_EQ(ReadFileBytes("again.dat"), bytes);
}

TEST(SystemData, CurrentFileKeepsEveryMemberAndSkipsUpgrades) {
  ScopedTempDir dir;
  cSystemData s;
  // Values the upgrades would overwrite, lists of unusual sizes, long text.
  s.m_bKeepTestFlows = 1;
  s.m_bTitleMenuPicture = 0;
  s.m_nFontFace = 3;
  s.m_bFullColor = 1;
  s.m_cTransRed = 255;
  s.m_cTransGreen = 1;
  s.m_cTransBlue = 128;
  s.m_bCompat637 = 0;
  s.m_nDDDepth = 1;
  s.m_strTitle = "ゲーム\r\n";  // saved with its CR, read back without
  // A new record has 25 carry groups. Three must come back as three, so the list size is taken
  // from the file and not filled up to the default.
  s.m_CarryGroups.assign({1, 0, 1});
  s.m_Texts.resize(3);
  s.m_Texts.At(2) = std::string(6000, 'x');
  s.m_SaveMenu.resize(2);
  s.m_IniKeys.resize(4);
  s.m_Gauges.At(4).m_nLowLine = -7;
  s.m_Rankings.At(3).m_Genres.assign({1});
  ASSERT_EQ(s.SaveFile("System.dat"), 1);
  cSystemData back = LoadSettingsBytes(ReadFileBytes("System.dat"));
  // The dumps can only match once the expected title has lost its CR as well, since loading turns
  // the CR LF pair into a single LF.
  s.m_strTitle = "ゲーム\n";
  EXPECT_EQ(DumpOf(back), DumpOf(s));
  EXPECT_EQ(back.m_Texts.At(2).size(), 6000u);
}

TEST(SystemData, OldFilesAreUpgraded) {
  ScopedTempDir dir;
  // One old file and what must be true after loading it. With a null prepare the file is written
  // from a default record, which is enough where only the version number decides the result.
  struct Case {
    int version;
    std::function<void(cSystemData&)> prepare;  // the record the old file is written from
    std::function<void(const cSystemData&)> check;
  };
  // Twenty numbered texts, so that each text put in by an upgrade shows as a shift of those behind
  // it: t8 moves from position 8 to 10 once two texts are inserted before it.
  auto oldTexts = [](cSystemData& s) {
    s.m_Texts.clear();
    for (int i = 0; i < 20; ++i) s.m_Texts.push_back("t" + std::to_string(i));
  };
  const Case cases[] = {
      {166,
       [&](cSystemData& s) {
         oldTexts(s);
         s.m_SaveMenu.clear();
         s.m_SaveMenu.emplace_back("セーブ");
         s.m_SaveMenu.emplace_back("もどる");
         s.m_SaveMenu.emplace_back("タイトルへ");
       },
       [](const cSystemData& s) {
         // The auto-save entry goes in at position 1 and pushes the other two entries down, so the
         // last caption moves from 2 to 3.
         ASSERT_EQ(s.m_SaveMenu.size(), 4u);
         EXPECT_EQ(s.m_SaveMenu.At(1).m_strCaption, "オートセーブ");
         EXPECT_EQ(s.m_SaveMenu.At(1).m_bShown, 1);
         EXPECT_EQ(s.m_SaveMenu.At(3).m_strCaption, "タイトルへ");
         // Nine texts join the twenty of the old file. The positions checked below are the final
         // ones, after all insertions, so a change to an early insertion moves the later ones as
         // well.
         ASSERT_EQ(s.m_Texts.size(), 29u);
         EXPECT_EQ(s.m_Texts.At(7), "t7");
         EXPECT_EQ(s.m_Texts.At(8), "残りHP");
         EXPECT_EQ(s.m_Texts.At(9), "残りSP");
         EXPECT_EQ(s.m_Texts.At(10), "t8");
         EXPECT_EQ(s.m_Texts.At(14), "オートセーブＯＮ");
         EXPECT_EQ(s.m_Texts.At(15), "オートセーブＯＦＦ");
         EXPECT_EQ(s.m_Texts.At(16), "保存先が不明です！一度は「セーブ」して下さい！");
         EXPECT_EQ(s.m_Texts.At(22), "マップへ戻る");
         EXPECT_EQ(s.m_Texts.At(23), "リトライ");
         EXPECT_EQ(s.m_Texts.At(24), "マップへ戻る");
         // The four flags are added up, so the sum is 4 only when each of them is on.
         EXPECT_EQ(s.m_bMapScore + s.m_bSaveMenuTotal + s.m_bSelectScore + s.m_bSelectTotal, 4);
       }},
      {200,
       [](cSystemData& s) {
         // The values run from 10 to 34 and none is 0, so the groups inserted by the upgrade can
         // be told from the old ones.
         s.m_CarryGroups.clear();
         for (int i = 0; i < 25; ++i) s.m_CarryGroups.push_back(static_cast<uint8_t>(10 + i));
       },
       [](const cSystemData& s) {
         // Zeros are inserted at positions 9 and 15, the second counted after the first is in. The
         // list stays at 25 entries, so the last two old values, 33 and 34, fall off the end.
         const std::vector<uint8_t> want = {10, 11, 12, 13, 14, 15, 16, 17, 18, 0,  19, 20, 21,
                                            22, 23, 0,  24, 25, 26, 27, 28, 29, 30, 31, 32};
         EXPECT_EQ(std::vector<uint8_t>(s.m_CarryGroups.begin(), s.m_CarryGroups.end()), want);
       }},
      {285,
       [](cSystemData& s) {
         // The key table before the drawing back-end and cache keys existed.
         s.m_IniKeys.assign(5, cSystemIniKey());
         s.m_IniKeys.At(0).SetInt("WindowMode", 1);
         s.m_IniKeys.At(1).SetInt("Bpp", 16);
         s.m_IniKeys.At(2).SetInt("VSync", 3);
         s.m_IniKeys.At(3).SetInt("ShowFps", 0);
         s.m_IniKeys.At(4).SetString("FreeStage", "x");
       },
       [](const cSystemData& s) {
         // The five old keys keep their order and the new ones are placed around them. Stored
         // values survive, such as ShowFps at 0 where a new record has 1, except that VSync goes
         // from 3 to 2. Direct3D is added with 1, not with the 2 of a new record.
         const char* names[10] = {"Direct3D",      "WindowMode",   "Bpp",     "VSync",     "D3D_FontCache",
                                  "DD_FontCache",  "DD_VideoStretch", "ShowFps", "FreeStage", "English"};
         const int values[10] = {1, 1, 16, 2, 0, 1, 0, 0, 0, 0};
         ASSERT_EQ(s.m_IniKeys.size(), 10u);
         for (int i = 0; i < 10; ++i) {
           EXPECT_EQ(s.m_IniKeys.At(i).m_strName, names[i]) << i;
           EXPECT_EQ(s.m_IniKeys.At(i).m_nValue, values[i]) << i;
         }
         EXPECT_EQ(s.m_IniKeys.At(8).m_strValue, "x");
       }},
      {616, nullptr, [](const cSystemData& s) { EXPECT_EQ(s.m_bCompat637, 1); }},
      {620, nullptr, [](const cSystemData& s) { EXPECT_EQ(s.m_bCompat637, 0); }},
      {636, nullptr, [](const cSystemData& s) { EXPECT_EQ(s.m_bCompat637, 0); }},
      {260, nullptr, [](const cSystemData& s) { EXPECT_EQ(s.m_bCompat261, 1); }},
      {261, nullptr, [](const cSystemData& s) { EXPECT_EQ(s.m_bCompat261, 0); }},
      {288,
       [](cSystemData& s) { s.m_bFullColor = 1; },
       [](const cSystemData& s) { EXPECT_EQ(s.m_bPaletteCycle, 0); }},
      {770, nullptr,
       [](const cSystemData& s) {
         // A file this close to the current version must not have the compatibility flags switched
         // on that the version 100 case below expects.
         EXPECT_EQ(s.m_bCompat768, 0);
         EXPECT_EQ(s.m_bCompat763a, 0);
       }},
      {100, nullptr,
       [](const cSystemData& s) {
         // The oldest version tested, so its file lacks the most members and nearly everything
         // checked here is a value filled in by loading. Several differ from those of a new
         // record.
         EXPECT_EQ(s.m_bKeepTestFlows, 0);
         EXPECT_EQ(s.m_bTitleMenuPicture, 0);
         EXPECT_EQ(s.m_nFontFace, 60);
         EXPECT_EQ(s.m_bLifeByScore, 1);
         EXPECT_EQ(s.m_bReplaySave, 1);
         EXPECT_EQ(s.m_bFullColor, 0);
         EXPECT_EQ(s.m_cTransGreen, 177);
         EXPECT_EQ(s.m_bPaletteCycle, 1);
         EXPECT_EQ(s.m_bRetryMenu + s.m_bMapLives + s.m_bStoryPauseRetry + s.m_bStoryPauseMap, 0);
         EXPECT_EQ(s.m_bTestRewindVars, 1);
         EXPECT_EQ(s.m_nColorCycleStep, 16);
         EXPECT_EQ(s.m_nDDDepth, 2);
         // Nineteen flags are added up, and all must be on to reach 19. A further flag needs both
         // a new term and a higher total.
         EXPECT_EQ(s.m_bCompat214 + s.m_bCompat261 + s.m_bCompat525 + s.m_bCompat555 + s.m_bCompat637 +
                       s.m_bCompat669 + s.m_bCompat677 + s.m_bCompat695 + s.m_bCompat696 + s.m_bCompat697 +
                       s.m_bCompat721 + s.m_bCompat728 + s.m_bCompat733 + s.m_bCompat744 + s.m_bCompat749 +
                       s.m_bCompat752 + s.m_bCompat763a + s.m_bCompat763b + s.m_bCompat768,
                   19);
         // Files before 191 have no such list. Loading gives 0, 0, 0, 1 here, where a new record
         // has 1 in all four places.
         EXPECT_EQ(std::vector<int32_t>(s.m_UnlimitedLives.begin(), s.m_UnlimitedLives.end()),
                   (std::vector<int32_t>{0, 0, 0, 1}));
         // Files before 501 have no reset groups, so the list must come out at its full 25
         // entries, all off, and not empty.
         EXPECT_EQ(std::vector<uint8_t>(s.m_ResetGroups.begin(), s.m_ResetGroups.end()),
                   std::vector<uint8_t>(25, 0));
         EXPECT_EQ(std::vector<uint8_t>(s.m_BgmLoop.begin(), s.m_BgmLoop.end()), std::vector<uint8_t>(4, 1));
         for (int k = 0; k < 5; ++k) EXPECT_EQ(s.m_Gauges.At(k).m_bShowNumbers, 1);
         // A gauge loaded on its own from a file before 587 has 0 here, as GaugeVersions shows, so
         // the 33 is the work of the settings record and not of the gauge.
         EXPECT_EQ(s.m_Gauges.At(2).m_nLowLine, 33);
         EXPECT_EQ(s.m_Gauges.At(3).m_bLowPercent, 1);
         EXPECT_EQ(s.m_Gauges.At(4).m_nLowLine, 0);
         // Rankings are absent before 186; their genres 3 and 4 are switched off.
         EXPECT_EQ(std::vector<uint8_t>(s.m_Rankings.At(0).m_Genres.begin(), s.m_Rankings.At(0).m_Genres.end()),
                   (std::vector<uint8_t>{1, 1, 1, 0, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A new source record for each case keeps what one prepare function changes out of the next
    // file.
    cSystemData src;
    // Members the older version lacks hold values the upgrades must replace.
    src.m_bStoryPauseMap = 1;
    if (c.prepare) c.prepare(src);
    const cSystemData s = LoadSettingsBytes(SettingsFile(src, c.version));
    c.check(s);
  }
}

TEST(SystemData, ExtraIntegerOfVersions221To259IsDropped) {
  ScopedTempDir dir;
  // The first and the last version whose files carry the extra integer.
  for (int v : {221, 259}) {
    cSystemData src;
    src.m_nDiscarded = 0x12345678;
    src.m_bCompat214 = 1;
    // The integer has to be read although it is not kept. If it were skipped over without being
    // read, all that follows would be taken from four bytes too early, and the title and key count
    // below would be wrong.
    cSystemData s = LoadSettingsBytes(SettingsFile(src, v));
    EXPECT_EQ(s.m_bCompat214, 1) << v;
    EXPECT_EQ(s.m_strTitle, "");
    // The source already holds all ten keys, so the upgrade that completes older key tables must
    // not add any of them a second time.
    EXPECT_EQ(s.m_IniKeys.size(), 10u);
    ASSERT_EQ(s.SaveFile("out.dat"), 1);
    // The integer is looked for in its little-endian byte order, lowest byte first.
    EXPECT_EQ(ReadFileBytes("out.dat").find("\x78\x56\x34\x12"), std::string::npos) << v;
  }
}

TEST(SystemData, MusicRowsBeyondTheMusicTableBecomeRowZero) {
  ScopedTempDir dir;
  BgmRowsGuard guard;
  SetBgmRowCountSource(nullptr);  // no music table while the file is written
  cSystemData src;
  // Saving checks the rows too, so 12 and 10 only reach the file because no row count is set at
  // this point.
  src.m_BgmRows.assign({3, 12, 9, 10});
  ASSERT_EQ(src.SaveFile("System.dat"), 1);
  SetBgmRowCountSource([] { return 10; });
  cSystemData s = LoadSettingsBytes(ReadFileBytes("System.dat"));
  // With ten rows the valid numbers are 0 to 9. Row 9 stays, while 10, the first past the end, and
  // 12 become 0.
  EXPECT_EQ(std::vector<int32_t>(s.m_BgmRows.begin(), s.m_BgmRows.end()), (std::vector<int32_t>{3, 0, 9, 0}));
  // Saving checks again.
  SetBgmRowCountSource([] { return 4; });
  // The table now has four rows, so the 9 that passed before is out of range. Saving corrects the
  // record in memory and not just the bytes it writes.
  ASSERT_EQ(s.SaveFile("System.dat"), 1);
  EXPECT_EQ(s.m_BgmRows.At(2), 0);
}

TEST(SystemData, DamagedFilesLoadWithoutHarm) {
  ScopedTempDir dir;
  cSystemData src;
  ASSERT_EQ(src.SaveFile("System.dat"), 1);
  const std::string bytes = ReadFileBytes("System.dat");
  // Every cut of the file fails the load, and a text count no file could hold keeps the
  // texts.
  for (size_t cut = 4; cut < bytes.size(); cut += 7) {
    // The shortest cut keeps the four version bytes, so it is the body that runs out. Steps of 7
    // make the cuts fall at every offset within a four-byte value.
    WriteFileBytes("cut.dat", bytes.substr(0, cut));
    cSystemData s;
    EXPECT_EQ(s.LoadFile("cut.dat"), 0) << cut;
  }
  std::string huge = bytes;
  // The count 29 of m_Texts, followed by the length 9 of its first text.
  const size_t textsAt = bytes.find(std::string("\x1D\0\0\0\x09\0\0\0", 8));
  // Checked first because replace throws when given npos. The search pattern is built with an
  // explicit length of 8, as it contains zero bytes and would otherwise end after the first one.
  ASSERT_NE(textsAt, std::string::npos);
  huge.replace(textsAt, 4, "\xFF\xFF\xFF\xFF");
  WriteFileBytes("huge.dat", huge);
  cSystemData s;
  EXPECT_EQ(s.LoadFile("huge.dat"), 0);
  // The 29 texts are those the new record started with: the load has to give up on the count
  // before it resizes or clears the list.
  EXPECT_EQ(s.m_Texts.size(), 29u);
}

TEST(SystemData, CountRankingGenres) {
  cSystemData s;
  EXPECT_EQ(s.CountRankingGenres(0), 5);
  EXPECT_EQ(s.CountRankingGenres(3), 0);
  s.m_Rankings.At(1).m_Genres.assign({1, 0, 0, 1, 0});
  EXPECT_EQ(s.CountRankingGenres(1), 2);
  // Two genres are still switched on, but a ranking that is not in use counts as having none.
  s.m_Rankings.At(1).m_bUsed = 0;
  EXPECT_EQ(s.CountRankingGenres(1), 0);
}

// ---- defaults and the key table ----

TEST(SystemDefaults, NewRecord) {
  cSystemData s;
  ASSERT_EQ(s.m_Texts.size(), 29u);
  // Empty in a new record, although the upgrade of a version 166 file puts a caption at this same
  // position.
  EXPECT_EQ(s.m_Texts.At(22), "");
  EXPECT_EQ(s.m_Texts.At(16), "保存先が不明です！一度は「セーブ」して下さい！");
  EXPECT_EQ(s.m_Texts.At(28), "F3キーでランキングへ登録");
  ASSERT_EQ(s.m_SystemSounds.size(), 17u);
  for (const std::string& name : s.m_SystemSounds) EXPECT_EQ(name, "");
  EXPECT_EQ(s.m_TitleMenu.size(), 7u);
  EXPECT_EQ(s.m_SaveMenu.size(), 4u);
  ASSERT_EQ(s.m_OptionMenu.size(), 6u);
  EXPECT_EQ(s.m_OptionMenu.At(0).m_strCaption, "");
  EXPECT_EQ(s.m_TitleMenu.At(6).m_strCaption, "しゅうりょう");
  // Entries with an empty caption, such as the first of the option menu, are marked as shown too.
  for (auto* menu : {&s.m_TitleMenu, &s.m_SaveMenu, &s.m_OptionMenu}) {
    for (const cCmd& c : *menu) EXPECT_EQ(c.m_bShown, 1);
  }
  EXPECT_EQ(std::vector<int32_t>(s.m_StartLives.begin(), s.m_StartLives.end()), (std::vector<int32_t>{5, 5, 5, 99}));
  EXPECT_EQ(std::vector<int32_t>(s.m_UnlimitedLives.begin(), s.m_UnlimitedLives.end()),
            (std::vector<int32_t>{1, 1, 1, 1}));
  // Collecting the numbers of the groups that are on makes a failure name the groups instead of
  // printing 25 flags.
  std::vector<int> carried;
  for (int g = 0; g < 25; ++g) {
    if (s.m_CarryGroups.At(g)) carried.push_back(g);
  }
  EXPECT_EQ(carried, (std::vector<int>{0, 1, 13, 14, 16, 17, 19, 20, 21}));
  EXPECT_EQ(s.m_Gauges.At(4).m_strLabel, "人");
  EXPECT_EQ(s.m_Gauges.At(0).m_nWidth, 4);
  EXPECT_EQ(s.m_RankModeNames.At(3), "自動登録（登録名固定）");
  EXPECT_EQ(s.m_nFontFace, 60);
  EXPECT_EQ(s.m_nChallengeCount, 40);
}

TEST(SystemDefaults, IniKeyTable) {
  struct Key {
    const char* name;
    int kind, value;
  };
  // Name, kind and value in table order. FreeStage is the one key of kind 1, and its text starts
  // out empty like that of the others.
  const Key keys[10] = {{"Direct3D", 0, 2},      {"WindowMode", 0, 0},   {"Bpp", 0, 0},
                        {"VSync", 0, 2},         {"D3D_FontCache", 0, 0}, {"DD_FontCache", 0, 1},
                        {"DD_VideoStretch", 0, 0}, {"ShowFps", 0, 1},     {"FreeStage", 1, 0},
                        {"English", 0, 0}};
  cSystemData s;
  ASSERT_EQ(s.m_IniKeys.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const cSystemIniKey& k = s.m_IniKeys.At(i);
    EXPECT_EQ(k.m_strName, keys[i].name) << i;
    EXPECT_EQ(k.m_nKind, keys[i].kind) << i;
    EXPECT_EQ(k.m_nValue, keys[i].value) << i;
    EXPECT_EQ(k.m_strValue, "") << i;
  }
}

// ---- font list and captions ----

TEST(LabelTables, FontFaces) {
  EXPECT_STREQ(FontFaceList[0], "System");
  EXPECT_STREQ(FontFaceList[59], "ＭＳ ゴシック");
  // Comparing the bytes in hex pins the exact encoding of the name, however this source file
  // itself is read.
  EXPECT_EQ(Hex(FontFaceList[60]), "82 6C 82 72 20 82 6F 83 53 83 56 83 62 83 4E");
  EXPECT_STREQ(FontFaceList[121], "Sydnie");
  EXPECT_STREQ(FontFaceList[122], "");
  cSystemData s;
  EXPECT_STREQ(FontFaceName(s.m_nFontFace), FontFaceList[60]);
  // The list has 123 entries with the empty one at 122, so -1 and 123 are the nearest numbers
  // outside it on either side. Both give an empty name, as does a number far past the end.
  for (int bad : {-1, 123, 100000}) EXPECT_STREQ(FontFaceName(bad), "") << bad;
  // No name before the last entry may be empty, or code that walks the list up to its first empty
  // string would stop early.
  for (int i = 0; i < 122; ++i) EXPECT_STRNE(FontFaceList[i], "") << i;
}

TEST(LabelTables, CaptionTablesEndEmpty) {
  // In each table the position of the empty string is also the number of captions, here eight.
  // Adding a caption moves the end and both checks with it.
  EXPECT_STREQ(CharaVarCaptions[7], "8 キャラ変数-8");
  EXPECT_STREQ(CharaVarCaptions[8], "");
  EXPECT_EQ(Hex(CalcOpCaptions[2]), "81 7C");
  EXPECT_STREQ(CalcOpCaptions[7], "");
  EXPECT_STREQ(CompareOpCaptions[6], "の倍数である");
  EXPECT_STREQ(CompareOpCaptions[8], "");
  EXPECT_STREQ(CondSenseCaptions[1], "でないなら");
  EXPECT_STREQ(CondSenseCaptions[2], "");
  EXPECT_STREQ(ColorNameCaptions[9], "4色");
  EXPECT_STREQ(ColorNameCaptions[10], "");
}
