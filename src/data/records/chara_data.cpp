/*
 * Keeps character definitions, which can inherit groups of properties from a base character in the
 * common or the stage palette. Load() reads the record, brings older data up to the current layout
 * with Upgrade(), copies the flagged groups with Inherit() and corrects the result with
 * Validate(); this order matters, since each step works on what the one before leaves. Save()
 * validates and writes the same order of parts. The copy functions, CharaInheritTable and the
 * group numbers in Upgrade() must agree with one another. References to palettes and database
 * tables are checked against shared state outside the record.
 */
#include "data/records/chara_data.h"

#include <algorithm>

#include "data/project/common_palette.h"
#include "data/flow/flow_refs.h"
#include "data/records/list_io.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

namespace {
using C = cCharaData;
void CopyName(C& d, const C& b) { d.m_strName = b.m_strName; }
void CopySide(C& d, const C& b) {
  d.m_cSide = b.m_cSide;
  d.m_cPlayer = b.m_cPlayer;
}
void CopyGroup(C& d, const C& b) { d.m_cGroup = b.m_cGroup; }
void CopyId(C& d, const C& b) { d.m_cId = b.m_cId; }
// The combine mode and the latch describe how the condition list is judged, so they travel with
// it.
void CopyConds(C& d, const C& b) {
  AssignCondVector(d.m_Conds, b.m_Conds);
  d.m_cCondCombine = b.m_cCondCombine;
  d.m_cCondLatch = b.m_cCondLatch;
}
void CopyFacing(C& d, const C& b) { d.m_cFacing = b.m_cFacing; }
void CopyCopies(C& d, const C& b) { d.m_cCopies = b.m_cCopies; }
// All three values feed GetOffsetX(); copying only some would mix two placements.
void CopyOffsetX(C& d, const C& b) {
  d.m_sOffsetX = b.m_sOffsetX;
  d.m_sOffsetXStep = b.m_sOffsetXStep;
  d.m_cMirrorX = b.m_cMirrorX;
}
void CopyOffsetY(C& d, const C& b) {
  d.m_sOffsetY = b.m_sOffsetY;
  d.m_sOffsetYStep = b.m_sOffsetYStep;
  d.m_cMirrorY = b.m_cMirrorY;
}
void CopyPicture(C& d, const C& b) {
  d.m_cGraphic = b.m_cGraphic;
  d.m_sPicture = b.m_sPicture;
  d.m_sPictureRow = b.m_sPictureRow;
}
void CopyAnimeSet(C& d, const C& b) { d.m_sAnimeSet = b.m_sAnimeSet; }
void CopyZ(C& d, const C& b) { d.m_cZ = b.m_cZ; }
void CopyTransparent(C& d, const C& b) { d.m_cTransparent = b.m_cTransparent; }
void CopyStartEffect(C& d, const C& b) {
  d.m_sStartEffect = b.m_sStartEffect;
  d.m_cStartEffectMode = b.m_cStartEffectMode;
  d.m_cStartEffectRepeat = b.m_cStartEffectRepeat;
}
void CopyDeathEffect(C& d, const C& b) {
  d.m_sDeathEffect = b.m_sDeathEffect;
  d.m_cDeathEffectMode = b.m_cDeathEffectMode;
}
void CopyMark(C& d, const C& b) {
  d.m_cMarkOn = b.m_cMarkOn;
  d.m_sMark = b.m_sMark;
}
void CopyFacingSwitch(C& d, const C& b) { d.m_cFacingSwitch = b.m_cFacingSwitch; }
void CopyFlying(C& d, const C& b) { d.m_cFlying = b.m_cFlying; }
void CopyInvincible(C& d, const C& b) {
  d.m_cInvincible = b.m_cInvincible;
  d.m_cInvincibleColors = b.m_cInvincibleColors;
}
void CopyBlockChara(C& d, const C& b) { d.m_cBlockChara = b.m_cBlockChara; }
void CopyScale(C& d, const C& b) { d.m_cScale = b.m_cScale; }
void CopyScrollSync(C& d, const C& b) { d.m_cScrollSync = b.m_cScrollSync; }
void CopySight(C& d, const C& b) {
  d.m_cSightShape = b.m_cSightShape;
  d.m_cSight = b.m_cSight;
}
void CopyMaxHP(C& d, const C& b) { d.m_nMaxHP = b.m_nMaxHP; }
void CopyMaxSP(C& d, const C& b) { d.m_nMaxSP = b.m_nMaxSP; }
void CopyBodyBox(C& d, const C& b) { d.m_cBodyBox = b.m_cBodyBox; }
void CopyPower(C& d, const C& b) { d.m_nPower = b.m_nPower; }
void CopyImpact(C& d, const C& b) { d.m_cImpact = b.m_cImpact; }
void CopyHitEffect(C& d, const C& b) { d.m_sHitEffect = b.m_sHitEffect; }
void CopyDefence(C& d, const C& b) { d.m_nDefence = b.m_nDefence; }
void CopyImpactResist(C& d, const C& b) { d.m_cImpactResist = b.m_cImpactResist; }
void CopyStop(C& d, const C& b) { d.m_sStop = b.m_sStop; }
void CopyAppear(C& d, const C& b) {
  d.m_cAppearRange = b.m_cAppearRange;
  d.m_cActivation = b.m_cActivation;
}
void CopyLink(C& d, const C& b) {
  d.m_sLinkSwitch = b.m_sLinkSwitch;
  d.m_cLink = b.m_cLink;
}
void CopyScore(C& d, const C& b) { d.m_nScore = b.m_nScore; }
void CopyReserved(C& d, const C& b) { d.m_cReserved = b.m_cReserved; }
void CopyFlows(C& d, const C& b) {
  // The list is sized first so that every d.m_Flows[i] exists. The character's own flows are
  // replaced, not added to.
  ResizeFlowVector(d.m_Flows, static_cast<int>(b.m_Flows.size()));
  for (size_t i = 0; i < b.m_Flows.size(); ++i) d.m_Flows[i] = b.m_Flows[i];
}

// A row number that the database table holds; without an outside source every number
// passes.
bool RowKnown(int64_t row, eRefTable table, int64_t now, const char* member) {
  // The argument now is the number the caller stores when the row is missing: 1 for a bitmap, 0
  // for the other tables.
  cFlowRefs* refs = FlowRefs();
  return !refs || RowKept(*refs, table, row, now, member);
}

// Tells the checking tools of a base that names a palette entry that is gone (the
// loader then drops the base).
void ReportGoneBase(const cCharaData& c) {
  // Any other source means there is no base, so there is nothing to report.
  if (c.m_cBaseSource != PALETTE_COMMON && c.m_cBaseSource != PALETTE_STAGE) return;
  const size_t count = c.m_cBaseSource == PALETTE_COMMON ? g_CommonPalette.m_Charas.size()
                                                         : g_PlayStage.m_CharaPalette.size();
  // Indices count from 0: with 5 entries, index 4 is present and index 5 is gone.
  if (c.m_sBaseIndex < 0 || static_cast<size_t>(c.m_sBaseIndex) >= count)
    ReportBaseCorrection(c.m_cBaseSource, c.m_sBaseIndex, static_cast<int>(count));
}

bool EmptyFlow(const cFlow& f) {
  // A single value other than 0, or one condition, key condition or command, is enough to keep a
  // flow.
  return f.m_cGroup == 0 && f.m_cId == 0 && f.m_cTrigger == 0 && f.m_Conds.empty() && f.m_KeyConds.empty() &&
         f.m_Cmds.empty();
}
}  // namespace

