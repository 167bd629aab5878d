// The progress record, its sub-records, the story slots and the challenge save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/project/database.h"
#include "data/save/progress_data.h"
#include "data/save/save_subrecords.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/versioned_writer.h"
#include "data/project/world_map.h"
#include "foundation/globals.h"
#include "support/test_support.h"

using testing_support::DumpOf;
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::VersionedWriter;
using testing_support::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// A world map of a given size whose stage entrances lead to the listed keys.
class FakeMap : public cProgressMapView {
 public:
  // The valid columns are 0 to 19 and the rows 0 to 14; 9, 7 is where Normalize and StartNextRound
  // put the player.
  int w = 20, h = 15, sx = 9, sy = 7;
  std::set<std::tuple<std::string, int, int, int>> links;  // key, keyed, a, b
  int Width() const override { return w; }
  int Height() const override { return h; }
  int StartX() const override { return sx; }
  int StartY() const override { return sy; }
  // The two numbers count only when keyed is set. Without it both become 0, so an entry {"m.", 0,
  // 0, 0} matches whatever numbers the caller passes.
  int IsStageLinked(const std::string& key, int keyed, int a, int b) const override {
    return links.count({key, keyed ? 1 : 0, keyed ? a : 0, keyed ? b : 0}) ? 1 : 0;
  }
};

// Every test starts from the default settings, no world map and empty slot summaries.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are one global that the tests change freely; the copy lets TearDown put back
    // what was there before the fixture ran.
    saved_ = g_SystemData;
    g_SystemData = cSystemData();
    g_SaveSlots.assign(kSaveSlotCount, cSaveSlotInfo());
    SetProgressMapView(nullptr);
    // A fixed clock makes the save times predictable: Wednesday 8 May 2024, 13:45:59.999.
    // SYSTEMTIME counts Sunday as 0, hence day 3. The slot tests compare the year, minute and
    // milliseconds with these values.
    plat::SetLocalTimeSource([](SYSTEMTIME* t) {
      *t = SYSTEMTIME{};
      t->wYear = 2024;
      t->wMonth = 5;
      t->wDayOfWeek = 3;
      t->wDay = 8;
      t->wHour = 13;
      t->wMinute = 45;
      t->wSecond = 59;
      t->wMilliseconds = 999;
    });
  }
  void TearDown() override {
    // The map view and the clock source are global as well and must not reach into the next test,
    // above all because a view may point to a FakeMap on a finished test's stack.
    g_SystemData = saved_;
    SetProgressMapView(nullptr);
    plat::SetLocalTimeSource(nullptr);
  }
  // The paths are relative, so a test creates its ScopedTempDir first and calls this after it.
  // Saving does not make the folders: ChallengeSave expects 0 before this call.
  static void MakeUserFolders() {
    fs::create_directories("user_data/story");
    fs::create_directories("user_data/challenge");
  }
  cSystemData saved_;
};

// A save of an older version: the record's blocks for that version, the save time and
// the lists that version holds.
std::string SaveFileOf(cProgressData& p, int v) {
  // The order of the writes below is the file's layout. A loader reads it front to back, so a
  // block moved or left out here shifts everything after it.
  VersionedWriter w(v);
  w.Body(p);
  // A SYSTEMTIME is eight 16-bit words, written as its 16 raw bytes.
  w.Raw(&p.m_SaveTime, 16);
  // The flags are in the file from 501 on. A file of version 500 goes straight from the save time
  // to the carried statuses, and the loader has to supply the flags.
  if (v >= 501) w.Values(p.m_StoredFlags);
  w.U32(static_cast<uint32_t>(p.m_SaveCharas.size()));
  for (auto& c : p.m_SaveCharas) {
    // The counters, then the carried definition (these records carry no conditions
    // and no flows).
    w.Body(c);
    w.Body(c.m_Chara);
    w.Raw(&c.m_Chara.m_wX, 2);
    w.Raw(&c.m_Chara.m_wY, 2);
    w.I32(c.m_Chara.m_nCarriedItem);
    w.Values(c.m_Chara.m_InheritFlags);
    // The counts of those two empty lists. A record that did hold flows would lose them here, so
    // Populated adds none.
    w.U32(0);
    w.U32(0);
  }
  w.U32(static_cast<uint32_t>(p.m_StageResults.size()));
  for (auto& r : p.m_StageResults) w.Body(r);
  w.U32(static_cast<uint32_t>(p.m_ChallengeRecords.size()));
  for (auto& c : p.m_ChallengeRecords) w.Body(c);
  w.Values(p.m_MapSwitches);
  w.Values(p.m_Variables);
  return w.bytes();
}

// A record with something in every part.
cProgressData Populated() {
  cProgressData p;
  p.m_bCarried = 1;
  p.m_nMapX = 3;
  p.m_nMapY = 4;
  p.m_nLinkSlot = 77;
  p.m_nRound = 2;
  p.m_nLives = 4;
  p.m_nGameScore = 12345;
  // Slot 6 is deliberately not the slot the tests save to, so that LoadSlot replacing it with the
  // loaded slot's number can be seen.
  p.m_nAutoSaveSlot = 6;
  p.m_bAutoSave = 1;
  p.m_bStartPos = 1;
  p.m_nStartX = 11;
  p.m_nStartY = 12;
  p.m_nStartFacing = 1;
  // Gives the stage key "data\\stgz\\w01." and the play key "data\\stgz\\w01_c007_3.", the same
  // pair that AddStageResult gets below.
  p.SetStageName("data\\stgz\\w01-1.stgz", 1, 7, 3);
  p.m_strPlayerName = "ＡＢ";
  p.m_SaveTime.wYear = 2001;
  // 0x1234 is 4660, far above the 999 a real clock gives, so it shows whether the time is stored
  // as it stands.
  p.m_SaveTime.wMilliseconds = 0x1234;
  p.m_StoredFlags.At(5) = 1;
  p.m_SaveCharas.At(0).m_nHP = 30;
  p.m_SaveCharas.At(0).m_nMusicRow = 2;
  p.AddStageResult("data\\stgz\\w01.", "data\\stgz\\w01_c007_3.", 1, 7, 3, 900);
  // The marks in the next lists sit in the last element of each: 39 of 40 records, 999 of 1000
  // switches and 1000 of 1001 variables. A list that comes back one element short therefore shows
  // up.
  p.m_ChallengeRecords.resize(40);
  p.m_ChallengeRecords.At(39).m_bCleared = 1;
  p.m_ChallengeRecords.At(39).m_nBest = 500;
  p.m_MapSwitches.At(999) = 1;
  p.m_Variables.At(1000) = -8;
  return p;
}

}  // namespace

// ---- sub-records ----

