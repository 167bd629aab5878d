#include "foundation/record.h"

#include <gtest/gtest.h>

#include "foundation/example_record.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "support/test_support.h"

using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::RecordingMainWindow;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

namespace {
// A record with a member that only version 771 has, one kept in versions 221 to 259
// only, an unregistered member and a list of example records.
class cVersioned : public cDataRecord {
 public:
  cVersioned() {
    Clear();
    m_nNew = 7;  // default of a member older files lack
  }
  void RegisterFields(int version) override {
    AddInt(&m_nOld, 1, "old");
    if (version > 220 && version < 260) AddShort(&m_sRange, 1, "range");
    if (version > 770) AddInt(&m_nNew, 1, "new");
    AddDouble(&m_dValue, 1, "value");
    AddString(&m_strName, 1, "name");
  }
  void Load(cDataFile* f) override {
    cDataRecord::Load(f);
    LoadRecordList(f, m_List);
  }
  void Save(cDataFile* f) override {
    cDataRecord::Save(f);
    SaveRecordList(f, m_List);
  }
  int32_t m_nOld = 0;
  int16_t m_sRange = 0;
  int32_t m_nNew = 0;
  double m_dValue = 0;
  std::string m_strName;
  int m_nRuntime = 0;  // not registered
  cSafeVector<cExampleRecord> m_List;
};

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Str(const std::string& s) { return s.empty() ? U32(1) : U32(static_cast<uint32_t>(s.size() + 1)) + s + '\0'; }

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenLog("Report_Game.txt"); }
  std::string Bytes(const char* name) { return ReadFileBytes(dir.path() + "/" + name); }
  void Put(const char* name, const std::string& bytes) { WriteFileBytes(dir.path() + "/" + name, bytes); }
  ScopedTempDir dir;
  RecordingMainWindow window;
};
}  // namespace

TEST(RecordTest, ClearZeroesRegisteredMembersOnly) {
  cVersioned r;
  r.m_nOld = 3;
  r.m_dValue = 2.5;
  r.m_strName = "x";
  r.m_nRuntime = 9;
  r.Clear();
  EXPECT_EQ(0, r.m_nOld);
  EXPECT_EQ(0, r.m_nNew);
  EXPECT_EQ(0.0, r.m_dValue);
  EXPECT_EQ("", r.m_strName);
  EXPECT_EQ(9, r.m_nRuntime);
}

TEST(RecordTest, CopiesKeepTheirOwnRegistration) {
  cExampleRecord a;
  a.m_nA = 5;
  a.m_strS = "ab";
  cExampleRecord b;
  b = a;
  b.m_nA = 6;
  EXPECT_EQ(5, a.m_nA);
  b.Register(g_nDataVersion);
  for (const DATAFIELD& f : b.Fields()) EXPECT_EQ(&b, f.owner);
  cExampleRecord c(a);
  c.Clear();
  EXPECT_EQ(0, c.m_nA);
  EXPECT_EQ(5, a.m_nA);
  EXPECT_EQ("ab", a.m_strS);
  cExampleRecord d;
  d.CopyFields(a);
  EXPECT_EQ(5, d.m_nA);
  EXPECT_EQ("ab", d.m_strS);
}

TEST(RecordTest, RegistrationFollowsVersion) {
  cVersioned r;
  r.Register(230);
  ASSERT_EQ(3u, r.Fields().size());
  EXPECT_EQ(2, r.Fields()[1].size);
  r.Register(771);
  ASSERT_EQ(3u, r.Fields().size());
  EXPECT_STREQ("new", r.Fields()[1].name);
  EXPECT_EQ(1u, r.Strings().size());
}

TEST_F(RecordFileTest, WorkedExampleIsExactly27Bytes) {
  cExampleRecord r;
  r.m_nA = 5;
  r.m_sB[0] = 1;
  r.m_sB[1] = 2;
  r.m_strS = "ab";
  ASSERT_EQ(1, r.SaveFile("ex.dat"));
  EXPECT_EQ("03 03 00 00 02 00 00 00 05 00 00 00 01 00 02 00 01 00 00 00 03 00 00 00 61 62 00", Hex(Bytes("ex.dat")));
  cExampleRecord back;
  ASSERT_EQ(1, back.LoadFile("ex.dat"));
  EXPECT_EQ(5, back.m_nA);
  EXPECT_EQ(1, back.m_sB[0]);
  EXPECT_EQ(2, back.m_sB[1]);
  EXPECT_EQ("ab", back.m_strS);
  EXPECT_EQ(771, g_nReadVersion);
}

