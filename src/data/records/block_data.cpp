/*
 * Keeps block definitions, which may take groups of their properties from a base block in the
 * common or the stage palette. Load() reads the fields, position, inheritance flags and
 * conditions, then copies the flagged groups and corrects the result; Save() corrects first and
 * writes the same order. The copy functions and BlockInheritTable define what each flag covers.
 * Both palettes are shared global state, so they must be in place before a block that uses them is
 * loaded.
 */
#include "data/records/block_data.h"

#include <algorithm>

#include "data/project/common_palette.h"
#include "data/records/list_io.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

namespace {
void CopyName(cBlockData& d, const cBlockData& b) { d.m_strName = b.m_strName; }
void CopyConds(cBlockData& d, const cBlockData& b) {
  AssignCondVector(d.m_Conds, b.m_Conds);
  d.m_cCondCombine = b.m_cCondCombine;
  d.m_cCondLatch = b.m_cCondLatch;
}
// The three go together because m_cGraphic decides how the picture numbers are read.
void CopyPicture(cBlockData& d, const cBlockData& b) {
  d.m_cGraphic = b.m_cGraphic;
  d.m_sChip = b.m_sChip;
  d.m_sSubPicture = b.m_sSubPicture;
}
void CopyLayer(cBlockData& d, const cBlockData& b) { d.m_cLayer = b.m_cLayer; }
void CopyHidden(cBlockData& d, const cBlockData& b) { d.m_cHidden = b.m_cHidden; }
void CopyOverlay(cBlockData& d, const cBlockData& b) {
  d.m_cOverlay = b.m_cOverlay;
  d.m_sOverlayChip = b.m_sOverlayChip;
}
void CopyHit(cBlockData& d, const cBlockData& b) { d.m_cHit = b.m_cHit; }
void CopyPassKind(cBlockData& d, const cBlockData& b) { d.m_cPassKind = b.m_cPassKind; }
void CopyEffect(cBlockData& d, const cBlockData& b) {
  d.m_cEffect = b.m_cEffect;
  d.m_nEffectValue = b.m_nEffectValue;
}
// An index means something only within its palette, so source and index are copied as a pair.
void CopyItem(cBlockData& d, const cBlockData& b) {
  d.m_cItemSource = b.m_cItemSource;
  d.m_sItemIndex = b.m_sItemIndex;
}
void CopyKeep(cBlockData& d, const cBlockData& b) { d.m_cKeep = b.m_cKeep; }
}  // namespace

// The position in this table is the flag number in m_InheritFlags: flag 2 copies the picture, flag
// 10 the keep mark. Since the flags are stored in files, reordering entries would change what
// existing data inherits.
const cInheritCopier<cBlockData> BlockInheritTable[kBlockGroupCount] = {
    CopyName, CopyConds,  CopyPicture,  CopyLayer, CopyHidden, CopyOverlay,
    CopyHit,  CopyPassKind, CopyEffect, CopyItem,  CopyKeep,
};

cBlockData::cBlockData() { SetDefault(); }

void cBlockData::RegisterFields(int) {
  AddByte(&m_cBaseSource, 1, "m_cBaseSource");
  AddShort(&m_sBaseIndex, 1, "m_sBaseIndex");
  AddByte(&m_cCondCombine, 1, "m_cCondCombine");
  AddByte(&m_cCondLatch, 1, "m_cCondLatch");
  AddShort(&m_sChip, 1, "m_sChip");
  AddByte(&m_cGraphic, 1, "m_cGraphic");
  AddShort(&m_sSubPicture, 1, "m_sSubPicture");
  AddByte(&m_cLayer, 1, "m_cLayer");
  AddByte(&m_cHidden, 1, "m_cHidden");
  AddByte(&m_cOverlay, 1, "m_cOverlay");
  AddShort(&m_sOverlayChip, 1, "m_sOverlayChip");
  AddByte(&m_cHit, 1, "m_cHit");
  AddByte(&m_cPassKind, 1, "m_cPassKind");
  AddByte(&m_cEffect, 1, "m_cEffect");
  AddInt(&m_nEffectValue, 1, "m_nEffectValue");
  AddByte(&m_cItemSource, 1, "m_cItemSource");
  AddShort(&m_sItemIndex, 1, "m_sItemIndex");
  AddByte(&m_cKeep, 1, "m_cKeep");
  AddString(&m_strName, 1, "m_strName");
}

void cBlockData::SetDefault() {
  Clear();
  m_cHit = BLOCKHIT_SOLID;
  m_InheritFlags.assign(kBlockGroupCount, 0);
  // Pass kind 0 is a real kind, so "none" has to be -1.
  m_cPassKind = -1;
  m_sChip = 0;
}

void cBlockData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  file->Read(&m_wX, sizeof m_wX);
  file->Read(&m_wY, sizeof m_wY);
  cListIo::LoadValueList(file, m_InheritFlags);
  ReadCondVector(m_Conds, file);
  // Older files number shot pictures one lower; the result is capped at the last picture. This
  // precedes Inherit(), so a number copied from the base is not shifted here as well.
  if (g_nReadVersion < kShotPictureShiftVersion && m_cGraphic == GRAPHIC_SHOT) {
    m_sChip = static_cast<int16_t>(std::min(m_sChip + 1, kLastShotPicture));
  }
  // Inherit() comes first so that Validate() also sees a chip 0 taken from the base.
  Inherit();
  Validate();
}

void cBlockData::Save(cDataFile* file) {
  Validate();
  cDataRecord::Save(file);
  file->Write(&m_wX, sizeof m_wX);
  file->Write(&m_wY, sizeof m_wY);
  cListIo::SaveValueList(file, m_InheritFlags);
  WriteCondVector(m_Conds, file);
}

void cBlockData::DumpLists(cRecordDumper& d) {
  d.Number("m_wX", m_wX);
  d.Number("m_wY", m_wY);
  d.ValueList("m_InheritFlags", m_InheritFlags);
  d.RecordList("m_Conds", m_Conds);
}

void cBlockData::Validate() {
  ValidateBaseRef(*this, g_CommonPalette.m_Blocks.size(), PaletteStage().m_BlockPalette.size());
  // A new block has chip 0 and hit 1; once saved, its hit is 0.
  if (m_sChip == 0) {
    m_cHit = BLOCKHIT_NONE;
    m_cKeep = 0;
  }
}

// Validate() does not call this. The outcome depends on the item palettes as they stand at the
// call: with 5 items, index 4 stays and index 5 clears the reference.
void cBlockData::ValidateItemRef() {
  size_t count = 0;
  if (m_cItemSource == PALETTE_COMMON) {
    count = g_CommonPalette.m_Items.size();
  } else if (m_cItemSource == PALETTE_STAGE) {
    count = PaletteStage().m_ItemPalette.size();
  } else {
    return;
  }
  if (m_sItemIndex < 0 || static_cast<size_t>(m_sItemIndex) >= count) {
    m_cItemSource = 0;
    m_sItemIndex = 0;
  }
}

void cBlockData::Inherit() {
  InheritGroups(*this, g_CommonPalette.m_Blocks, PaletteStage().m_BlockPalette, BlockInheritTable);
}

void ResizeBlockVector(cSafeVector<cBlockData>& list, int n) {
  const cBlockData fresh;
  // Uses assign, not resize, so entries already there are replaced too; a negative n empties the
  // list.
  list.assign(n > 0 ? static_cast<size_t>(n) : 0, fresh);
}