TEST(SaveSubrecords, StageResultVersions) {
  // The play key and the suffix numbers are in the record from 759 on. A 758 record gets its stage
  // key as play key and 0 as suffix, while the value 800 is read from both.
  ScopedTempDir dir;
  cStageResult r;
  r.m_strStageKey = "stage.";
  r.m_strPlayKey = "stage_c005_2.";
  r.m_bSuffix = 1;
  r.m_nSuffixA = 5;
  r.m_nSuffixB = 2;
  r.m_nValue = 800;
  // 758 and 759 are the versions on either side of the change.
  for (int v : {758, 759}) {
    VersionedWriter w(v);
    w.Body(r);
    WriteFileBytes("r.dat", w.bytes());
    cStageResult back;
    ASSERT_EQ(back.LoadFile("r.dat"), 1);
    EXPECT_EQ(back.m_nValue, 800) << v;
    EXPECT_EQ(back.m_strStageKey, "stage.");
    EXPECT_EQ(back.m_strPlayKey, v < 759 ? "stage." : "stage_c005_2.") << v;
    EXPECT_EQ(back.m_nSuffixA, v < 759 ? 0 : 5) << v;
  }
}

TEST(SaveSubrecords, BodiesOfChallengeRecordAndCarriedStatus) {
  ScopedTempDir dir;
  cIntPair pair;
  pair.m_bCleared = 1;
  pair.m_nBest = 300;
  ASSERT_EQ(pair.SaveFile("p.dat"), 1);
  // Past the 4-byte version word come a count of 2 integers, cleared = 1, best = 0x12C = 300, and
  // a string count of 0. That makes the 16 bytes per challenge record which NewRecordFile counts
  // on.
  EXPECT_EQ(Hex(ReadFileBytes("p.dat").substr(4)), "02 00 00 00 01 00 00 00 2C 01 00 00 00 00 00 00");
  cSaveChara c;
  // Five different values, so that two counters swapped between save and load would change the
  // dump.
  c.m_nHP = 1;
  c.m_nSP = 2;
  c.m_nTimeLeft = 3;
  c.m_nLives = 4;
  c.m_nMusicRow = 5;
  ASSERT_EQ(c.SaveFile("c.dat"), 1);
  cSaveChara back;
  ASSERT_EQ(back.LoadFile("c.dat"), 1);
  EXPECT_EQ(DumpOf(back), DumpOf(c));
}

TEST(SaveSubrecords, CarriedStatusKeepsTheWholeDefinition) {
  ScopedTempDir dir;
  cSaveChara c;
  c.m_nHP = 12;
  c.m_nMusicRow = 3;
  c.m_Chara.m_sPicture = 7;
  c.m_Chara.m_nMaxHP = 55;
  c.m_Chara.m_cScale = 2;
  c.m_Chara.m_strName = "hero";
  c.m_Chara.m_Flows.resize(2);
  c.m_Chara.m_Flows[0].m_cGroup = 3;
  c.m_Chara.m_Flows[1].m_cTrigger = 5;
  // The text sits in the second command of the second flow, so it survives only if the nested
  // lists are written and read at every level.
  c.m_Chara.m_Flows[1].m_Cmds.resize(2);
  c.m_Chara.m_Flows[1].m_Cmds[1].m_strText = "go";
  ASSERT_EQ(c.SaveFile("c.dat"), 1);
  const std::string bytes = ReadFileBytes("c.dat");
  // The counters' block, then the definition's body.
  EXPECT_EQ(Hex(bytes.substr(4, 28)),
            "05 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00");
  // Offset 32 is the 4-byte version word plus the 28-byte block. The definition's body starts
  // right there, with no version word of its own in between.
  EXPECT_EQ(Hex(bytes.substr(32, 4)), "35 00 00 00");
  cSaveChara back;
  ASSERT_EQ(back.LoadFile("c.dat"), 1);
  EXPECT_EQ(DumpOf(back), DumpOf(c));
  // Stops the test before the next line indexes the second flow of a list that might be shorter.
  ASSERT_EQ(back.m_Chara.m_Flows.size(), 2u);
  EXPECT_EQ(back.m_Chara.m_Flows[1].m_Cmds.At(1).m_strText, "go");
  EXPECT_EQ(back.m_Chara.m_nMaxHP, 55);
}

// ---- the record ----

TEST_F(Progress, FieldBlockByVersion) {
  // Pins how many integers and strings the record has in each version. The rows mostly come in
  // pairs around a change: 165 has 20 integers and 166 has 21, while 723 has 2 strings and 724 has
  // 3. A new member must be tied to a new version, or older files would be read out of step.
  struct Row {
    int version, n, strings;
  };
  cProgressData p;
  for (const Row& r : {Row{165, 20, 2}, Row{166, 21, 2}, Row{168, 21, 2}, Row{169, 22, 2}, Row{181, 22, 2},
                       Row{182, 24, 2}, Row{189, 24, 2}, Row{190, 25, 2}, Row{191, 27, 2}, Row{193, 27, 2},
                       Row{194, 28, 2}, Row{677, 28, 2}, Row{678, 31, 2}, Row{679, 32, 2}, Row{723, 32, 2},
                       Row{724, 32, 3}, Row{757, 32, 3}, Row{758, 35, 3}, Row{771, 35, 3}}) {
    // One record goes through all the versions in turn, so Register has to replace the lists of
    // the call before and not add to them.
    p.Register(r.version);
    EXPECT_EQ(static_cast<int>(p.Fields().size()), r.n) << r.version;
    EXPECT_EQ(static_cast<int>(p.Strings().size()), r.strings) << r.version;
  }
}

