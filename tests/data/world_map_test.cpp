// The world map: the default map file, grid sizes, loading older links, the stage
// keys and the active link of an event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/project/world_map.h"
#include "support/test_support.h"
#include "table_bytes.h"

namespace {
using table_bytes::Bytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Tests here save and load by bare file names in the temporary folder, and read the window's close
// count to learn whether a bad index was reported.
class WorldMap : public ::testing::Test {
 protected:
  testing_support::ScopedTempDir dir;
  testing_support::RecordingMainWindow window;
};

// Sets only the kind, stage and key. The conditions keep their defaults, and the default keys 1
// and 0 are what a link gets when its file has no key fields.
cWorldStageLink Link(int kind, const std::string& stage, int keyed = 0, int a = 1, int b = 0) {
  cWorldStageLink link;
  link.m_nKind = kind;
  link.m_strStage = stage;
  link.m_bKey = keyed;
  link.m_nKeyA = a;
  link.m_nKeyB = b;
  return link;
}

TEST_F(WorldMap, DefaultMapSavesAndRoundTrips) {
  cWorldMapData map;
  EXPECT_EQ(map.m_strName, "ワールド");
  ASSERT_EQ(map.m_CellKinds.size(), 10u);
  EXPECT_EQ(map.m_CellKinds[4].m_bBlocked, 1);
  EXPECT_EQ(map.m_CellKinds[4].m_strCaption, "通行不可");
  EXPECT_EQ(map.m_CellKinds[5].m_bBlocked, 0);
  EXPECT_EQ(map.m_CellKinds[9].m_nChip, 9);
  // Storage goes by pitch, not width: 15 rows of 32 make 480, though a row shows only 20 cells.
  EXPECT_EQ(map.m_Cells.size(), 480u);
  ASSERT_EQ(map.m_SpareEvents.size(), 1u);
  EXPECT_EQ(map.m_SpareEvents[0].m_strName, "デフォルト");
  EXPECT_EQ(map.m_SpareEvents[0].m_Links.size(), 1u);
  ASSERT_TRUE(map.SaveFile("WorldMap.dat"));
  const std::string bytes = ReadFileBytes("WorldMap.dat");
  // A fixed total pins the saved layout, so a field or default entry added or dropped shows up
  // here.
  EXPECT_EQ(bytes.size(), 2464u);

  // A map with events and links as well.
  cWorldMapData loaded;
  // The constructor already made a spare event, so it is removed to let only the file bring it
  // back.
  loaded.m_SpareEvents.clear();
  ASSERT_TRUE(loaded.LoadFile("WorldMap.dat"));
  loaded.m_Events.resize(2);
  loaded.m_Events[1].m_nX = 3;
  // A new event already holds one link, so this one lands at index 1, where it is looked up below.
  loaded.m_Events[1].m_Links.push_back(Link(1, "data\\stgz\\a.stgz", 1, 7, 3));
  loaded.Cell(19, 14) = 6;
  ASSERT_TRUE(loaded.SaveFile("WorldMap2.dat"));
  cWorldMapData again;
  ASSERT_TRUE(again.LoadFile("WorldMap2.dat"));
  ASSERT_TRUE(again.SaveFile("WorldMap3.dat"));
  // Equal bytes cover all that is saved without naming each field. The checks after it catch a
  // value that both saves would lose alike.
  EXPECT_EQ(ReadFileBytes("WorldMap3.dat"), ReadFileBytes("WorldMap2.dat"));
  EXPECT_EQ(again.Cell(19, 14), 6);
  ASSERT_EQ(again.m_Events.size(), 2u);
  EXPECT_EQ(again.m_Events[1].m_Links.at(1).m_nKeyA, 7);
  // This map still had its own default spare event before loading, so a count of 1 shows that
  // loading replaces the list and does not append to it.
  EXPECT_EQ(again.m_SpareEvents.size(), 1u);
}

// The pitch is the smallest power of two that is not below the width, and the shift is its
// exponent: 20 gives 32 and 5, 32 stays 32, 33 goes up to 64 and 6.
TEST_F(WorldMap, SetSizeComputesThePitch) {
  const struct {
    int w, h, pitch, shift;
  } cases[] = {{20, 15, 32, 5}, {32, 1, 32, 5}, {33, 1, 64, 6}, {1, 1, 1, 0}, {2, 3, 2, 1}};
  for (const auto& c : cases) {
    cWorldMapData map;
    ASSERT_EQ(map.SetSize(c.w, c.h), 1);
    EXPECT_EQ(map.m_nPitch, c.pitch) << c.w;
    EXPECT_EQ(map.m_nPitchShift, c.shift) << c.w;
    EXPECT_EQ(map.m_Cells.size(), static_cast<size_t>(c.h * c.pitch));
  }
}

// Widths 3, 5 and 2 have pitches 4, 8 and 2, so a resize has to move cells row by row; copying the
// list as it lies would misplace the second row.
TEST_F(WorldMap, SetSizeKeepsTheCellsInside) {
  cWorldMapData map;
  ASSERT_EQ(map.SetSize(3, 2), 1);
  for (int y = 0; y < 2; ++y) {
    // Each value is nonzero and unique, such as 13 at (2, 1), so a lost cell and a misplaced one
    // both show.
    for (int x = 0; x < 3; ++x) map.Cell(x, y) = 1 + x + 10 * y;
  }
  // Growing works on a copy, so that the shrink below also starts from the 3 by 2 grid.
  cWorldMapData grown = map;
  ASSERT_EQ(grown.SetSize(5, 4), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(grown.Cell(x, y), (x < 3 && y < 2) ? 1 + x + 10 * y : 0) << x << "," << y;
  }
  ASSERT_EQ(map.SetSize(2, 1), 1);
  EXPECT_EQ(map.m_Cells.size(), 2u);
  EXPECT_EQ(map.Cell(0, 0), 1);
  EXPECT_EQ(map.Cell(1, 0), 2);

  const std::vector<int32_t> before = map.m_Cells;
  // A width or height below 1 is refused with 0 before anything changes, and does not count as a
  // bad index.
  EXPECT_EQ(map.SetSize(0, 5), 0);
  EXPECT_EQ(map.SetSize(5, -1), 0);
  EXPECT_EQ(map.m_nWidth, 2);
  EXPECT_EQ(map.m_nHeight, 1);
  EXPECT_EQ(map.m_Cells, before);
  EXPECT_EQ(window.CountCloses(), 0);
}

// A cell outside the grid, or a stored shift that cannot address one, is a bad index.
TEST_F(WorldMap, CellsOutsideTheGridAreBadIndices) {
  cWorldMapData map;
  // Row 15 is one past the last. Cell gives a reference, so even a bad index must yield something
  // that can be written.
  map.Cell(0, 15) = 0;
  EXPECT_EQ(window.CountCloses(), 1);
  // The cell (1, 1) lies inside the grid, so only the shift can be at fault here. Shifting a
  // 32-bit value by 40 is undefined in C++, so it has to be checked before use.
  map.m_nPitchShift = 40;
  map.Cell(1, 1);
  EXPECT_EQ(window.CountCloses(), 1);
}

// A map file of an older version, written byte by byte: the link layout of each
// version, and the start cell and events brought inside the grid on load.
TEST_F(WorldMap, OlderLinksAndNormalizeOnLoad) {
  // Version 209 adds the required total as the eleventh field and 758 adds three key fields, with
  // 757 as the last version before them. Fields a version lacks must come out as total 0, key flag
  // 0 and keys 1 and 0.
  const struct {
    int version;
    int fields;
    int requiredTotal;
    int keyFlag, keyA, keyB;
  } cases[] = {{208, 10, 0, 0, 1, 0}, {209, 11, 4, 0, 1, 0}, {757, 11, 4, 0, 1, 0}, {758, 14, 4, 1, 5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes link;
    link.U32(c.fields);
    // The first ten fields hold their own positions, so the operator, read back as 10, proves to
    // be the tenth.
    for (int i = 1; i <= 10; ++i) link.I32(i);
    if (c.fields >= 11) link.I32(4);
    if (c.fields >= 14) link.I32(1).I32(5).I32(6);
    link.U32(2).Str("cap").Str("data\\stgz\\w01-1.stgz");
    Bytes event;
    event.IntFields(3, 2).U32(1).Str("e").U32(1).Add(link);
    Bytes outside;
    // Column 25 is outside the 20 columns, so loading must drop this event and keep the one at (3,
    // 2).
    outside.IntFields(25, 0).U32(1).Str("far").U32(0);
    Bytes file;
    // The start cell (20, 15) is one past the last column and row, and is pulled back to (19, 14).
    file.U32(c.version).IntFields(20, 15, 32, 5, 20, 15, 16, 0).U32(2).Str("w").Str("");
    file.U32(0).U32(0).U32(2).Add(event).Add(outside).U32(0);
    WriteFileBytes("old.dat", file.str());

    cWorldMapData map;
    ASSERT_TRUE(map.LoadFile("old.dat"));
    EXPECT_EQ(map.m_nStartX, 19);
    EXPECT_EQ(map.m_nStartY, 14);
    ASSERT_EQ(map.m_Events.size(), 1u);
    ASSERT_EQ(map.m_Events[0].m_Links.size(), 1u);
    const cWorldStageLink& l = map.m_Events[0].m_Links[0];
    EXPECT_EQ(l.m_nCondOp, 10);
    EXPECT_EQ(l.m_nRequiredTotal, c.requiredTotal);
    EXPECT_EQ(l.m_bKey, c.keyFlag);
    EXPECT_EQ(l.m_nKeyA, c.keyA);
    EXPECT_EQ(l.m_nKeyB, c.keyB);
    EXPECT_EQ(l.m_strStage, "data\\stgz\\w01-1.stgz");
    // A new map starts with 480 cells and a spare event, so empty lists here show that the file's
    // zero counts replaced them.
    EXPECT_TRUE(map.m_Cells.empty());
    EXPECT_TRUE(map.m_SpareEvents.empty());
  }
  EXPECT_EQ(window.CountCloses(), 0);
}

// A stage's key keeps its folder, loses a dash and what follows it, and ends in a dot:
// "stage01-1.stgz" gives "stage01.". Only links of kind 0 count, and letter case matters.
TEST_F(WorldMap, StageKeys) {
  cWorldMapData map;
  map.m_Events.resize(2);
  map.m_Events[0].m_Links = {Link(1, "stage02-1.stgz"), Link(0, "stage01-1.stgz")};
  map.m_Events[1].m_Links = {Link(0, "data\\stgz\\w03.stgz"), Link(0, "keyed-1.stgz", 1, 7, 3),
                             Link(2, "wall-1.stgz"), Link(0, "w-10.stgz")};
  EXPECT_EQ(map.IsStageLinked("stage01.", 0, 0, 0), 1);
  EXPECT_EQ(map.IsStageLinked("data\\stgz\\w03.", 0, 0, 0), 1);
  EXPECT_EQ(map.IsStageLinked("stage02.", 0, 0, 0), 0);  // a path, not an entrance
  EXPECT_EQ(map.IsStageLinked("wall.", 0, 0, 0), 0);
  EXPECT_EQ(map.IsStageLinked("keyed.", 0, 0, 0), 0);  // keyed links count only when asked
  EXPECT_EQ(map.IsStageLinked("keyed.", 1, 7, 3), 1);
  EXPECT_EQ(map.IsStageLinked("keyed.", 1, 7, 4), 0);
  // The stage01 link has key numbers 1 and 0 by default, but its key flag is off, so a keyed
  // question does not find it.
  EXPECT_EQ(map.IsStageLinked("stage01.", 1, 1, 0), 0);
  EXPECT_EQ(map.IsStageLinked("w.", 0, 0, 0), 1);  // "w-10" and "w-1" share their key
  EXPECT_EQ(map.IsStageLinked("Stage01.", 0, 0, 0), 0);
  // Both events are still at (0, 0), so the first in the list wins.
  EXPECT_EQ(map.FindEvent(0, 0), &map.m_Events[0]);
  map.m_Events[1].m_nX = 4;
  // A local type with x and y is enough for FindEventAt.
  struct {
    int x, y;
  } point{4, 0};
  EXPECT_EQ(map.FindEventAt(point), &map.m_Events[1]);
  EXPECT_EQ(map.FindEvent(1, 1), nullptr);
}

// The first link whose conditions all hold is the active one. Each case puts its link before an
// unconditional one, so the result is either the tested link or the fallback, told apart by
// address.
TEST_F(WorldMap, ActiveLink) {
  std::vector<int32_t> flags(1000, 0);
  std::vector<int32_t> vars(1001, 0);
  flags[3] = 1;
  vars[5] = -6;
  auto link = [](int condFlag, int var, int op, int value, int total) {
    cWorldStageLink l;
    l.m_nCondClearFlag = condFlag;
    l.m_nCondVar = var;
    l.m_nCondOp = op;
    l.m_nCondValue = value;
    l.m_nRequiredTotal = total;
    return l;
  };
  // The variable compared is -6. Zero as divisor counts every value as a multiple, so operator 6
  // passes and 7 fails without dividing. In "variable 0 ignored", 0 != 0 would fail if it were
  // evaluated, so passing shows the test is skipped.
  const struct {
    const char* name;
    cWorldStageLink first;
    bool active;
  } cases[] = {
      {"no conditions", link(0, 0, 0, 0, 0), true},
      {"clear flag set", link(3, 0, 0, 0, 0), true},
      {"clear flag not set", link(4, 0, 0, 0, 0), false},
      {"negative clear flag ignored", link(-2, 0, 0, 0, 0), true},
      {"equal", link(0, 5, 0, -6, 0), true},
      {"not equal", link(0, 5, 1, -6, 0), false},
      {"at least", link(0, 5, 2, -6, 0), true},
      {"at most", link(0, 5, 3, -7, 0), false},
      {"greater", link(0, 5, 4, -7, 0), true},
      {"less", link(0, 5, 5, -6, 0), false},
      {"multiple of |-6|", link(0, 5, 6, 3, 0), true},
      {"multiple of 0", link(0, 5, 6, 0, 0), true},
      {"not a multiple", link(0, 5, 7, 4, 0), true},
      {"not a multiple of 0", link(0, 5, 7, 0, 0), false},
      {"unknown operator", link(0, 5, 8, 0, 0), false},
      {"variable 0 ignored", link(0, 0, 1, 0, 0), true},
      {"required total met", link(0, 0, 0, 0, 100), true},
      {"required total not met", link(0, 0, 0, 0, 101), false},
  };
  for (const auto& c : cases) {
    cWorldEvent event;
    event.m_Links = {c.first, link(0, 0, 0, 0, 0)};
    event.m_Links[1].m_nIconRow = 9;
    cWorldStageLink* active = event.GetActiveLink(flags, vars, 100);
    ASSERT_NE(active, nullptr) << c.name;
    EXPECT_EQ(active == &event.m_Links[0], c.active) << c.name;
  }
  cWorldEvent none;
  none.m_Links = {link(4, 0, 0, 0, 0)};
  EXPECT_EQ(none.GetActiveLink(flags, vars, 100), nullptr);
  // A flag number beyond the list is a bad index, read as flag 0.
  none.m_Links = {link(5000, 0, 0, 0, 0)};
  // Flag 0 is clear in this list, so the link stays inactive.
  EXPECT_EQ(none.GetActiveLink(flags, vars, 100), nullptr);
  EXPECT_EQ(window.CountCloses(), 1);
}

}  // namespace