// The position here is the flag number in m_InheritFlags, from 0 for the name to 36 for the flows.
// A group put in the middle moves all later flags, so older files then need an InsertFlag() step
// in Upgrade().
const cInheritCopier<cCharaData> CharaInheritTable[kCharaGroupCount] = {
    CopyName,        CopySide,       CopyGroup,       CopyId,         CopyConds,     CopyFacing,
    CopyCopies,      CopyOffsetX,    CopyOffsetY,     CopyPicture,    CopyAnimeSet,  CopyZ,
    CopyTransparent, CopyStartEffect, CopyDeathEffect, CopyMark,      CopyFacingSwitch, CopyFlying,
    CopyInvincible,  CopyBlockChara, CopyScale,       CopyScrollSync, CopySight,     CopyMaxHP,
    CopyMaxSP,       CopyBodyBox,    CopyPower,       CopyImpact,     CopyHitEffect, CopyDefence,
    CopyImpactResist, CopyStop,      CopyAppear,      CopyLink,       CopyScore,     CopyReserved,
    CopyFlows,
};

cCharaData::cCharaData() { SetDefault(); }

// Fields behind a version test are absent from older files; Upgrade() holds a step with the same
// version number that supplies their values. A new field needs both.
void cCharaData::RegisterFields(int v) {
  AddByte(&m_cBaseSource, 1, "m_cBaseSource");
  AddShort(&m_sBaseIndex, 1, "m_sBaseIndex");
  AddByte(&m_cCondCombine, 1, "m_cCondCombine");
  AddByte(&m_cCondLatch, 1, "m_cCondLatch");
  AddByte(&m_cFacing, 1, "m_cFacing");
  AddByte(&m_cCopies, 1, "m_cCopies");
  AddShort(&m_sOffsetX, 1, "m_sOffsetX");
  AddShort(&m_sOffsetXStep, 1, "m_sOffsetXStep");
  AddShort(&m_sOffsetY, 1, "m_sOffsetY");
  AddShort(&m_sOffsetYStep, 1, "m_sOffsetYStep");
  AddByte(&m_cMirrorX, 1, "m_cMirrorX");
  AddByte(&m_cMirrorY, 1, "m_cMirrorY");
  AddShort(&m_sPicture, 1, "m_sPicture");
  AddByte(&m_cGraphic, 1, "m_cGraphic");
  AddShort(&m_sPictureRow, 1, "m_sPictureRow");
  AddShort(&m_sAnimeSet, 1, "m_sAnimeSet");
  AddByte(&m_cZ, 1, "m_cZ");
  AddByte(&m_cTransparent, 1, "m_cTransparent");
  AddShort(&m_sStartEffect, 1, "m_sStartEffect");
  if (v >= 196) AddByte(&m_cStartEffectMode, 1, "m_cStartEffectMode");
  AddByte(&m_cStartEffectRepeat, 1, "m_cStartEffectRepeat");
  AddShort(&m_sDeathEffect, 1, "m_sDeathEffect");
  if (v >= 196) AddByte(&m_cDeathEffectMode, 1, "m_cDeathEffectMode");
  AddByte(&m_cMarkOn, 1, "m_cMarkOn");
  AddShort(&m_sMark, 1, "m_sMark");
  AddByte(&m_cSide, 1, "m_cSide");
  AddByte(&m_cPlayer, 1, "m_cPlayer");
  AddByte(&m_cGroup, 1, "m_cGroup");
  AddByte(&m_cId, 1, "m_cId");
  AddByte(&m_cFlying, 1, "m_cFlying");
  AddByte(&m_cFacingSwitch, 1, "m_cFacingSwitch");
  AddByte(&m_cInvincible, 1, "m_cInvincible");
  if (v >= 285) AddByte(&m_cInvincibleColors, 1, "m_cInvincibleColors");
  AddByte(&m_cBlockChara, 1, "m_cBlockChara");
  AddByte(&m_cScale, 1, "m_cScale");
  if (v >= 210) AddByte(&m_cScrollSync, 1, "m_cScrollSync");
  AddByte(&m_cSightShape, 1, "m_cSightShape");
  AddByte(&m_cSight, 1, "m_cSight");
  AddInt(&m_nMaxHP, 1, "m_nMaxHP");
  AddInt(&m_nMaxSP, 1, "m_nMaxSP");
  AddShort(&m_sStop, 1, "m_sStop");
  if (v >= 201) AddByte(&m_cBodyBox, 1, "m_cBodyBox");
  AddInt(&m_nPower, 1, "m_nPower");
  AddByte(&m_cImpact, 1, "m_cImpact");
  AddShort(&m_sHitEffect, 1, "m_sHitEffect");
  if (v >= 168) AddInt(&m_nDefence, 1, "m_nDefence");
  AddByte(&m_cImpactResist, 1, "m_cImpactResist");
  AddInt(&m_nScore, 1, "m_nScore");
  AddByte(&m_cReserved, 1, "m_cReserved");
  AddByte(&m_cLink, 1, "m_cLink");
  AddShort(&m_sLinkSwitch, 1, "m_sLinkSwitch");
  AddByte(&m_cAppearRange, 1, "m_cAppearRange");
  AddByte(&m_cActivation, 1, "m_cActivation");
  AddString(&m_strName, 1, "m_strName");
}

