/*
 * An item is read as field block, position, inheritance flags, conditions and commands, after
 * which flagged property groups are copied over from its base item and the result is checked. The
 * base sits in the common palette or in that of PaletteStage(), so the palette has to be loaded
 * before the items that build on it. Saving runs the same check first and then writes in exactly
 * the order of reading. The two free functions at the end look up a palette entry and refill a
 * list.
 */
#include "data/records/item_data.h"

#include <algorithm>

#include "data/project/common_palette.h"
#include "data/flow/flow_refs.h"
#include "data/records/list_io.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

namespace {
using I = cItemData;
void CopyName(I& d, const I& b) { d.m_strName = b.m_strName; }
void CopyConds(I& d, const I& b) {
  // The combine rule and the latch travel with the conditions, since they decide how that list is
  // evaluated.
  AssignCondVector(d.m_Conds, b.m_Conds);
  d.m_cCondCombine = b.m_cCondCombine;
  d.m_cCondLatch = b.m_cCondLatch;
}
void CopyOffsetX(I& d, const I& b) { d.m_sOffsetX = b.m_sOffsetX; }
void CopyOffsetY(I& d, const I& b) { d.m_sOffsetY = b.m_sOffsetY; }
void CopyPicture(I& d, const I& b) {
  d.m_cGraphic = b.m_cGraphic;
  d.m_sPicture = b.m_sPicture;
  d.m_sPictureRow = b.m_sPictureRow;
}
void CopyZ(I& d, const I& b) { d.m_cZ = b.m_cZ; }
void CopyHidden(I& d, const I& b) { d.m_cHidden = b.m_cHidden; }
void CopyOverlay(I& d, const I& b) {
  d.m_cOverlay = b.m_cOverlay;
  d.m_sOverlayMark = b.m_sOverlayMark;
}
void CopyScale(I& d, const I& b) { d.m_cScale = b.m_cScale; }
void CopyTakeMode(I& d, const I& b) { d.m_cTakeMode = b.m_cTakeMode; }
void CopyPopup(I& d, const I& b) { d.m_cPopup = b.m_cPopup; }
void CopySound(I& d, const I& b) { d.m_sSound = b.m_sSound; }
void CopyCmds(I& d, const I& b) { AssignFlowCmdVector(d.m_Cmds, b.m_Cmds); }
}  // namespace

// The position in this table is the flag number: flag 4, for example, stands for CopyPicture and
// brings graphic source, picture and second picture together. Reordering entries would change the
// meaning of the flags in existing files.
const cInheritCopier<cItemData> ItemInheritTable[kItemGroupCount] = {
    CopyName,  CopyConds, CopyOffsetX,  CopyOffsetY, CopyPicture, CopyZ,    CopyHidden,
    CopyOverlay, CopyScale, CopyTakeMode, CopyPopup, CopySound,   CopyCmds,
};

cItemData::cItemData() { SetDefault(); }

void cItemData::RegisterFields(int) {
  AddByte(&m_cBaseSource, 1, "m_cBaseSource");
  AddShort(&m_sBaseIndex, 1, "m_sBaseIndex");
  AddByte(&m_cCondCombine, 1, "m_cCondCombine");
  AddByte(&m_cCondLatch, 1, "m_cCondLatch");
  AddShort(&m_sOffsetX, 1, "m_sOffsetX");
  AddShort(&m_sOffsetY, 1, "m_sOffsetY");
  AddShort(&m_sPicture, 1, "m_sPicture");
  AddByte(&m_cGraphic, 1, "m_cGraphic");
  AddShort(&m_sPictureRow, 1, "m_sPictureRow");
  AddByte(&m_cZ, 1, "m_cZ");
  AddByte(&m_cHidden, 1, "m_cHidden");
  AddByte(&m_cOverlay, 1, "m_cOverlay");
  AddShort(&m_sOverlayMark, 1, "m_sOverlayMark");
  AddByte(&m_cPopup, 1, "m_cPopup");
  AddByte(&m_cTakeMode, 1, "m_cTakeMode");
  AddByte(&m_cScale, 1, "m_cScale");
  AddShort(&m_sSound, 1, "m_sSound");
  AddString(&m_strName, 1, "m_strName");
}