TEST_F(Progress, NewRecordFile) {
  ScopedTempDir dir;
  cProgressData p;
  ASSERT_EQ(p.SaveFile("p.dat"), 1);
  const std::string bytes = ReadFileBytes("p.dat");
  // version, fields 4 + 140, strings 4 + 4 + 4 + 8, save time 16, stored flags 4 + 100,
  // one carried status (its block of 28 bytes and a new character's body of 151), no
  // results, 40 challenge records of 16, 1000 switches, 1001 variables.
  EXPECT_EQ(bytes.size(), 4u + 144 + 20 + 16 + 104 + (4 + 28 + 151) + 4 + (4 + 40 * 16) + (4 + 4000) + (4 + 4004));
  // 0x0303 is version 771 and 0x23 is 35, the integer count that FieldBlockByVersion expects for
  // it.
  EXPECT_EQ(Hex(bytes.substr(0, 8)), "03 03 00 00 23 00 00 00");
  // Offset 8 skips the version and the count; 104 / 4 = 26, so these are the integers at index 26
  // and 27, counted from 0.
  EXPECT_EQ(Hex(bytes.substr(8 + 104, 8)), "01 00 00 00 FF FF FF FF");  // one stage open, no autosave slot
  // The strings follow at 8 + 35 * 4 = 148. An empty string is just the length 1 with no byte
  // after it, whereas "aaa" is the length 4 and four bytes with the ending zero.
  EXPECT_EQ(Hex(bytes.substr(148, 20)), "03 00 00 00 01 00 00 00 01 00 00 00 04 00 00 00 61 61 61 00");
  cProgressData back;
  ASSERT_EQ(back.LoadFile("p.dat"), 1);
  EXPECT_EQ(back.m_MapSwitches.size(), 1000u);
  // Switch 0 is on in a new record, unlike what StartNextRound leaves behind.
  EXPECT_EQ(back.m_MapSwitches.At(0), 1);
  EXPECT_EQ(back.m_Variables.size(), 1001u);
  EXPECT_EQ(back.m_ChallengeRecords.size(), 40u);
  // Saving what was loaded must give the same bytes, so neither loading nor saving may alter a
  // value on the way.
  ASSERT_EQ(back.SaveFile("again.dat"), 1);
  EXPECT_EQ(ReadFileBytes("again.dat"), bytes);
}

TEST_F(Progress, CurrentFileRoundTrips) {
  ScopedTempDir dir;
  cProgressData p = Populated();
  ASSERT_EQ(p.SaveFile("p.dat"), 1);
  cProgressData back;
  ASSERT_EQ(back.LoadFile("p.dat"), 1);
  EXPECT_EQ(DumpOf(back), DumpOf(p));
  EXPECT_EQ(back.m_nLinkSlot, 77);  // the reserved integer stays as the file holds it
  // SaveFile writes the time the record holds. Taking the time from the clock belongs to SaveSlot,
  // as the 2024 in SaveScanAndLoadSlots shows.
  EXPECT_EQ(back.m_SaveTime.wMilliseconds, 0x1234);
}

