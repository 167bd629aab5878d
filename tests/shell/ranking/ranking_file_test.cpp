// Ranking tables and their files: places and insertion, the file layout, the upgrade
// of old files, damaged files, and where the file of a stage is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project/project_paths.h"
#include "foundation/globals.h"
#include "shell/ranking/ranking.h"
#include "support/heap_peak.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// File bytes, written as the layout of a ranking file gives them.
struct Bytes {
  // Every builder call appends here and returns the object, so a whole file can be written as one
  // chain.
  std::string s;
  Bytes& U32(uint32_t v) {
    // Lowest byte first: 771 is 0x303 and becomes 03 03 00 00.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Entry(int used, int value, const std::string& name) {
    U32(2).U32(static_cast<uint32_t>(used)).U32(static_cast<uint32_t>(value)).U32(1);
    // The length counts the terminating zero, so "abc" gives 4 and four bytes follow. An empty
    // name still gives 1, but no byte follows it; an unused entry is therefore exactly 20 bytes.
    U32(static_cast<uint32_t>(name.size() + 1));
    if (!name.empty()) s += name + std::string(1, '\0');
    return *this;
  }
  // A table: its order, then `count` entries, the first named ones used.
  Bytes& Table(int higherFirst, int count, const std::vector<std::pair<std::string, int>>& used = {}) {
    // Four numbers, 16 bytes, come before the entries. The count is written as given, so a test
    // can ask for 0, 25 or 40 places.
    U32(1).U32(static_cast<uint32_t>(higherFirst)).U32(0).U32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
      // Names past count are not written, and places past the names become unused entries.
      if (i < static_cast<int>(used.size())) {
        Entry(1, used[i].second, used[i].first);
      } else {
        Entry(0, 0, "");
      }
    }
    return *this;
  }
  // The table count is independent of the tables appended afterwards, which lets a test write a
  // header that promises more than the file holds.
  Bytes& Head(uint32_t version, uint32_t tables) { return U32(version).U32(0).U32(0).U32(tables); }
};

cRankingTable TableOf(int higherFirst, const std::vector<int>& values) {
  cRankingTable t;
  t.m_bHigherFirst = higherFirst;
  for (size_t i = 0; i < values.size(); ++i) {
    // Fills the slots directly and does not go through Insert, so the values must already be in
    // ranking order and fit a new table's entries.
    t.m_Entries[i].m_bUsed = 1;
    t.m_Entries[i].m_strName = "p" + std::to_string(i);
    t.m_Entries[i].m_nValue = values[i];
  }
  return t;
}

std::vector<int> UsedValues(const cRankingTable& t) {
  std::vector<int> v;
  for (const cRankingEntry& e : t.m_Entries)
    if (e.m_bUsed) v.push_back(e.m_nValue);
  return v;
}

void ExpectFresh(const cRankingFile& f) {
  ASSERT_EQ(f.m_Tables.size(), 5u);
  // Only the third table ranks lower values first; this is also the order given to tables that a
  // short file lacks.
  const int order[5] = {1, 1, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.m_Tables[i].m_bHigherFirst, order[i]) << "table " << i;
    EXPECT_EQ(f.m_Tables[i].m_Entries.size(), 20u);
    EXPECT_TRUE(UsedValues(f.m_Tables[i]).empty());
  }
}

