// The common palette: loading resets entry 0, clears every inheritance flag and makes
// every list hold at least two entries.
#include <gtest/gtest.h>

#include "data/project/common_palette.h"
#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "data/versioned_writer.h"
#include "support/heap_peak.h"
#include "support/test_support.h"

using flowtest::Bytes;
using flowtest::SaveBody;
using testing_support::DumpOf;
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

namespace {

class CommonPalette : public defstest::DataGlobals {
 protected:
  ScopedTempDir dir;
};

TEST_F(CommonPalette, EmptyListsLoadAsTwoDefaultEntries) {
  // The file is four head bytes, eight zero bytes and three four-byte list counts of 0. The
  // lengths are given explicitly because a string built from the literal alone would stop at its
  // first NUL.
  WriteFileBytes("CommonPalette.cpltz", std::string("\x03\x03\0\0", 4) + std::string(20, '\0'));
  // Five blocks are put in beforehand so that a size of 2 afterwards shows the old list was
  // replaced, not merely left alone or added to.
  g_CommonPalette.m_Blocks.resize(5);
  ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
  ASSERT_EQ(g_CommonPalette.m_Blocks.size(), 2u);
  ASSERT_EQ(g_CommonPalette.m_Charas.size(), 2u);
  ASSERT_EQ(g_CommonPalette.m_Items.size(), 2u);
  cBlockData b;
  cCharaData c;
  cItemData i;
  // The expected block needs Validate before it matches a loaded one, while a character and an
  // item match as constructed.
  b.Validate();
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Blocks[1]), DumpOf(b));
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Charas[1]), DumpOf(c));
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Items[1]), DumpOf(i));
}

TEST_F(CommonPalette, EntryZeroIsNewAndNoEntryInherits) {
  cCommonPalette p;
  p.m_Blocks.resize(3);
  p.m_Blocks[0].m_sChip = 4;
  p.m_Blocks[0].m_Conds.resize(1);
  // Eleven flags and the one pushed after them make twelve. Loading must clear the extra one too
  // and keep the length, hence the twelve zeros expected below.
  p.m_Blocks[2].m_InheritFlags.assign(11, 1);
  p.m_Blocks[2].m_InheritFlags.push_back(1);  // a flag list longer than the groups
  // A new palette already holds two entries in each list, so entry 0 can be changed without a
  // resize.
  p.m_Charas[0].m_Flows.resize(1);
  p.m_Charas[0].m_Flows[0].m_cGroup = 2;
  p.m_Charas[0].m_wY = 9;
  p.m_Charas.resize(2);
  // Index 36 is the last of a character's 37 flags, so a clearing loop that ends one short would
  // be caught.
  p.m_Charas[1].m_InheritFlags[36] = 1;
  p.m_Items[0].m_strName = "x";
  p.m_Items[0].m_Cmds.resize(1);
  ASSERT_EQ(p.SaveFile("CommonPalette.cpltz"), 1);
  ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
  cBlockData b;
  b.Validate();
  cCharaData c;
  cItemData i;
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Blocks[0]), DumpOf(b));
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Charas[0]), DumpOf(c));
  EXPECT_EQ(DumpOf(g_CommonPalette.m_Items[0]), DumpOf(i));
  ASSERT_EQ(g_CommonPalette.m_Blocks.size(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(g_CommonPalette.m_Blocks[2].m_InheritFlags.begin(),
                                 g_CommonPalette.m_Blocks[2].m_InheritFlags.end()),
            std::vector<uint8_t>(12, 0));
  EXPECT_EQ(std::vector<uint8_t>(g_CommonPalette.m_Charas[1].m_InheritFlags.begin(),
                                 g_CommonPalette.m_Charas[1].m_InheritFlags.end()),
            std::vector<uint8_t>(37, 0));
}

TEST_F(CommonPalette, EntriesInheritFromEntriesReadBeforeThem) {
  cCommonPalette p;
  p.m_Items.resize(4);
  p.m_Items[1].m_sSound = 3;
  p.m_Items[2].m_cBaseSource = PALETTE_COMMON;  // takes the sound of entry 1, read before it
  p.m_Items[2].m_sBaseIndex = 1;
  // Flag 11 covers the sound. Entry 2 sets no sound of its own, so the 3 expected after loading
  // comes from entry 1, and the 5 of entry 3 would show a wrong base index.
  p.m_Items[2].m_InheritFlags[11] = 1;
  p.m_Items[3].m_sSound = 5;
  g_CommonPalette = p;  // saving validates the references against the palette in use
  ASSERT_EQ(g_CommonPalette.SaveFile("CommonPalette.cpltz"), 1);
  // The palette in use is emptied so that the values checked below come from the file and not from
  // the copy that was saved.
  g_CommonPalette = cCommonPalette();
  g_CommonPalette.m_Items.resize(4);  // the lists are rebuilt from the file
  ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
  EXPECT_EQ(g_CommonPalette.m_Items[2].m_sSound, 3);
  EXPECT_EQ(g_CommonPalette.m_Items[2].m_cBaseSource, PALETTE_COMMON);
}