void cCharaData::SetDefault() {
  Clear();
  // This is not a registered field, so it is reset by name.
  m_nCarriedItem = 0;
  m_InheritFlags.assign(kCharaGroupCount, 0);
  m_nMaxHP = 10;
  m_sStop = 10;
  m_cSide = OBJKIND_COMPUTER;
  m_cGroup = 1;
  m_cZ = 3;
  m_cStartEffectRepeat = 1;
  m_nDefence = 0;
  m_cGraphic = GRAPHIC_CHARA;
  m_sPicture = 0;
  m_cScale = 1;
  m_cFacingSwitch = 1;
  m_cReserved = 1;
}

void cCharaData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  file->Read(&m_wX, sizeof m_wX);
  file->Read(&m_wY, sizeof m_wY);
  file->Read(&m_nCarriedItem, sizeof m_nCarriedItem);
  cListIo::LoadValueList(file, m_InheritFlags);
  ReadCondVector(m_Conds, file);
  ReadFlowVector(m_Flows, file);
  // Runs before Inherit(), so it sees only the character's own flows, not those copied from a
  // base.
  if (EraseTestFlowsOnLoad()) EraseTestPlayFlows(m_Flows);
  // Must precede Inherit(): until the missing flags are inserted, the stored flags do not line up
  // with CharaInheritTable.
  if (g_nReadVersion < kDataVersion) Upgrade(g_nReadVersion);
  Inherit();
  Validate();
}