TEST(RankingTable, PlacesAndInsertion) {
  std::vector<int> full;
  for (int i = 0; i < 20; ++i) full.push_back(2000 - 100 * i);  // 2000 .. 100
  std::vector<int> fullAfter = full;
  // The list expected after 150 pushes the last value, 100, off the full table.
  fullAfter.back() = 150;
  struct Case {
    const char* name;
    int higherFirst;
    std::vector<int> before;
    int value;
    int place;
    std::vector<int> after;
  } cases[] = {
      {"a tie goes below", 1, {900, 500, 300}, 500, 2, {900, 500, 500, 300}},
      {"the first empty slot", 1, {900}, 10, 1, {900, 10}},
      {"an empty table", 0, {}, 7, 0, {7}},
      {"lower first: 4500 before 4600", 0, {4600}, 4500, 0, {4500, 4600}},
      {"a full table beaten nowhere", 1, full, 100, -1, full},
      {"the last entry beaten", 1, full, 150, 19, fullAfter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cRankingTable t = TableOf(c.higherFirst, c.before);
    // Asked before the insertion, since Insert changes the answer. In the full table 100 only ties
    // with the last entry, and a tie goes below, so there is no place and the result is -1.
    EXPECT_EQ(t.FindRank(c.value), c.place);
    // With no place found, Insert must leave the table as it was.
    t.Insert("new", c.value);
    EXPECT_EQ(UsedValues(t), c.after);
    EXPECT_EQ(t.m_Entries.size(), 20u);
    if (c.place >= 0) {
      // The values alone cannot show where a tie went: 900, 500, 500, 300 reads the same either
      // way. The name proves that the new entry is the lower one.
      EXPECT_EQ(t.m_Entries[c.place].m_strName, "new");
    }
  }
}

TEST(RankingTable, ResetCutsOrPadsToTwentyLowerFirst) {
  for (int n : {0, 3, 25}) {
    SCOPED_TRACE(n);
    cRankingTable t = TableOf(1, {5, 4});
    // Never below the two filled entries, so the 0 case runs with 2. The sizes 2 and 3 test the
    // padding and 25 the cutting.
    t.m_Entries.resize(n < 2 ? 2 : n);
    t.Reset();
    // The table started with higher first, so the 0 must come from Reset.
    EXPECT_EQ(t.m_bHigherFirst, 0);
    ASSERT_EQ(t.m_Entries.size(), 20u);
    EXPECT_EQ(t.m_Entries[0].m_nValue, 5) << "the first entries stay";
  }
}

class RankingFiles : public ::testing::Test {
 protected:
  void SetUp() override { MakeStartupFolders(); }
  // The OS path of a project path.
  static std::string Os(std::string p) {
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }
  testing_support::ScopedTempDir m_dir;
};

TEST_F(RankingFiles, SaveWritesTheLayoutAndLoadReadsItBack) {
  cRankingFile f;
  f.m_Tables[0].Insert("abc", 900);
  // A used entry without a name checks the special length form of an empty string.
  f.m_Tables[0].Insert("", 500);
  f.m_Tables[2].Insert("zz", 4500);
  // Kind 1 selects the challenge folder. The stage name keeps its final dot, and "rkg" is added
  // straight after it.
  ASSERT_TRUE(SaveRanking(f, 1, "ch01.", 0, 0, 0));
  Bytes want;
  // Tables that got no result are still written with all twenty unused entries.
  want.Head(771, 5).Table(1, 20, {{"abc", 900}, {"", 500}}).Table(1, 20).Table(0, 20, {{"zz", 4500}});
  want.Table(1, 20).Table(1, 20);
  const std::string path = Os("user_data\\challenge\\ch01.rkg");
  EXPECT_EQ(testing_support::Hex(ReadFileBytes(path)), testing_support::Hex(want.s));

  cRankingFile back;
  // Removes the tables that the constructor made, so the five found after the load come from
  // LoadRanking.
  back.m_Tables.clear();
  ASSERT_TRUE(LoadRanking(back, 1, "ch01.", 0, 0, 0));
  ASSERT_EQ(back.m_Tables.size(), 5u);
  EXPECT_EQ(UsedValues(back.m_Tables[0]), (std::vector<int>{900, 500}));
  EXPECT_EQ(back.m_Tables[0].m_Entries[0].m_strName, "abc");
  EXPECT_EQ(back.m_Tables[2].m_bHigherFirst, 0);
  ASSERT_TRUE(SaveRanking(back, 1, "ch01.", 0, 0, 0));
  EXPECT_EQ(ReadFileBytes(path), want.s) << "byte for byte after a round trip";
}

TEST_F(RankingFiles, AMissingFileGivesFreshTablesAndWritesNothing) {
  cRankingFile f;
  // This entry must be gone after the failed load, which shows that the tables are reset and not
  // just left alone.
  f.m_Tables[0].Insert("old", 1);
  EXPECT_FALSE(LoadRanking(f, 2, "none.", 0, 0, 0));
  ExpectFresh(f);
  EXPECT_TRUE(std::filesystem::is_empty("user_data/free"));
}

TEST_F(RankingFiles, StoredFilesAsRead) {
  // Stored orders survive in version 771, where the fifth of seven tables stays lower first, and
  // missing tables take the fresh order. Version 180 keeps only the first three: the six-table
  // file stores 0 for its fourth and fifth, yet both come out as 1. The cut file ends at byte 40,
  // after the 16-byte header, the 16-byte table head and 8 bytes of the first entry.
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    std::vector<size_t> entries;  // entry count per table; empty: fresh tables
    std::vector<int> order;
  } cases[] = {
      {"version 180 with three tables reads as five", Bytes().Head(180, 3).Table(1, 20, {{"a", 9}}).Table(0, 20).Table(0, 20).s,
       true, {20, 20, 20, 20, 20}, {1, 0, 0, 1, 1}},
      {"version 180 with six tables is cut to five", Bytes().Head(180, 6).Table(1, 1).Table(1, 1).Table(0, 1).Table(0, 1).Table(0, 1).Table(0, 1).s,
       true, {20, 20, 20, 20, 20}, {1, 1, 0, 1, 1}},
      {"a table of 25 entries is cut to twenty", Bytes().Head(771, 5).Table(1, 25).Table(1, 20).Table(0, 20).Table(1, 20).Table(1, 20).s,
       true, {20, 20, 20, 20, 20}, {1, 1, 0, 1, 1}},
      {"seven tables are cut to five", Bytes().Head(771, 7).Table(1, 20).Table(1, 30).Table(0, 20).Table(1, 20).Table(0, 20).Table(1, 20).Table(0, 25).s,
       true, {20, 20, 20, 20, 20}, {1, 1, 0, 1, 0}},
      {"a table of no entries gets twenty places", Bytes().Head(771, 5).Table(1, 0).Table(1, 20).Table(0, 20).Table(1, 20).Table(1, 20).s,
       true, {20, 20, 20, 20, 20}, {1, 1, 0, 1, 1}},
      {"five tables of no entries", Bytes().Head(771, 5).Table(1, 0).Table(1, 0).Table(0, 0).Table(1, 0).Table(1, 0).s,
       true, {20, 20, 20, 20, 20}, {1, 1, 0, 1, 1}},
      {"two tables are padded to five", Bytes().Head(771, 2).Table(0, 20).Table(0, 20).s, true,
       {20, 20, 20, 20, 20}, {0, 0, 0, 1, 1}},
      {"a table count that cannot fit", Bytes().Head(771, 0xFFFFFFFFu).Table(1, 20).s, false, {}, {}},
      {"an entry count that cannot fit", Bytes().Head(771, 1).U32(1).U32(1).U32(0).U32(400000000).s, false, {}, {}},
      {"a file cut inside an entry", Bytes().Head(771, 1).Table(1, 2).s.substr(0, 40), false, {}, {}},
      {"an entry with more fields than it registers",
       Bytes().Head(771, 1).U32(1).U32(1).U32(0).U32(1).U32(9).U32(1).U32(5).U32(5).U32(5).U32(5).U32(5).U32(5).U32(5)
           .U32(5).U32(1).U32(1).U32(0).s,
       false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(Os("user_data\\story\\st.rkg"), c.bytes);
    cRankingFile f;
    // Put in before the load, so that a refused file which left old contents in place would fail
    // ExpectFresh.
    f.m_Tables[0].Insert("kept?", 1);
    EXPECT_EQ(LoadRanking(f, 0, "st.", 0, 0, 0), c.loads);
    if (!c.loads) {
      ExpectFresh(f);
      // Refused cases carry empty expectation lists, so the checks below do not apply to them.
      continue;
    }
    ASSERT_EQ(f.m_Tables.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(f.m_Tables[i].m_Entries.size(), c.entries[i]) << "table " << i;
      EXPECT_EQ(f.m_Tables[i].m_bHigherFirst, c.order[i]) << "table " << i;
    }
  }
  // The old file's own entries stay.
  WriteFileBytes(Os("user_data\\story\\st.rkg"), cases[0].bytes);
  cRankingFile f;
  ASSERT_TRUE(LoadRanking(f, 0, "st.", 0, 0, 0));
  EXPECT_EQ(f.m_Tables[0].m_Entries[0].m_strName, "a");
  EXPECT_EQ(f.m_Tables[0].m_Entries[0].m_nValue, 9);
  // A file of tables without places takes a result and is written with twenty of them.
  WriteFileBytes(Os("user_data\\story\\st.rkg"), Bytes().Head(771, 5).Table(1, 0).Table(1, 0).Table(0, 0).Table(1, 0).Table(1, 0).s);
  cRankingFile none;
  ASSERT_TRUE(LoadRanking(none, 0, "st.", 0, 0, 0));
  // Place 0 is offered although the file stored no entries, because the load has already padded
  // the table to twenty.
  EXPECT_EQ(none.m_Tables[0].FindRank(7), 0);
  none.m_Tables[0].Insert("b", 7);
  ASSERT_TRUE(SaveRanking(none, 0, "st.", 0, 0, 0));
  std::vector<std::pair<std::string, int>> b = {{"b", 7}};
  EXPECT_EQ(ReadFileBytes(Os("user_data\\story\\st.rkg")),
            Bytes().Head(771, 5).Table(1, 20, b).Table(1, 20).Table(0, 20).Table(1, 20).Table(1, 20).s);
}

// A ranking holds five tables of twenty places: what a file holds past them is read
// (the tables after a long one load as stored) and dropped, and the file loads whole.
TEST_F(RankingFiles, TablesAndEntriesPastFiveByTwentyAreDropped) {
  std::vector<std::pair<std::string, int>> many;
  // Names e0 to e29 with values 1000 down to 971, already in order for a higher-first table.
  for (int i = 0; i < 30; ++i) many.push_back({"e" + std::to_string(i), 1000 - i});
  Bytes file;
  // The reader has to consume the ten surplus entries of the first table; if it stopped after
  // twenty, the next table would be read from the middle of an entry and t1 would be lost.
  file.Head(771, 7).Table(1, 30, many).Table(1, 20, {{"t1", 7}}).Table(0, 20).Table(1, 20).Table(1, 20, {{"t4", 4}});
  // The sixth and seventh tables must vanish, the last one being over-long as well.
  file.Table(1, 20, {{"t5", 5}}).Table(0, 40, many);
  WriteFileBytes(Os("user_data\\story\\st.rkg"), file.s);
  cRankingFile f;
  ASSERT_TRUE(LoadRanking(f, 0, "st.", 0, 0, 0));
  ASSERT_EQ(f.m_Tables.size(), 5u);
  ASSERT_EQ(f.m_Tables[0].m_Entries.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(f.m_Tables[0].m_Entries[i].m_strName, "e" + std::to_string(i));
  EXPECT_EQ(f.m_Tables[1].m_Entries[0].m_strName, "t1");
  EXPECT_EQ(f.m_Tables[4].m_Entries[0].m_strName, "t4");
  // Written again, it is the file of its five tables, and reads back the same.
  ASSERT_TRUE(SaveRanking(f, 0, "st.", 0, 0, 0));
  Bytes cut;
  // The expected file keeps e0 to e19 only.
  many.resize(20);
  cut.Head(771, 5).Table(1, 20, many).Table(1, 20, {{"t1", 7}}).Table(0, 20).Table(1, 20).Table(1, 20, {{"t4", 4}});
  EXPECT_EQ(ReadFileBytes(Os("user_data\\story\\st.rkg")), cut.s);
}

// However many tables and entries a file holds, the ranking takes the memory of five
// tables of twenty (here 40,000 of each, about 2 MB).
TEST_F(RankingFiles, ALongFileTakesTheMemoryOfFiveTables) {
  if (!testing_support::HeapPeak::Available()) GTEST_SKIP() << "counting the heap needs the address-checking build";
  Bytes file;
  // The first table has 40,000 entries of 20 bytes, plus two bytes for the name "a". The 39,999
  // empty tables add 16 bytes each, which brings the file to 1,440,018 bytes.
  file.Head(771, 40000).Table(1, 40000, {{"a", 5}});
  for (int i = 1; i < 40000; ++i) file.Table(1, 0);
  WriteFileBytes(Os("user_data\\story\\st.rkg"), file.s);
  cRankingFile f;
  // Created after the file has been built, so that the large string is not part of the measured
  // peak.
  testing_support::HeapPeak heap;
  ASSERT_TRUE(LoadRanking(f, 0, "st.", 0, 0, 0));
  // The limit of 262,144 bytes is far below the file's size, so a loader that held the whole file
  // in memory, or kept every table before cutting, would exceed it.
  EXPECT_LE(heap.Peak(), 256 * 1024) << file.s.size() << " bytes";
  EXPECT_EQ(f.m_Tables.size(), 5u);
  EXPECT_EQ(f.m_Tables[0].m_Entries.size(), 20u);
}

TEST(RankingPath, NamesAFileOfTheKindsFolder) {
  // The suffix is added for story files only: the challenge row asks for it and gets none. Folders
  // in the stage name are dropped, with either kind of slash. In the double-byte row 0x5C is the
  // second half of a character, so the name must be split by characters; a plain byte search would
  // leave just "b.".
  struct Case {
    const char* name;
    int kind;
    std::string stage;
    int suffix;
    bool ok;
    std::string path;
  } cases[] = {
      {"story with the play suffix", 0, "stage1.", 1, true, "user_data\\story\\stage1_c003_4.rkg"},
      {"story without it", 0, "stage1.", 0, true, "user_data\\story\\stage1.rkg"},
      {"challenge", 1, "data\\stage\\ch01.", 1, true, "user_data\\challenge\\ch01.rkg"},
      {"free stage from a full path", 2, "C:\\games\\x\\free.", 0, true, "user_data\\free\\free.rkg"},
      {"a slash", 2, "../../../etc/evil.", 0, true, "user_data\\free\\evil.rkg"},
      {"a double-byte trail backslash", 2, "a\\\x95\x5C" "b.", 0, true, "user_data\\free\\\x95\x5C" "b.rkg"},
      {"replay kind", 3, "x.", 0, false, ""},
      {"negative kind", -1, "x.", 0, false, ""},
      {"empty name", 1, "", 0, false, ""},
      {"a name ending in a separator", 1, "dir\\", 0, false, ""},
      {"dot", 1, "a\\.", 0, false, ""},
      {"dot dot", 2, "a/..", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "unchanged";
    // The last two arguments feed the play suffix: 3 is padded to c003 and 4 follows the
    // underscore.
    EXPECT_EQ(MakeRankingPath(out, c.kind, c.stage, c.suffix, 3, 4), c.ok);
    // Refused rows test the return value alone.
    if (c.ok) {
      EXPECT_EQ(out, c.path);
    }
  }
}

TEST_F(RankingFiles, ARefusedNameIsNeitherReadNorWritten) {
  cRankingFile f;
  // Gives the failed load something to clear.
  f.m_Tables[1].Insert("x", 5);
  EXPECT_FALSE(SaveRanking(f, 2, "..", 0, 0, 0));
  EXPECT_FALSE(LoadRanking(f, 2, "..", 0, 0, 0));
  ExpectFresh(f);
  // Looks in both places where ".." could have put a file: beside the free folder, had it been
  // taken as a parent step, and inside it, had "rkg" simply been appended.
  EXPECT_FALSE(std::filesystem::exists("user_data/free.rkg"));
  EXPECT_FALSE(std::filesystem::exists("user_data/free/..rkg"));
}

}  // namespace