TEST_F(RecordFileTest, EmptyStringAndCarriageReturns) {
  cExampleRecord r;
  r.m_strS = "";
  ASSERT_EQ(1, r.SaveFile("e.dat"));
  EXPECT_EQ(U32(1), Bytes("e.dat").substr(Bytes("e.dat").size() - 4));
  r.m_strS = "a\r\nb";
  ASSERT_EQ(1, r.SaveFile("cr.dat"));
  EXPECT_NE(std::string::npos, Bytes("cr.dat").find("a\r\nb"));  // saving keeps them
  cExampleRecord back;
  back.m_strS = "old";
  ASSERT_EQ(1, back.LoadFile("cr.dat"));
  EXPECT_EQ("a\nb", back.m_strS);
  ASSERT_EQ(1, back.LoadFile("e.dat"));
  EXPECT_EQ("", back.m_strS);
}

TEST_F(RecordFileTest, OlderVersionKeepsDefaultsAndSavesAs771) {
  // Version 770: old, value, name, then a list of one example record.
  Put("old.dat", U32(770) + U32(2) + U32(11) + std::string("\0\0\0\0\0\0\xF8\x3F", 8) + U32(1) + Str("nm") + U32(1) +
                     U32(2) + U32(5) + std::string("\1\0\2\0", 4) + U32(1) + Str("ab"));
  cVersioned r;
  ASSERT_EQ(1, r.LoadFile("old.dat"));
  EXPECT_EQ(770, g_nReadVersion);
  EXPECT_EQ(11, r.m_nOld);
  EXPECT_EQ(7, r.m_nNew);  // the constructor's default
  EXPECT_EQ(1.5, r.m_dValue);
  EXPECT_EQ("nm", r.m_strName);
  ASSERT_EQ(1u, r.m_List.size());
  EXPECT_EQ("ab", r.m_List[0].m_strS);
  ASSERT_EQ(1, r.SaveFile("new.dat"));
  const std::string saved = Bytes("new.dat");
  EXPECT_EQ(U32(771) + U32(3) + U32(11) + U32(7), saved.substr(0, 16));
  // A member only versions 221 to 259 hold is read from a 230 file and not written.
  Put("v230.dat", U32(230) + U32(3) + U32(1) + std::string("\x2A\0", 2) + std::string(8, '\0') + U32(0) + U32(0));
  cVersioned r230;
  ASSERT_EQ(1, r230.LoadFile("v230.dat"));
  EXPECT_EQ(42, r230.m_sRange);
  EXPECT_EQ(0, window.CountCloses());
}

TEST_F(RecordFileTest, ListOfThreeRecords) {
  cVersioned r;
  r.m_List.resize(3);
  for (int i = 0; i < 3; ++i) r.m_List[i].m_nA = i + 1;
  ASSERT_EQ(1, r.SaveFile("list.dat"));
  const std::string b = Bytes("list.dat");
  const std::string element = U32(2) + U32(1) + std::string(4, '\0') + U32(1) + U32(1);
  const size_t listStart = b.size() - 4 - 3 * element.size();
  EXPECT_EQ(U32(3), b.substr(listStart, 4));
  EXPECT_EQ(U32(2) + U32(2), b.substr(listStart + 4 + element.size(), 8));
  cVersioned back;
  ASSERT_EQ(1, back.LoadFile("list.dat"));
  ASSERT_EQ(3u, back.m_List.size());
  EXPECT_EQ(3, back.m_List[2].m_nA);
}

TEST_F(RecordFileTest, MissingShortAndEmptyPathFilesDoNotOpen) {
  cExampleRecord r;
  r.m_nA = 9;
  EXPECT_EQ(0, r.LoadFile("missing.dat"));
  EXPECT_EQ(0, r.LoadFile(""));  // opens "err", normally absent
  Put("short.dat", "\x03\x03");
  EXPECT_EQ(0, r.LoadFile("short.dat"));
  EXPECT_EQ(9, r.m_nA);
}

TEST_F(RecordFileTest, HostileFilesLoadWithoutCrashOrGiantAllocation) {
  struct Case {
    const char* name;
    std::string bytes;
    int loaded;       // what LoadFile returns (0: the file is damaged)
    int a;            // m_nA after loading (9 = untouched)
    const char* s;    // m_strS after loading
  };
  const std::string head = U32(771) + U32(2) + U32(5) + std::string("\1\0\2\0", 4);
  const Case cases[] = {
      {"huge string length", head + U32(1) + U32(0x7FFFFFF0) + "ab", 0, 5, "old"},
      {"huge string count", head + U32(0xFFFFFFFF) + U32(3) + "ab", 0, 5, "old"},
      {"zero length", head + U32(1) + U32(0), 1, 5, ""},
      {"no NUL", head + U32(1) + U32(2) + "ab", 1, 5, "ab"},
      {"ends in field data", U32(771) + U32(2) + std::string("\5\0", 2), 0, 9, "old"},
      {"ends before the string count", head, 0, 5, "old"},
      {"huge field count", U32(771) + U32(0xFFFFFFFF) + U32(5), 0, 9, "old"},
      {"whole", head + U32(1) + Str("new"), 1, 5, "new"},
  };
  for (const Case& c : cases) {
    Put("h.dat", c.bytes);
    cExampleRecord r;
    r.m_nA = 9;
    r.m_strS = "old";
    EXPECT_EQ(c.loaded, r.LoadFile("h.dat")) << c.name;
    EXPECT_EQ(c.a, r.m_nA) << c.name;
    EXPECT_EQ(c.s, r.m_strS) << c.name;
  }
  // A list count beyond the file leaves the list as it was; the file is damaged.
  Put("l.dat", U32(771) + U32(3) + U32(1) + std::string(8, '\0') + U32(1) + U32(1) + U32(0x40000000));
  cVersioned v;
  v.m_List.resize(2);
  EXPECT_EQ(0, v.LoadFile("l.dat"));
  EXPECT_EQ(2u, v.m_List.size());
  EXPECT_EQ(0, window.CountCloses());
  window.Take();
}