void cCharaData::InsertFlag(int group) {
  // Pads a shorter list with 0 at the end. With 37 groups, a list of 34 flags gains three zeros,
  // and the three inserts of Upgrade() push just those off again.
  m_InheritFlags.resize(kCharaGroupCount, 0);
  // Moves from the end down so that no flag is overwritten before it has been copied.
  for (int i = kCharaGroupCount - 2; i >= group; --i) m_InheritFlags[static_cast<size_t>(i) + 1] = m_InheritFlags[i];
  // The new group is marked as inherited, so a character with a base takes the base's value
  // instead of the one Upgrade() fills in.
  m_InheritFlags[static_cast<size_t>(group)] = 1;
}

void cCharaData::Upgrade(int v) {
  // Each step tests its own version; the flags of the groups that later versions
  // added are inserted from the highest group down.
  if (v < 168) {
    m_nDefence = 0;
    // The numbers are positions at the time of each insert, not final ones. Defence goes in at 27,
    // moves to 28 when the body box is inserted at 24, and to 29 when scroll sync is inserted at
    // 21, which also moves the body box to 25. These match CharaInheritTable, so the steps must
    // keep their order.
    InsertFlag(27);
  }
  // No flag is inserted, because the modes belong to the start and death effect groups, which
  // already have one.
  if (v < 196) {
    m_cStartEffectMode = 0;
    m_cDeathEffectMode = 0;
  }
  if (v < 201) {
    m_cBodyBox = 0;
    InsertFlag(24);
  }
  // Values from 2 up move by one: 2 becomes 3, while 0 and 1 stay. Data older than 201 was just
  // given 0 and is unaffected.
  if (v < 206 && m_cBodyBox >= 2) ++m_cBodyBox;
  if (v < 210) {
    m_cScrollSync = 0;
    InsertFlag(21);
  }
  // Shifts the character's own shot picture number by one, capped at the last picture, before
  // Inherit() can replace it with the base's.
  if (v < kShotPictureShiftVersion && m_cGraphic == GRAPHIC_SHOT) {
    m_sPicture = static_cast<int16_t>(std::min(m_sPicture + 1, kLastShotPicture));
  }
  // Part of the invincibility group, so this too needs no flag of its own.
  if (v < 285) m_cInvincibleColors = 1;
}