// An entry naming a later entry of the same list finds it: it keeps its base and takes
// that entry's defaults, as the list holds new entries until each is read.
TEST_F(CommonPalette, AnEntryNamingALaterEntryKeepsItsBase) {
  cCommonPalette p;
  p.m_Blocks.resize(3);
  p.m_Blocks[1].m_cBaseSource = PALETTE_COMMON;
  p.m_Blocks[1].m_sBaseIndex = 2;
  p.m_Blocks[1].m_cHit = 1;
  p.m_Blocks[1].m_sChip = 3;
  p.m_Blocks[2].m_cHit = 2;
  p.m_Blocks[2].m_sChip = 3;
  g_CommonPalette = p;
  ASSERT_EQ(g_CommonPalette.SaveFile("CommonPalette.cpltz"), 1);
  // The new palette has only two blocks, so base index 2 does not exist in it. The reference holds
  // because the list has its full three entries before block 1 is read.
  g_CommonPalette = cCommonPalette();
  ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
  ASSERT_EQ(g_CommonPalette.m_Blocks.size(), 3u);
  EXPECT_EQ(g_CommonPalette.m_Blocks[1].m_cBaseSource, PALETTE_COMMON);
  EXPECT_EQ(g_CommonPalette.m_Blocks[1].m_sBaseIndex, 2);
  EXPECT_EQ(g_CommonPalette.m_Blocks[2].m_cHit, 2);
  // The second round saves what was loaded. A base dropped while loading, or while validating for
  // the save, would be missing from this file even if the first load looked right.
  ASSERT_EQ(g_CommonPalette.SaveFile("again.cpltz"), 1);
  g_CommonPalette = cCommonPalette();
  ASSERT_EQ(g_CommonPalette.LoadFile("again.cpltz"), 1);
  EXPECT_EQ(g_CommonPalette.m_Blocks[1].m_cBaseSource, PALETTE_COMMON) << "load then save keeps the base";
  EXPECT_EQ(g_CommonPalette.m_Blocks[1].m_sBaseIndex, 2);
}

// A long flow keeps its commands' members alone once read: no command keeps its field
// registration, and loading takes a small multiple of the file.
TEST_F(CommonPalette, ALongFlowTakesASmallMultipleOfItsFile) {
  constexpr int kCommands = 20000;
  cCommonPalette p;
  p.m_Charas.resize(2);
  p.m_Charas[1].m_Flows.resize(1);
  cSafeVector<cFlowCmd>& cmds = p.m_Charas[1].m_Flows[0].m_Cmds;
  cmds.resize(kCommands);
  // Each command gets a used time and two parameters, so that it has real members to register,
  // read and store.
  for (cFlowCmd& c : cmds) {
    c.m_sUseTime = 10;
    c.m_Params.assign(2, 0);
  }
  ASSERT_EQ(p.SaveFile("CommonPalette.cpltz"), 1);
  // Drops the 20000 source commands before the measuring starts. The reference cmds is dangling
  // from here on and must not be used.
  p = cCommonPalette();
  const int64_t fileBytes = static_cast<int64_t>(ReadFileBytes("CommonPalette.cpltz").size());
  int64_t peak = 0;
  {
    // The measuring object lives only in this block, so the peak is copied out before it ends and
    // the checks below are not counted.
    testing_support::HeapPeak heap;
    ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
    peak = heap.Peak();
  }
  ASSERT_EQ(g_CommonPalette.m_Charas.size(), 2u);
  ASSERT_EQ(g_CommonPalette.m_Charas[1].m_Flows.size(), 1u);
  const cFlow& flow = g_CommonPalette.m_Charas[1].m_Flows[0];
  ASSERT_EQ(flow.m_Cmds.size(), static_cast<size_t>(kCommands));
  // Adds up the registered fields and strings of the flow and of every command, so a single
  // registration left behind anywhere makes the sum nonzero.
  size_t registered = flow.Fields().size() + flow.Strings().size();
  for (const cFlowCmd& c : flow.m_Cmds) registered += c.Fields().size() + c.Strings().size();
  EXPECT_EQ(registered, 0u);
  // The limit is checked only where the heap can be measured. For a file of 1,000,000 bytes,
  // loading may take at most 6,000,000 at its peak.
  if (testing_support::HeapPeak::Available()) {
    EXPECT_LE(peak, 6 * fileBytes) << "file " << fileBytes << " bytes, " << sizeof(cFlowCmd) << " bytes a command";
  }
}

TEST_F(CommonPalette, SavedFileLayout) {
  cCommonPalette p;
  ASSERT_EQ(p.SaveFile("CommonPalette.cpltz"), 1);
  const std::string f = ReadFileBytes("CommonPalette.cpltz");
  cBlockData b;
  cCharaData c;
  cItemData i;
  const std::string two("\x02\0\0\0", 4);
  // After the twelve head bytes come the blocks, the characters and the items, in that order, each
  // list as a little-endian count of 2 followed by its two bodies. A change of order or width here
  // would make existing files unreadable.
  EXPECT_EQ(f, std::string("\x03\x03\0\0", 4) + std::string(8, '\0') + two + SaveBody(b) + SaveBody(b) + two +
                   SaveBody(c) + SaveBody(c) + two + SaveBody(i) + SaveBody(i));
  ASSERT_EQ(g_CommonPalette.LoadFile("CommonPalette.cpltz"), 1);
  // For a palette of default entries, the resets done while loading change nothing, so the second
  // file must equal the first byte for byte.
  ASSERT_EQ(g_CommonPalette.SaveFile("again.cpltz"), 1);
  EXPECT_EQ(ReadFileBytes("again.cpltz"), f);
}

}  // namespace