TEST_F(RecordFileTest, MoreEntriesThanRegisteredMakeTheFileDamaged) {
  // Three fields, or two strings, for a record that registers two fields and one string:
  // nothing of the surplus is read, nothing is reported or closed, the load fails.
  const std::string fields = U32(2) + U32(5) + std::string("\1\0\2\0", 4);
  const std::string cases[] = {
      U32(771) + U32(3) + U32(5) + std::string("\1\0\2\0", 4) + U32(8) + U32(1) + U32(1),
      U32(771) + fields + U32(2) + Str("first") + Str("second"),
  };
  for (const std::string& bytes : cases) {
    Put("s.dat", bytes);
    cExampleRecord r;
    r.m_strS = "old";
    EXPECT_EQ(0, r.LoadFile("s.dat"));
    EXPECT_NE(8, r.m_nA);
    EXPECT_EQ("old", r.m_strS);
  }
  EXPECT_EQ(0, window.CountCloses());
  EXPECT_EQ(std::string::npos, Bytes("Report_Game.txt").find("err V"));
}

namespace {
// A record that holds a list of its own kind, as flows hold commands that hold flows.
class cNest : public cDataRecord {
 public:
  cNest() { Clear(); }
  void RegisterFields(int) override { AddString(&m_strS, 1, "s"); }
  void Load(cDataFile* f) override {
    cDataRecord::Load(f);
    LoadRecordList(f, m_Inner);
  }
  int Depth() const { return m_Inner.empty() ? 0 : 1 + m_Inner[0].Depth(); }
  std::string m_strS;
  cSafeVector<cNest> m_Inner;
};

// Loads a cNest file; true when the file ended before the reader was through.
bool LoadNest(cNest& r, const std::string& path) {
  cDataFile* file = OpenDataRead(path.c_str());
  if (!file) return true;
  r.Load(file);
  const bool ended = file->Ended();
  CloseData(file);
  return ended;
}

// A chain of `levels` elements below the root, each the only element of its list.
std::string NestFile(int levels) {
  std::string s = U32(771);
  for (int i = 0; i < levels; ++i) s += U32(0) + U32(0) + U32(1);
  return s + U32(0) + U32(0) + U32(0);
}
}  // namespace

TEST_F(RecordFileTest, NestingDeeperThanTheBoundEndsTheFile) {
  // Every element reads its own list, so a chain of n elements enters n + 1 lists.
  const int bound = cDataFile::kMaxListDepth;
  struct Case {
    int levels;
    bool ended;
    int depth;  // elements read along the chain
  };
  const Case cases[] = {{bound - 1, false, bound - 1}, {bound, true, bound}, {35000, true, bound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    Put("n.dat", NestFile(c.levels));
    cNest r;
    EXPECT_EQ(c.ended, LoadNest(r, dir.path() + "/n.dat"));
    EXPECT_EQ(c.depth, r.Depth());
  }
}

TEST_F(RecordFileTest, ListsGrowOnlyByTheElementsTheFileHolds) {
  // The count claims 1000 elements and the bytes left could hold them, but the first
  // element's string takes them all: one element is read, the file ends.
  const uint32_t claimed = 1000;
  const std::string text(claimed * 8, 'x');
  Put("g.dat", U32(771) + U32(0) + U32(0) + U32(claimed) + U32(0) + U32(1) + Str(text) + U32(0));
  cNest r;
  EXPECT_TRUE(LoadNest(r, dir.path() + "/g.dat"));
  ASSERT_EQ(1u, r.m_Inner.size());
  EXPECT_EQ(text, r.m_Inner[0].m_strS);
  // A well-formed list reads whole.
  Put("w.dat", U32(771) + U32(0) + U32(0) + U32(3) + (U32(0) + U32(0) + U32(0)) + (U32(0) + U32(0) + U32(0)) +
                   (U32(0) + U32(0) + U32(0)));
  cNest w;
  EXPECT_FALSE(LoadNest(w, dir.path() + "/w.dat"));
  EXPECT_EQ(3u, w.m_Inner.size());
}