void cCharaData::Save(cDataFile* file) {
  // Corrects the object itself, not a copy: after saving, empty flows are gone from memory as
  // well.
  Validate();
  cDataRecord::Save(file);
  file->Write(&m_wX, sizeof m_wX);
  file->Write(&m_wY, sizeof m_wY);
  file->Write(&m_nCarriedItem, sizeof m_nCarriedItem);
  cListIo::SaveValueList(file, m_InheritFlags);
  WriteCondVector(m_Conds, file);
  WriteFlowVector(m_Flows, file);
}

void cCharaData::DumpLists(cRecordDumper& d) {
  d.Number("m_wX", m_wX);
  d.Number("m_wY", m_wY);
  d.Number("m_nCarriedItem", m_nCarriedItem);
  d.ValueList("m_InheritFlags", m_InheritFlags);
  d.RecordList("m_Conds", m_Conds);
  d.RecordList("m_Flows", m_Flows);
}

void cCharaData::Validate() {
  // Comes before ValidateBaseRef(), which may change the reference, so that the report shows the
  // original source and index.
  ReportGoneBase(*this);
  ValidateBaseRef(*this, g_CommonPalette.m_Charas.size(), PaletteStage().m_CharaPalette.size());
  // A dedicated bitmap that the bitmap table lacks falls back to bitmap 1.
  if (m_cGraphic == GRAPHIC_BITMAP && !RowKnown(m_sPicture, REFTABLE_BMPCHARAEXC, 1, "m_sPicture")) m_sPicture = 1;
  if (m_cScale <= 0) m_cScale = 1;
  // For this and the three effect numbers below, a row that is not known becomes 0.
  if (!RowKnown(m_sAnimeSet, REFTABLE_ANIMESET, 0, "m_sAnimeSet")) m_sAnimeSet = 0;
  if (!RowKnown(m_sStartEffect, REFTABLE_CHARAEFFECT, 0, "m_sStartEffect")) m_sStartEffect = 0;
  if (!RowKnown(m_sDeathEffect, REFTABLE_CHARAEFFECT, 0, "m_sDeathEffect")) m_sDeathEffect = 0;
  if (!RowKnown(m_sHitEffect, REFTABLE_EFFECT, 0, "m_sHitEffect")) m_sHitEffect = 0;
  // Because Load() inherits before it validates, this also clears values that a player character
  // took from its base.
  if (m_cSide == OBJKIND_PLAYER) {
    m_cBlockChara = 0;
    m_cCopies = 0;
  }
  // Each flow is corrected first, so EmptyFlow() judges it in its final state.
  for (cFlow& flow : m_Flows) flow.Validate();
  m_Flows.erase(std::remove_if(m_Flows.begin(), m_Flows.end(), EmptyFlow), m_Flows.end());
}

// Neither Load() nor Save() runs this check of command references; the caller chooses when to do
// it.
void cCharaData::ValidateFlows() {
  for (cFlow& flow : m_Flows) flow.ValidateCmdRefs();
}

void cCharaData::Inherit() {
  // A missing base at index 0 is not reported here; in Load() the call of Validate() that follows
  // reports it.
  if (m_sBaseIndex != 0) ReportGoneBase(*this);
  InheritGroups(*this, g_CommonPalette.m_Charas, PaletteStage().m_CharaPalette, CharaInheritTable);
}

double cCharaData::GetOffsetX(int n, int facing) const {
  // Copy n stands n steps from the base offset: offset 10 and step 5 give 20 for n = 2. The
  // product is formed as a double, so it cannot overflow an int.
  double d = static_cast<double>(n) * m_sOffsetXStep + m_sOffsetX;
  // Mirroring negates the whole sum, offset and steps alike, so that 20 becomes -20.
  if (facing == 1 && m_cMirrorX) d = -d;
  return d;
}

double cCharaData::GetOffsetY(int n, int facing) const {
  double d = static_cast<double>(n) * m_sOffsetYStep + m_sOffsetY;
  // The vertical offset is turned by the same facing value 1, but under its own mirror setting.
  if (facing == 1 && m_cMirrorY) d = -d;
  return d;
}

void ResizeCharaVector(cSafeVector<cCharaData>& list, int n) {
  const cCharaData fresh;
  // All entries become new characters, existing ones included; zero or a negative n leaves the
  // list empty.
  list.assign(n > 0 ? static_cast<size_t>(n) : 0, fresh);
}