// Each case writes a file of an older version from the same filled record, loads it into a new one
// and checks two things: what the version stores is read, and what it does not store gets its
// default.
TEST_F(Progress, OldSavesAreUpgraded) {
  ScopedTempDir dir;
  struct Case {
    int version;
    // Adjusts the source before it is written, for lists that had another length in that version;
    // null where nothing has to change.
    std::function<void(cProgressData&)> prepare;
    std::function<void(const cProgressData&)> check;
    int whole = 1;  // what LoadFile returns
  };
  const Case cases[] = {
      {500, nullptr,
       [](const cProgressData& p) {
         // The file has no flags, so all 25 groups count as stored.
         EXPECT_EQ(std::vector<int32_t>(p.m_StoredFlags.begin(), p.m_StoredFlags.end()), std::vector<int32_t>(25, 1));
       }},
      {501, nullptr,
       [](const cProgressData& p) {
         EXPECT_EQ(p.m_StoredFlags.size(), 25u);
         // From 501 on the file's own flags are used, not the fill of ones: group 5 was set in
         // Populated and group 6 was not.
         EXPECT_EQ(p.m_StoredFlags.At(5), 1);
         EXPECT_EQ(p.m_StoredFlags.At(6), 0);
       }},
      {753, [](cProgressData& p) { p.m_Variables.resize(1000); },
       [](const cProgressData& p) {
         // A list of 1000 from a file before 754 grows to 1001, and the stage-start snapshot of
         // the variables has to have the same length.
         EXPECT_EQ(p.m_Variables.size(), 1001u);
         EXPECT_EQ(p.m_SnapVariables.size(), 1001u);
       }},
      // From 754 on the list is not resized: one of 1000 is a damaged save.
      {754, [](cProgressData& p) { p.m_Variables.resize(1000); },
       [](const cProgressData& p) { EXPECT_EQ(p.m_Variables.size(), 1000u); }, 0},
      {165, nullptr,
       [](const cProgressData& p) {
         // The source holds 5, 1, 9 and 3 in these four members. Version 165 has none of them in
         // its block, so the new record's defaults must come out; lives and the name are stored
         // and come back.
         EXPECT_EQ(p.m_nMusicArg, 1);
         EXPECT_EQ(p.m_bAutoSave, 0);
         EXPECT_EQ(p.m_nTotalHP, 0);
         EXPECT_EQ(p.m_nMapDir, 0);
         EXPECT_EQ(p.m_nLives, 4);
         EXPECT_EQ(p.m_strPlayerName, "ＡＢ");
       }},
      {190, nullptr,
       [](const cProgressData& p) {
         EXPECT_EQ(p.m_bBackToMap, 1);  // stored from 190
         // 190 is one version short of this member: the source's 2 is lost here and kept in the
         // 191 case.
         EXPECT_EQ(p.m_nPrevMapX, 0);
         EXPECT_EQ(p.m_nMapDir, 0);
       }},
      {191, nullptr, [](const cProgressData& p) { EXPECT_EQ(p.m_nPrevMapX, 2); }},
      {723, nullptr,
       [](const cProgressData& p) {
         // 723 is the last version with two strings, so the stage key is read and the play key,
         // the third, stays empty.
         EXPECT_EQ(p.m_strStageKey, "data\\stgz\\w01.");
         EXPECT_EQ(p.m_strPlayKey, "");
         EXPECT_EQ(p.m_bStartPos, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cProgressData src = Populated();
    // Values away from the defaults: without them a member that was wrongly read and one that was
    // rightly left alone would look the same.
    src.m_nMusicArg = 5;
    src.m_bAutoSave = 1;
    src.m_nTotalHP = 9;
    src.m_nMapDir = 3;
    src.m_bBackToMap = 1;
    src.m_nPrevMapX = 2;
    // Calling an empty std::function throws, so the cases with a null prepare are skipped here.
    if (c.prepare) c.prepare(src);
    WriteFileBytes("old.dat", SaveFileOf(src, c.version));
    cProgressData p;
    ASSERT_EQ(p.LoadFile("old.dat"), c.whole);
    c.check(p);
  }
}

TEST_F(Progress, NormalizeAgainstMapAndChallengeCount) {
  FakeMap map;
  cProgressData p;
  // With the 20 by 15 map column 20 is one past the right edge, and row 14 is the last valid one.
  p.m_nMapX = 20;
  p.m_nMapY = 14;
  p.m_nChallengeOpen = 45;
  p.m_ChallengeRecords.resize(45);
  // The default settings have 40 challenge stages, so both the 45 records and the open count of 45
  // are cut to 40.
  p.Normalize();
  // Without a world map the position stays.
  EXPECT_EQ(p.m_nMapX, 20);
  EXPECT_EQ(p.m_ChallengeRecords.size(), 40u);
  EXPECT_EQ(p.m_nChallengeOpen, 40);
  SetProgressMapView(&map);
  p.Normalize();
  // Each coordinate is judged by itself: column 20 goes to the start column 9, and the valid row
  // 14 stays.
  EXPECT_EQ(p.m_nMapX, 9);
  EXPECT_EQ(p.m_nMapY, 14);
  p.m_nMapY = 15;
  p.Normalize();
  EXPECT_EQ(p.m_nMapY, 7);
  // A negative count acts as 0, which empties the records and closes the open ones with them.
  g_SystemData.m_nChallengeCount = -3;
  p.Normalize();
  EXPECT_EQ(p.m_ChallengeRecords.size(), 0u);
  EXPECT_EQ(p.m_nChallengeOpen, 0);
  // A save with a position left of or above the map starts at the start cell.
  p.m_nMapX = -1;
  p.m_nMapY = -5;
  p.Normalize();
  EXPECT_EQ(p.m_nMapX, 9);
  EXPECT_EQ(p.m_nMapY, 7);
  // An open count below 0 is none open.
  g_SystemData.m_nChallengeCount = 40;
  p.m_nChallengeOpen = -7;
  p.Normalize();
  EXPECT_EQ(p.m_nChallengeOpen, 0);
}

// The settings can hold any count, but a record takes 16 bytes in the file, so 2147483647 of them
// would need about 34 GB. Both saving and loading have to cut the number to kMaxChallengeStages
// first.
TEST_F(Progress, HugeChallengeCountIsBoundedWhereTheRecordsAreSized) {
  ScopedTempDir dir;
  // The log has to be open before the first save, because the test reads the report about the
  // count back from this file.
  OpenLog("Report_Game.txt");
  MakeUserFolders();
  g_SystemData.m_nChallengeCount = 2147483647;
  cProgressData p;
  p.m_nChallengeOpen = 2147483647;
  ASSERT_EQ(p.SaveChallenge(), 1);
  EXPECT_EQ(p.m_ChallengeRecords.size(), static_cast<size_t>(kMaxChallengeStages));
  EXPECT_EQ(p.m_nChallengeOpen, kMaxChallengeStages);
  ASSERT_EQ(p.LoadChallenge(), 1);
  EXPECT_EQ(p.m_ChallengeRecords.size(), static_cast<size_t>(kMaxChallengeStages));
  EXPECT_EQ(g_SystemData.m_nChallengeCount, 2147483647) << "the settings keep what they hold";
  const std::string log = ReadFileBytes("Report_Game.txt");
  const std::string line = "2147483647";
  EXPECT_NE(log.find(line), std::string::npos);
  // The first and the last place of the number being equal means it occurs once, although the
  // count was cut by the save and again by the load.
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
}

// ---- slots and the challenge save ----

TEST_F(Progress, SlotPaths) {
  std::string path;
  // Slots count from 0 and the file names from 1, with at least two digits: slot 0 is Story01 and
  // slot 98 is Story99.
  for (auto [n, want] : std::vector<std::pair<int, std::string>>{
           {0, "user_data\\story\\Story01.dat"}, {9, "user_data\\story\\Story10.dat"}, {98, "user_data\\story\\Story99.dat"}}) {
    MakeSlotPath(path, n);
    EXPECT_EQ(path, want);
  }
}

TEST_F(Progress, SaveScanAndLoadSlots) {
  ScopedTempDir dir;
  MakeUserFolders();
  cProgressData p = Populated();
  ASSERT_EQ(p.SaveSlot(4), 1);
  EXPECT_TRUE(fs::exists("user_data/story/Story05.dat"));
  EXPECT_FALSE(fs::exists("user_data/story/Story05.dat.tmp"));
  // SaveSlot updates the shared summary itself; no scan has run yet. The minute is the fixed
  // clock's, not one from Populated.
  EXPECT_EQ(g_SaveSlots.At(4).m_bPresent, 1);
  EXPECT_EQ(g_SaveSlots.At(4).m_SaveTime.wMinute, 45);
  EXPECT_EQ(g_SaveSlots.At(3).m_bPresent, 0);

  cSafeVector<cSaveSlotInfo> summaries(kSaveSlotCount);
  summaries.At(7).m_bPresent = 1;  // a stale summary of a slot without a file
  ScanSaveSlots(summaries);
  // The scan sets each entry from the folder: slot 4 becomes present, and the stale mark on slot 7
  // goes.
  for (int n = 0; n < kSaveSlotCount; ++n) EXPECT_EQ(summaries.At(n).m_bPresent, n == 4 ? 1 : 0) << n;
  EXPECT_EQ(summaries.At(4).m_SaveTime.wYear, 2024);
  EXPECT_EQ(summaries.At(4).m_SaveTime.wMilliseconds, 999);

  // Needed for the dump comparison below: with unlimited lives LoadSlot would turn the 4 lives of
  // the file into 999999.
  g_SystemData.m_UnlimitedLives.At(0) = 0;
  cProgressData live;
  ASSERT_EQ(live.LoadSlot(4), 1);
  // The slot a game was loaded from is the slot it goes on in, whatever the file says.
  EXPECT_EQ(live.m_nAutoSaveSlot, 4);
  // Populated had 6 here. Setting it to the loaded slot leaves no expected difference between the
  // two records.
  p.m_nAutoSaveSlot = 4;
  EXPECT_EQ(DumpOf(live), DumpOf(p));

  // Only slots 0 to 98 exist.
  EXPECT_EQ(p.SaveSlot(-1), 0);
  EXPECT_EQ(p.SaveSlot(99), 0);
  EXPECT_EQ(live.LoadSlot(99), 0);
  EXPECT_FALSE(fs::exists("user_data/story/Story00.dat"));
  EXPECT_FALSE(fs::exists("user_data/story/Story100.dat"));
}

// A save goes to a temporary name first, so a write that fails must leave the previous slot file
// and its summary untouched.
TEST_F(Progress, FailedSlotWriteKeepsTheOldSlot) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"temporary name taken by a folder",
       [] {
         // A folder with a file in it can neither be opened for writing nor be removed like an
         // empty one.
         fs::create_directories("user_data/story/Story01.dat.tmp");
         WriteFileBytes("user_data/story/Story01.dat.tmp/keep", "x");
       }},
      {"story folder is a file", [] {
         fs::remove_all("user_data/story");
         WriteFileBytes("user_data/story", "not a folder");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages the folder tree, so each gets a new one.
    ScopedTempDir dir;
    MakeUserFolders();
    cProgressData first;
    first.m_nGameScore = 111;
    ASSERT_EQ(first.SaveSlot(0), 1);
    const std::string old = ReadFileBytes("user_data/story/Story01.dat");
    // A save that went through would put the clock's 2024 here. If 1999 is still there afterwards,
    // the summary was not touched by the failed write.
    g_SaveSlots.At(0).m_SaveTime.wYear = 1999;  // as the last scan saw it
    c.arrange();
    cProgressData second;
    second.m_nGameScore = 222;
    EXPECT_EQ(second.SaveSlot(0), 0);
    // In the second case the folder itself was replaced by a file and the old slot went with it,
    // so there is nothing to compare.
    if (fs::is_directory("user_data/story")) {
      EXPECT_EQ(ReadFileBytes("user_data/story/Story01.dat"), old);
    }
    EXPECT_EQ(g_SaveSlots.At(0).m_SaveTime.wYear, 1999);
  }
}

// LoadSlot ends with a rule that fits the lives to the settings, where index 0 is the story entry.
// ChallengeSave covers index 1.
TEST_F(Progress, LivesRuleAfterLoading) {
  ScopedTempDir dir;
  MakeUserFolders();
  struct Case {
    int unlimited;
    int fileLives;
    int wantStart, wantLives;
  };
  // Unlimited lives set both members to 999999. With limited lives a stored 999999 is replaced by
  // the settings' 5, while an ordinary 3 is kept; the start lives keep the file's 7 in both.
  for (const Case& c : {Case{1, 3, 999999, 999999}, Case{0, 999999, 7, 5}, Case{0, 3, 7, 3}}) {
    g_SystemData.m_UnlimitedLives.At(0) = c.unlimited;
    g_SystemData.m_StartLives.At(0) = 5;
    cProgressData src;
    src.m_nStartLives = 7;
    src.m_nLives = c.fileLives;
    ASSERT_EQ(src.SaveSlot(1), 1);
    cProgressData p;
    ASSERT_EQ(p.LoadSlot(1), 1);
    EXPECT_EQ(p.m_nStartLives, c.wantStart);
    EXPECT_EQ(p.m_nLives, c.wantLives);
  }
  // A missing slot leaves the record as it was, then the rule still applies.
  g_SystemData.m_UnlimitedLives.At(0) = 1;
  cProgressData p;
  p.m_nGameScore = 42;
  p.m_nLives = 2;
  // The result is 0 and the score stays at 42, yet the lives change from 2 to 999999.
  EXPECT_EQ(p.LoadSlot(60), 0);
  EXPECT_EQ(p.m_nGameScore, 42);
  EXPECT_EQ(p.m_nStartLives, 999999);
  EXPECT_EQ(p.m_nLives, 999999);
}

// Loading into a record that is in use must not mix the two games: members that version 677 does
// not store have to fall back to defaults and not keep the values of Populated.
TEST_F(Progress, OldSaveDoesNotKeepTheLiveGamesMembers) {
  ScopedTempDir dir;
  MakeUserFolders();
  cProgressData src;
  src.m_nGameScore = 10;
  // The file of slot 1. Version 677 comes just before the first start position members, which
  // arrive with 678, and well before the play key of 724.
  WriteFileBytes("user_data/story/Story02.dat", SaveFileOf(src, 677));
  cProgressData live = Populated();
  // Copies the score 12345 into the snapshot, which is checked after the load.
  live.SnapshotStageStart();
  ASSERT_EQ(live.LoadSlot(1), 1);
  EXPECT_EQ(live.m_nGameScore, 10);
  EXPECT_EQ(live.m_bStartPos, 0);
  EXPECT_EQ(live.m_nStartX, 0);
  EXPECT_EQ(live.m_nStartFacing, 0);
  EXPECT_EQ(live.m_strPlayKey, "");
  EXPECT_EQ(live.m_bSuffix, 0);
  EXPECT_EQ(live.m_nSuffixA, 0);
  // The live record had one result. The file's list is empty and replaces it.
  EXPECT_TRUE(live.m_StageResults.empty());
  // The stage-start snapshot is memory only and stays.
  EXPECT_EQ(live.m_nSnapGameScore, 12345);
}

TEST_F(Progress, ChallengeSave) {
  ScopedTempDir dir;
  cProgressData p;
  p.m_nLives = 999999;
  g_SystemData.m_UnlimitedLives.At(1) = 0;
  g_SystemData.m_StartLives.At(1) = 6;
  EXPECT_EQ(p.LoadChallenge(), 0);
  // This differs from LoadSlot, which applies its lives rule even when the slot is missing.
  EXPECT_EQ(p.m_nLives, 999999);  // no rule without a file
  EXPECT_EQ(p.SaveChallenge(), 0);  // no folder yet
  MakeUserFolders();
  p.m_ChallengeRecords.resize(40);
  p.m_ChallengeRecords.At(2).m_bCleared = 1;
  ASSERT_EQ(p.SaveChallenge(), 1);
  cProgressData back;
  ASSERT_EQ(back.LoadChallenge(), 1);
  EXPECT_EQ(back.m_ChallengeRecords.At(2).m_bCleared, 1);
  // The file holds 999999, but lives are limited for index 1, so its start value 6 is used.
  EXPECT_EQ(back.m_nLives, 6);
}

TEST_F(Progress, DamagedSlotsLoadWithoutHarm) {
  ScopedTempDir dir;
  MakeUserFolders();
  cProgressData src = Populated();
  ASSERT_EQ(src.SaveSlot(0), 1);
  const std::string bytes = ReadFileBytes("user_data/story/Story01.dat");
  // Cuts the file at every 13th byte, so that the end falls in all the parts of the record and
  // often in the middle of a value.
  for (size_t cut = 0; cut < bytes.size(); cut += 13) {
    WriteFileBytes("user_data/story/Story02.dat", bytes.substr(0, cut));
    // A cut slot is refused and the live record stays as it was.
    cProgressData p;
    // A marker in the live record: if the load wrote into it before finding the end of the file,
    // this would be lost.
    p.m_strStageKey = "kept";
    EXPECT_EQ(p.LoadSlot(1), 0) << cut;
    EXPECT_EQ(p.m_strStageKey, "kept") << cut;
    // The scan shows it damaged, with no time of its own and none of the good slot's.
    cSafeVector<cSaveSlotInfo> summaries(3);
    ScanSaveSlots(summaries);
    EXPECT_EQ(summaries.At(0).m_bPresent, 1) << cut;
    EXPECT_EQ(summaries.At(0).m_SaveTime.wYear, 2024) << cut;
    EXPECT_EQ(summaries.At(1).m_bPresent, 0) << cut;
    // The cuts are 0, 13, 26 and so on, so the first one alone, an empty file, is shorter than the
    // version word; it counts as neither present nor damaged.
    EXPECT_EQ(summaries.At(1).m_bDamaged, cut >= 4 ? 1 : 0) << cut << ": a file without a version word does not open";
    EXPECT_EQ(summaries.At(1).m_SaveTime.wYear, 0) << cut;
    EXPECT_EQ(summaries.At(2).m_bDamaged, 0) << cut;
  }
  EXPECT_EQ(ReadFileBytes("user_data/story/Story01.dat"), bytes) << "the scan writes nothing";
  // The complete bytes under the other slot's name load normally, so it was the cut and not the
  // name that made the loads fail.
  WriteFileBytes("user_data/story/Story02.dat", bytes);
  cProgressData whole;
  ASSERT_EQ(whole.LoadSlot(1), 1);
  EXPECT_EQ(whole.m_ChallengeRecords.size(), 40u);
  cSafeVector<cSaveSlotInfo> summaries(kSaveSlotCount);
  ScanSaveSlots(summaries);
  EXPECT_EQ(summaries.At(1).m_bPresent, 1);
  EXPECT_EQ(summaries.At(1).m_bDamaged, 0);
}

// ---- stage names and results ----

TEST_F(Progress, StageNames) {
  struct Case {
    const char* name;
    int flag, a, b;
    const char* key;
    const char* playKey;
    int subStage;
  };
  // The key is the name up to its dot, without the extension. A part that starts with "-1" is cut
  // off and marks a sub-stage, so "w-10.stgz" gives "w.", while "a-2.stgz" keeps its ending. With
  // the flag set the play key gets both numbers before the dot, the first padded to three digits:
  // 7 and 3 give "_c007_3".
  for (const Case& c : {Case{"data\\stgz\\c01-1.stgz", 0, 0, 0, "data\\stgz\\c01.", "data\\stgz\\c01.", 1},
                        Case{"data\\stgz\\free.stgz", 0, 0, 0, "data\\stgz\\free.", "data\\stgz\\free.", 0},
                        Case{"data\\stgz\\c01-1.stgz", 1, 7, 3, "data\\stgz\\c01.", "data\\stgz\\c01_c007_3.", 1},
                        Case{"w-10.stgz", 0, 0, 0, "w.", "w.", 1},
                        Case{"noext", 1, 12, -1, "noext", "noext_c012_-1", 0},
                        Case{"a-2.stgz", 0, 0, 0, "a-2.", "a-2.", 0}}) {
    cProgressData p;
    p.SetStageName(c.name, c.flag, c.a, c.b);
    EXPECT_EQ(p.m_strStageKey, c.key) << c.name;
    EXPECT_EQ(p.m_strPlayKey, c.playKey) << c.name;
    EXPECT_EQ(p.m_bSubStage, c.subStage) << c.name;
    // The numbers are kept as separate members too, besides being part of the play key.
    EXPECT_EQ(p.m_nSuffixA, c.a);
  }
  std::string key = "stage.";
  cProgressData::AppendPlaySuffix(key, 1, 5, 2);
  EXPECT_EQ(key, "stage_c005_2.");
  key = "stage.";
  // With the flag at 0 the numbers are ignored and the key is left alone.
  cProgressData::AppendPlaySuffix(key, 0, 5, 2);
  EXPECT_EQ(key, "stage.");
}

TEST_F(Progress, StageResults) {
  cProgressData p;
  struct Step {
    int value, wantKept, wantTotal;
  };
  // A stage keeps its best value, and the total moves by the gain: 300 after 500 changes nothing,
  // and 800 raises both from 500 to 800.
  for (const Step& s : {Step{500, 500, 500}, Step{300, 500, 500}, Step{800, 800, 800}}) {
    p.AddStageResult("k.", "k_c001_1.", 1, 1, 1, s.value);
    EXPECT_EQ(p.FindStageResult("k_c001_1."), s.wantKept);
    EXPECT_EQ(p.m_nResultTotal, s.wantTotal);
  }
  EXPECT_EQ(p.m_StageResults.size(), 1u);
  // Results are found by their play key; the stage key "k." was stored with this result but does
  // not find it, and an unknown key gives 0.
  EXPECT_EQ(p.FindStageResult("k."), 0);
  p.AddStageResult("m.", "m.", 0, 0, 0, 50);
  EXPECT_EQ(p.m_nResultTotal, 850);

  FakeMap map;
  // The map links "m." and not yet "k.", so the new sum leaves out the 800 and keeps 50.
  map.links.insert({"m.", 0, 0, 0});
  SetProgressMapView(&map);
  p.SumLinkedResults();
  EXPECT_EQ(p.m_nResultTotal, 50);
  // The link is looked up by the stage key with the two suffix numbers, not by the play key. With
  // it the total is 800 + 50 again.
  map.links.insert({"k.", 1, 1, 1});
  p.SumLinkedResults();
  EXPECT_EQ(p.m_nResultTotal, 850);
}

// ---- snapshot, rewind, carry-over, rounds, ranking genres ----

TEST_F(Progress, Rewind) {
  struct Case {
    int full, kind, fromStageFile;
    int storySwitch, testSwitch;
    bool wantVariables, wantLives;
  };
  // A full rewind brings back variables and lives. Otherwise the lives stay and the variables
  // depend on a switch: the test switch when the stage came from a stage file, for story and
  // challenge alike, and the story switch for a story stage that did not. A replay brings them
  // back with both switches off.
  const Case cases[] = {
      {1, kGameStory, 0, 0, 0, true, true},       {0, kGameStory, 0, 1, 0, true, false},
      {0, kGameStory, 0, 0, 1, false, false},     {0, kGameStory, 1, 1, 0, false, false},
      {0, kGameChallenge, 1, 0, 1, true, false},  {0, kGameReplay, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    g_SystemData.m_bStoryRewindVars = c.storySwitch;
    g_SystemData.m_bTestRewindVars = c.testSwitch;
    g_SystemData.m_bChallengeRewindVars = 0;
    cProgressData p;
    p.m_Variables.At(3) = 30;
    p.m_nLives = 3;
    p.m_nGameScore = 100;
    // The snapshot has to come before the changes below, as RewindStage goes back to these values.
    p.SnapshotStageStart();
    p.m_Variables.At(3) = 31;
    p.m_nLives = 2;
    p.m_nGameScore = 150;
    p.RewindStage(c.full, c.kind, c.fromStageFile);
    EXPECT_EQ(p.m_Variables.At(3), c.wantVariables ? 30 : 31) << c.full << c.kind << c.fromStageFile;
    EXPECT_EQ(p.m_nLives, c.wantLives ? 3 : 2);
    // The score goes back from 150 to 100 in every case, whatever the switches say.
    EXPECT_EQ(p.m_nGameScore, 100);
  }
  cProgressData p;
  p.m_nGameScore = p.m_nTotalTime = p.m_nTotalClearTime = p.m_nTotalHP = p.m_nTotalSP = 5;
  p.m_nResultTotal = 5;
  p.ClearCounters();
  EXPECT_EQ(p.m_nGameScore + p.m_nTotalTime + p.m_nTotalClearTime + p.m_nTotalHP + p.m_nTotalSP, 0);
  // The total of the stage results is not one of the cleared counters.
  EXPECT_EQ(p.m_nResultTotal, 5);
}

TEST_F(Progress, CarryCountersAndResetGroups) {
  cProgressData p;
  p.m_SaveCharas.At(0).m_nHP = 40;
  p.m_SaveCharas.At(0).m_nSP = 9;
  // Groups 11 and 12 stand for the hit points and the special points.
  p.m_StoredFlags.At(11) = 1;
  p.m_StoredFlags.At(12) = 1;
  int32_t hp = 1, sp = 1;
  p.RestoreCarryCounters(0, hp, sp);
  EXPECT_EQ(hp, 1);  // nothing carried yet
  p.m_bCarried = 1;
  // A counter is given back when its group is on both in the record and in the settings. Both are
  // stored, but the settings have just 11, so hp becomes 40 and sp stays 1.
  g_SystemData.m_CarryGroups.At(11) = 1;  // group 12 stays off in the settings
  p.RestoreCarryCounters(0, hp, sp);
  EXPECT_EQ(hp, 40);
  EXPECT_EQ(sp, 1);
  p.m_StoredFlags.At(0) = 1;
  p.ResetStoredGroups();  // the default reset groups are 11 and 12
  // Group 0 is not among the reset groups and keeps its flag.
  EXPECT_EQ(p.m_StoredFlags.At(0), 1);
  EXPECT_EQ(p.m_StoredFlags.At(11), 0);
  EXPECT_EQ(p.m_StoredFlags.At(12), 0);
}

// A hero whose carried members all differ from a new character's.
cCharaData CarriedHero() {
  cCharaData h;
  h.m_sPicture = 4;
  h.m_cGraphic = 4;
  h.m_sPictureRow = 2;
  h.m_sAnimeSet = 3;
  h.m_cZ = 5;
  h.m_cTransparent = 1;
  h.m_cFacingSwitch = 0;
  h.m_cFlying = 2;
  h.m_cInvincible = 1;
  h.m_cScale = 3;
  h.m_cScrollSync = 1;
  h.m_cSightShape = 2;
  h.m_cSight = 6;
  h.m_nMaxHP = 70;
  h.m_nMaxSP = 20;
  h.m_cBodyBox = 3;
  h.m_nPower = 8;
  h.m_cImpact = -4;
  h.m_nDefence = 2;
  h.m_cImpactResist = 5;
  h.m_sStop = 30;
  h.m_Flows.resize(2);
  h.m_Flows[1].m_cGroup = 6;
  h.m_nScore = 900;  // not a carried member
  return h;
}

// Storing copies a group's members when the settings flag the group and leaves the others as they
// were. The flagged groups are spread over the 25, so that a shifted group number would show.
TEST_F(Progress, StoreCarryOverTakesTheFlaggedGroupsOnly) {
  g_SystemData.m_CarryGroups.assign(25, 0);
  for (int g : {0, 4, 8, 11, 13, 17, 21, 22, 24}) g_SystemData.m_CarryGroups.At(g) = 1;
  cProgressData p;
  // After the index and the hero come hit points 33, special points 44, start effect 6 with mode 2
  // and repeat 0, time left 95, lives 3 and music row 7.
  p.StoreCarryOver(0, CarriedHero(), 33, 44, 6, 2, 0, 95, 3, 7);
  EXPECT_EQ(p.m_bCarried, 1);
  std::vector<int32_t> stored(25, 0);
  for (int g : {0, 4, 8, 11, 13, 17, 21, 22, 24}) stored[g] = 1;
  // The record remembers which groups it took, since RestoreCarryOver goes by these flags later.
  EXPECT_EQ(std::vector<int32_t>(p.m_StoredFlags.begin(), p.m_StoredFlags.end()), stored);
  const cSaveChara& s = p.m_SaveCharas.At(0);
  const cCharaData fresh;
  // Flagged groups.
  EXPECT_EQ(s.m_Chara.m_sPicture, 4);
  EXPECT_EQ(s.m_Chara.m_cGraphic, 4);
  EXPECT_EQ(s.m_Chara.m_sPictureRow, 2);
  EXPECT_EQ(s.m_Chara.m_sStartEffect, 6);
  EXPECT_EQ(s.m_Chara.m_cStartEffectMode, 2);
  EXPECT_EQ(s.m_Chara.m_cStartEffectRepeat, 0);
  EXPECT_EQ(s.m_Chara.m_cScale, 3);
  EXPECT_EQ(s.m_nHP, 33);
  EXPECT_EQ(s.m_Chara.m_nMaxHP, 70);
  EXPECT_EQ(s.m_Chara.m_cImpact, -4);
  EXPECT_EQ(s.m_Chara.m_Flows.size(), 2u);
  EXPECT_EQ(s.m_nTimeLeft, 95);
  EXPECT_EQ(s.m_nMusicRow, 7);
  // Groups that are not flagged keep what the carried status held.
  EXPECT_EQ(s.m_Chara.m_sAnimeSet, fresh.m_sAnimeSet);
  EXPECT_EQ(s.m_Chara.m_cZ, fresh.m_cZ);
  EXPECT_EQ(s.m_Chara.m_cFlying, fresh.m_cFlying);
  EXPECT_EQ(s.m_Chara.m_nMaxSP, fresh.m_nMaxSP);
  EXPECT_EQ(s.m_Chara.m_sStop, fresh.m_sStop);
  EXPECT_EQ(s.m_Chara.m_nScore, fresh.m_nScore);
  // Groups 12 and 23 are off, so the 44 special points and the 3 lives that were passed in are
  // dropped.
  EXPECT_EQ(s.m_nSP, 0);
  EXPECT_EQ(s.m_nLives, 0);
}

TEST_F(Progress, CarriedPictureZeroBecomesOne) {
  g_SystemData.m_CarryGroups.assign(25, 0);
  g_SystemData.m_CarryGroups.At(0) = 1;
  cProgressData p;
  cCharaData hero = CarriedHero();
  hero.m_sPicture = 0;
  p.StoreCarryOver(0, hero, 0, 0, 0, 0, 0, 0, 0, 0);
  // The change from 0 to 1 is made while storing, so the restore below simply hands the 1 on.
  EXPECT_EQ(p.m_SaveCharas.At(0).m_Chara.m_sPicture, 1);
  cCharaData next;
  p.RestoreCarryOver(0, next);
  EXPECT_EQ(next.m_sPicture, 1);
  EXPECT_EQ(next.m_cGraphic, 4);
}

TEST_F(Progress, RestoreCarryOver) {
  // The restore writes the time limit and the music row into this global, which the fixture does
  // not save, so the test keeps a copy and puts it back at the end.
  cStageData keep = g_PlayStage;
  g_SystemData.m_CarryGroups.assign(25, 1);
  cProgressData p;
  p.m_nLives = 9;
  cCharaData next;
  next.m_nMaxHP = 12;
  p.RestoreCarryOver(0, next);  // nothing carried yet
  EXPECT_EQ(next.m_nMaxHP, 12);
  p.StoreCarryOver(0, CarriedHero(), 33, 44, 6, 2, 1, 95, 3, 7);
  // Only the stored groups go back: group 14 (max SP) was dropped since.
  p.m_StoredFlags.At(14) = 0;
  // Neither value equals what was stored (95 and 7), so the checks below can tell that the restore
  // wrote them.
  g_PlayStage.m_nTimeLimit = 200;
  g_PlayStage.m_nMusicRow = 1;
  p.RestoreCarryOver(0, next);
  EXPECT_EQ(next.m_nMaxHP, 70);
  EXPECT_EQ(next.m_nMaxSP, cCharaData().m_nMaxSP);
  EXPECT_EQ(next.m_cSight, 6);
  EXPECT_EQ(next.m_sStartEffect, 6);
  EXPECT_EQ(next.m_cStartEffectRepeat, 1);
  EXPECT_EQ(next.m_Flows.size(), 2u);
  EXPECT_EQ(next.m_nScore, 0);
  EXPECT_EQ(g_PlayStage.m_nTimeLimit, 95);  // group 22
  // The lives go into the record itself, replacing the 9, and not into the hero.
  EXPECT_EQ(p.m_nLives, 3);                 // group 23
  EXPECT_EQ(g_PlayStage.m_nMusicRow, 7);    // group 24
  // Hit and special points come back through RestoreCarryCounters only.
  EXPECT_EQ(next.m_nMaxHP, 70);
  int32_t hp = 1, sp = 1;
  p.RestoreCarryCounters(0, hp, sp);
  EXPECT_EQ(hp, 33);
  EXPECT_EQ(sp, 44);
  g_PlayStage = keep;
}

TEST_F(Progress, TheGameWorldMapAndMusicTableAreUsed) {
  // Without another view the records use the game's world map.
  SetProgressMapView(WorldMapView());
  cWorldMapData keepMap = g_WorldMap;
  g_WorldMap = cWorldMapData();  // 20 x 15, start cell 9, 7
  cProgressData p;
  p.m_nMapX = 20;
  p.m_nMapY = 3;
  // Column 20 is off the 20 wide map and goes to 9; row 3 is valid and stays.
  p.Normalize();
  EXPECT_EQ(p.m_nMapX, 9);
  EXPECT_EQ(p.m_nMapY, 3);
  g_WorldMap = keepMap;
  // The settings' music slots are checked against the database's music table.
  SetBgmRowCountSource(DatabaseBgmRowCount);
  const size_t rows = g_Database.m_Bgm.size();
  cSystemData s;
  // The first row, the last row and one past the last: the first two are valid and stay, and the
  // third is set to 0.
  s.m_BgmRows.assign({0, static_cast<int32_t>(rows) - 1, static_cast<int32_t>(rows)});
  s.ClampBgmSlots();
  EXPECT_EQ(std::vector<int32_t>(s.m_BgmRows.begin(), s.m_BgmRows.end()),
            (std::vector<int32_t>{0, static_cast<int32_t>(rows) - 1, 0}));
}

TEST_F(Progress, NextRound) {
  FakeMap map;
  SetProgressMapView(&map);
  cProgressData p;
  p.m_nRound = 1;
  p.m_nMapX = 2;
  p.m_MapSwitches.At(5) = 1;
  // Column 2 is a valid cell, yet the position moves to the start cell. Every round begins there,
  // with the switches off, even switch 0, which is on in a new record.
  p.StartNextRound();
  EXPECT_EQ(p.m_nRound, 2);
  EXPECT_EQ(p.m_MapSwitches.At(0), 0);
  EXPECT_EQ(p.m_MapSwitches.At(5), 0);
  EXPECT_EQ(p.m_nMapX, 9);
  EXPECT_EQ(p.m_nMapY, 7);
}

TEST_F(Progress, StepRankingGenre) {
  struct Case {
    std::vector<uint8_t> genres;
    int start, count, want;
  };
  // A 1 in the list makes that genre selectable. Steps pass over the zeros and wrap: from 0 one
  // step on gives 3, and a second gives 0 again. A count of 0 stays on a selectable genre and
  // otherwise moves on to the next, as 1 does to 3. With no genre selectable the start value
  // stays.
  const Case cases[] = {
      {{1, 0, 0, 1, 0}, 0, 1, 3}, {{1, 0, 0, 1, 0}, 3, 1, 0}, {{1, 0, 0, 1, 0}, 0, -1, 3},
      {{1, 0, 0, 1, 0}, 3, -1, 0}, {{1, 0, 0, 1, 0}, 0, 0, 0}, {{1, 0, 0, 1, 0}, 1, 0, 3},
      {{0, 0, 0, 0, 1}, 4, 1, 4}, {{1, 1, 1, 1, 1}, 4, 1, 0},  {{1, 1, 1, 1, 1}, 0, -1, 4},
      {{0, 0, 0, 0, 0}, 2, 1, 2}, {{0, 1, 0}, 7, 0, 1},        {{1, 0, 0, 1, 0}, 0, 2, 0},
      // A genre outside 0 .. 4 steps in from the nearer end at once.
      {{1, 0, 0, 1, 0}, INT32_MIN, 1, 0}, {{1, 0, 0, 1, 0}, INT32_MIN, 0, 0},
      {{1, 0, 0, 1, 0}, INT32_MAX, -1, 3},
  };
  for (const Case& c : cases) {
    // The list is set for ranking 1, the one that is stepped below, and may be shorter than five
    // entries.
    g_SystemData.m_Rankings.At(1).m_Genres.assign(c.genres.begin(), c.genres.end());
    cProgressData p;
    p.m_nRankGenre = c.start;
    p.StepRankingGenre(1, c.count);
    EXPECT_EQ(p.m_nRankGenre, c.want) << c.start << " " << c.count;
  }
}