void cItemData::SetDefault() {
  // The clear has to come first, or it would wipe the defaults set below.
  Clear();
  m_InheritFlags.assign(kItemGroupCount, 0);
  m_cGraphic = GRAPHIC_ITEM;
  m_sPicture = 0;
  m_cPopup = 1;
  m_cScale = 1;
  m_cZ = 6;
}

void cItemData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  file->Read(&m_wX, sizeof m_wX);
  file->Read(&m_wY, sizeof m_wY);
  cListIo::LoadValueList(file, m_InheritFlags);
  ReadCondVector(m_Conds, file);
  ReadFlowCmdVector(m_Cmds, file);
  // Shot pictures in older files are numbered one lower: a stored 4 becomes 5, and the result
  // stops at kLastShotPicture. This happens before Inherit, so that only the number read from this
  // file is shifted and not one copied from a base.
  if (g_nReadVersion < kShotPictureShiftVersion && m_cGraphic == GRAPHIC_SHOT) {
    m_sPicture = static_cast<int16_t>(std::min(m_sPicture + 1, kLastShotPicture));
  }
  // Inheriting precedes the check so that a scale or sound taken from the base is checked too.
  Inherit();
  Validate();
}

void cItemData::Save(cDataFile* file) {
  Validate();
  cDataRecord::Save(file);
  file->Write(&m_wX, sizeof m_wX);
  file->Write(&m_wY, sizeof m_wY);
  cListIo::SaveValueList(file, m_InheritFlags);
  WriteCondVector(m_Conds, file);
  WriteFlowCmdVector(m_Cmds, file);
}

void cItemData::DumpLists(cRecordDumper& d) {
  d.Number("m_wX", m_wX);
  d.Number("m_wY", m_wY);
  d.ValueList("m_InheritFlags", m_InheritFlags);
  d.RecordList("m_Conds", m_Conds);
  d.RecordList("m_Cmds", m_Cmds);
}

void cItemData::Validate() {
  ValidateBaseRef(*this, g_CommonPalette.m_Items.size(), PaletteStage().m_ItemPalette.size());
  if (m_cScale <= 0) m_cScale = 1;
  // While no reference tables are installed the sound number stays as it is, unchecked.
  if (cFlowRefs* refs = FlowRefs()) {
    if (!RowKept(*refs, REFTABLE_SOUND, m_sSound, 0, "m_sSound")) m_sSound = 0;
  }
  for (cFlowCmd& cmd : m_Cmds) cmd.Validate();
}

// Load and Save do not call this; whoever needs the palette references checked calls it
// separately.
void cItemData::ValidateCommands() {
  for (cFlowCmd& cmd : m_Cmds) cmd.ValidateRefs();
}

void cItemData::Inherit() {
  InheritGroups(*this, g_CommonPalette.m_Items, PaletteStage().m_ItemPalette, ItemInheritTable);
}

cItemData* FindItemData(int kind, int number) {
  cSafeVector<cItemData>* list = nullptr;
  if (kind == PALETTE_COMMON) list = &g_CommonPalette.m_Items;
  // This looks in the play stage, whereas Inherit and Validate use PaletteStage(), which can be a
  // stage still being read.
  if (kind == PALETTE_STAGE) list = &g_PlayStage.m_ItemPalette;
  if (!list || number < 0 || static_cast<size_t>(number) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(number)];
}

void ResizeItemVector(cSafeVector<cItemData>& list, int n) {
  const cItemData fresh;
  // All earlier entries are dropped, even when the list grows, and a negative n empties it.
  // Pointers from FindItemData into the list do not survive this.
  list.assign(n > 0 ? static_cast<size_t>(n) : 0, fresh);
}
