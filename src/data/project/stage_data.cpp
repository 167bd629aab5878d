/*
 * Reads, upgrades, checks and writes a whole stage: settings, palettes, placements, background
 * layers and variable names. Load takes them in file order, lets Upgrade fill in what the file's
 * version lacks, and ends in Normalize, which bounds the limits, derives the hit-step values and
 * validates the definitions. While either runs, a thread-local pointer makes PaletteStage answer
 * with the stage at hand instead of g_PlayStage. SaveInto writes the same order back and can take
 * the settings from another record. SetDefault, Load and ClearDefinitions replace the placement
 * lists and so call NewPlacements for a new serial.
 */
#include "data/project/stage_data.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

#include "data/flow/flow_refs.h"
#include "data/project/definition_list.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/record_dump.h"

cStageData g_PlayStage;
cStageData g_StageSettings;

namespace {
// A new stage holds five ranking-genre switches and one background layer.
constexpr int kRankGenreCount = 5;
// Files before 754 hold fewer variable names; the stage has one per stage variable.
constexpr int kVarNameCount = 1000;
// Files from 125 hold all four side switches of an activity area.
constexpr int kAreaSidesVersion = 125;
// A screen is 20 cells wide and 15 cells high; stage play adds 10 cells on every side.
constexpr int kScreenCellsX = 20;
constexpr int kScreenCellsY = 15;
constexpr int kGridMargin = 10;

// A placement list: u32 n, then per element an i32 (ignored) and a body.  A count the
// rest of the file cannot hold ends the reading and leaves the list as it was.  The
// list's memory follows the file: each element claims the bytes of a whole placement,
// and keeps only its members once read.
template <class T>
void LoadPlacements(cDataFile* file, cSafeVector<T>& list) {
  // The 4 is the ignored word before each body: a placed block claims at least 4 + 20 = 24 bytes,
  // so a count of 100 needs 2400 bytes left in the file.
  cListReader in(file, 4 + kDefinitionBytes<T>);
  if (!in.Ok()) return;
  list.clear();
  list.reserve(in.Count());
  while (in.Next()) {
    uint32_t ignored = 0;
    file->ReadU32(ignored);
    list.emplace_back();
    list.back().Load(file);
    list.back().ReleaseRegistration();
  }
}

template <class T>
void SavePlacements(cDataFile* file, cSafeVector<T>& list) {
  file->WriteU32(static_cast<uint32_t>(list.size()));
  for (T& element : list) {
    file->WriteU32(0);
    element.Save(file);
  }
}
}  // namespace

// Returns the index of the first placed block whose cell number falls outside the grid, or -1. The
// number is tested, not the column: a block past the right edge can land in the spare cells of its
// row, or in the next row, and pass.
int cStageData::FindBlockOutsideGrid() const {
  const int w = m_nWidth, h = m_nHeight;
  // Sizes outside 1 to 2^20 are not examined, so -1 says nothing about their blocks; the bound
  // also keeps the cell count well within 64 bits.
  if (w < 1 || h < 1 || w > (1 << 20) || h > (1 << 20)) return -1;
  // As stage play lays the grid out: rows of 2^shift cells, the index a 32-bit word.
  unsigned shift = 0;
  // Counts the bits of the last column number. A width of 100 gives 119, which takes 7 bits, so a
  // row has 128 cells; a height of 15 then makes 35 * 128 = 4480 cells.
  for (unsigned v = static_cast<unsigned>(w + 2 * kGridMargin - 1); v != 0; v >>= 1) ++shift;
  const uint64_t cells = static_cast<uint64_t>(h + 2 * kGridMargin) << shift;
  for (size_t i = 0; i < m_Blocks.size(); ++i) {
    const cBlockData& b = m_Blocks[i];
    // With that shift of 7, a block at x 5, y 3 gets (13 << 7) + 15 = 1679.
    const unsigned index = (static_cast<unsigned>(b.m_wY + kGridMargin) << shift) + static_cast<unsigned>(b.m_wX + kGridMargin);
    if (static_cast<int>(index) < 0 || index >= cells) return static_cast<int>(i);
  }
  return -1;
}

// ---- cStageSwitch ----

void cStageSwitch::RegisterFields(int v) {
  AddInt(&m_bLeft, 1, "m_bLeft");
  // Files before 125 hold only the left switch; the other three keep what SetDefaultAreas put
  // there in cStageData::Load.
  if (v >= kAreaSidesVersion) {
    AddInt(&m_bRight, 1, "m_bRight");
    AddInt(&m_bTop, 1, "m_bTop");
    AddInt(&m_bBottom, 1, "m_bBottom");
  }
  AddInt(&m_nMarginLeft, 1, "m_nMarginLeft");
  AddInt(&m_nMarginRight, 1, "m_nMarginRight");
  AddInt(&m_nMarginTop, 1, "m_nMarginTop");
  AddInt(&m_nMarginBottom, 1, "m_nMarginBottom");
}

void cStageSwitch::Set(int left, int right, int top, int bottom, int marginLeft, int marginRight, int marginTop,
                       int marginBottom) {
  m_bLeft = left;
  m_bRight = right;
  m_bTop = top;
  m_bBottom = bottom;
  m_nMarginLeft = marginLeft;
  m_nMarginRight = marginRight;
  m_nMarginTop = marginTop;
  m_nMarginBottom = marginBottom;
}

// ---- cBackData ----

cBackData::cBackData() { SetDefault(); }

void cBackData::RegisterFields(int v) {
  if (v >= 62) AddInt(&m_bShown, 1, "m_bShown");
  AddInt(&m_bFill, 1, "m_bFill");
  AddInt(&m_nFillColor, 1, "m_nFillColor");
  AddInt(&m_bFront, 1, "m_bFront");
  if (v >= 61) {
    AddDouble(&m_dFactorX, 1, "m_dFactorX");
    AddDouble(&m_dFactorY, 1, "m_dFactorY");
    AddInt(&m_bAutoX, 1, "m_bAutoX");
    AddInt(&m_bAutoY, 1, "m_bAutoY");
  }
  if (v >= 62) {
    AddDouble(&m_dPosX, 1, "m_dPosX");
    AddDouble(&m_dPosY, 1, "m_dPosY");
  } else {
    // Older layers hold two integers in place of the position; reading them into these members
    // keeps the later fields in step and leaves the position alone.
    AddInt(&m_nDiscarded1, 1, "m_nDiscarded1");
    AddInt(&m_nDiscarded2, 1, "m_nDiscarded2");
  }
  AddString(&m_strPicture, 1, "m_strPicture");
}

void cBackData::SetDefault() {
  Clear();
  m_bShown = 1;
  m_nFillColor = 16;
  m_dFactorX = 0.1;
  m_dFactorY = 0.1;
}

// ---- cNameData ----

void cNameData::RegisterFields(int) { AddString(&m_strName, 1, "m_strName"); }

// ---- cStageData ----

cStageData::cStageData() { SetDefault(); }

// The order of the calls is the order of the fields in a file, so a new field needs a version test
// at its place, and Upgrade has to give it a value for older files. A version 160 file, for
// example, has the flying sizes (155) but neither m_bMusicLoop (166) nor the block boxes (200).
void cStageData::RegisterFields(int v) {
  AddInt(&m_nWidth, 1, "m_nWidth");
  AddInt(&m_nUnused2, 1, "m_nUnused2");
  AddInt(&m_nUnused3, 1, "m_nUnused3");
  AddInt(&m_nHeight, 1, "m_nHeight");
  AddInt(&m_bLimitLeft, 1, "m_bLimitLeft");
  AddInt(&m_bLimitRight, 1, "m_bLimitRight");
  AddInt(&m_bLimitTop, 1, "m_bLimitTop");
  AddInt(&m_bLimitBottom, 1, "m_bLimitBottom");
  AddInt(&m_nLimitLeft, 1, "m_nLimitLeft");
  AddInt(&m_nLimitRight, 1, "m_nLimitRight");
  AddInt(&m_nLimitTop, 1, "m_nLimitTop");
  AddInt(&m_nLimitBottom, 1, "m_nLimitBottom");
  AddInt(&m_nFps, 1, "m_nFps");
  AddInt(&m_bTimeLimit, 1, "m_bTimeLimit");
  AddInt(&m_nTimeLimit, 1, "m_nTimeLimit");
  AddInt(&m_nTimeWarning, 1, "m_nTimeWarning");
  AddInt(&m_nScrollModeX, 1, "m_nScrollModeX");
  AddInt(&m_nScrollModeY, 1, "m_nScrollModeY");
  AddInt(&m_nAutoScrollX, 1, "m_nAutoScrollX");
  AddInt(&m_nAutoScrollY, 1, "m_nAutoScrollY");
  AddDouble(&m_dGravity, 1, "m_dGravity");
  AddInt(&m_nHitLevel, 1, "m_nHitLevel");
  AddInt(&m_nHitChecks, 1, "m_nHitChecks");
  AddInt(&m_nMusicRow, 1, "m_nMusicRow");
  if (v >= 166) AddInt(&m_bMusicLoop, 1, "m_bMusicLoop");
  if (v >= 199) AddInt(&m_bKeepMusic, 1, "m_bKeepMusic");
  AddInt(&m_bObjectLayers, 1, "m_bObjectLayers");
  AddInt(&m_bTakeOver, 1, "m_bTakeOver");
  AddInt(&m_bCarryStatus, 1, "m_bCarryStatus");
  if (v >= 183) AddInt(&m_bStatusDisplay, 1, "m_bStatusDisplay");
  if (v >= 184) AddInt(&m_bAutoResult, 1, "m_bAutoResult");
  AddInt(&m_bStageBanner, 1, "m_bStageBanner");
  if (v >= 225) AddInt(&m_bStartBanner, 1, "m_bStartBanner");
  AddInt(&m_bClearBanner, 1, "m_bClearBanner");
  AddInt(&m_bGameOverBanner, 1, "m_bGameOverBanner");
  if (v >= 200) {
    AddInt(&m_nHeroBlockW, 1, "m_nHeroBlockW");
    AddInt(&m_nHeroBlockH, 1, "m_nHeroBlockH");
    AddInt(&m_nHeroBlockFlyW, 1, "m_nHeroBlockFlyW");
    AddInt(&m_nHeroBlockFlyH, 1, "m_nHeroBlockFlyH");
  }
  AddInt(&m_nHeroCharaW, 1, "m_nHeroCharaW");
  AddInt(&m_nHeroCharaH, 1, "m_nHeroCharaH");
  if (v >= 155) {
    AddInt(&m_nHeroCharaFlyW, 1, "m_nHeroCharaFlyW");
    AddInt(&m_nHeroCharaFlyH, 1, "m_nHeroCharaFlyH");
  }
  AddInt(&m_nHeroShotW, 1, "m_nHeroShotW");
  AddInt(&m_nHeroShotH, 1, "m_nHeroShotH");
  AddInt(&m_nHeroPickW, 1, "m_nHeroPickW");
  AddInt(&m_nHeroPickH, 1, "m_nHeroPickH");
  if (v >= 200) {
    AddInt(&m_nHeroBlockAlign, 1, "m_nHeroBlockAlign");
    AddInt(&m_nHeroBlockFlyAlign, 1, "m_nHeroBlockFlyAlign");
  }
  if (v >= 155) {
    AddInt(&m_nHeroCharaAlign, 1, "m_nHeroCharaAlign");
    AddInt(&m_nHeroCharaFlyAlign, 1, "m_nHeroCharaFlyAlign");
  }
  if (v >= 200) AddInt(&m_nShowBlockBox, 1, "m_nShowBlockBox");
  AddInt(&m_nShowCharaBox, 1, "m_nShowCharaBox");
  AddInt(&m_nShowShotBox, 1, "m_nShowShotBox");
  AddInt(&m_nShowPickBox, 1, "m_nShowPickBox");
  if (v >= 200) AddInt(&m_nBlockBoxColor, 1, "m_nBlockBoxColor");
  AddInt(&m_nCharaBoxColor, 1, "m_nCharaBoxColor");
  AddInt(&m_nShotBoxColor, 1, "m_nShotBoxColor");
  AddInt(&m_nPickBoxColor, 1, "m_nPickBoxColor");
  if (v >= 200) {
    AddInt(&m_nOtherBlockW, 1, "m_nOtherBlockW");
    AddInt(&m_nOtherBlockH, 1, "m_nOtherBlockH");
    AddInt(&m_nOtherBlockFlyW, 1, "m_nOtherBlockFlyW");
    AddInt(&m_nOtherBlockFlyH, 1, "m_nOtherBlockFlyH");
  }
  AddInt(&m_nOtherCharaW, 1, "m_nOtherCharaW");
  AddInt(&m_nOtherCharaH, 1, "m_nOtherCharaH");
  if (v >= 155) {
    AddInt(&m_nOtherCharaFlyW, 1, "m_nOtherCharaFlyW");
    AddInt(&m_nOtherCharaFlyH, 1, "m_nOtherCharaFlyH");
  }
  AddInt(&m_nOtherShotW, 1, "m_nOtherShotW");
  AddInt(&m_nOtherShotH, 1, "m_nOtherShotH");
  if (v >= 200) {
    AddInt(&m_nOtherBlockAlign, 1, "m_nOtherBlockAlign");
    AddInt(&m_nOtherBlockFlyAlign, 1, "m_nOtherBlockFlyAlign");
  }
  if (v >= 155) {
    AddInt(&m_nOtherCharaAlign, 1, "m_nOtherCharaAlign");
    AddInt(&m_nOtherCharaFlyAlign, 1, "m_nOtherCharaFlyAlign");
  }
  AddInt(&m_nItemW, 1, "m_nItemW");
  AddInt(&m_nItemH, 1, "m_nItemH");
  AddInt(&m_nHeroShotBoxW, 1, "m_nHeroShotBoxW");
  AddInt(&m_nHeroShotBoxH, 1, "m_nHeroShotBoxH");
  AddInt(&m_nUnused78, 1, "m_nUnused78");
  AddInt(&m_nUnused79, 1, "m_nUnused79");
  AddInt(&m_nOtherShotBoxW, 1, "m_nOtherShotBoxW");
  AddInt(&m_nOtherShotBoxH, 1, "m_nOtherShotBoxH");
  AddInt(&m_nUnused82, 1, "m_nUnused82");
  AddInt(&m_nUnused83, 1, "m_nUnused83");
  AddInt(&m_nUnused84, 1, "m_nUnused84");
  AddInt(&m_nWidthDots, 1, "m_nWidthDots");
  AddInt(&m_nHeightDots, 1, "m_nHeightDots");
  // From here to m_nAirborneSteps the values follow from the hit level and gravity; what a file
  // holds for them is replaced when Normalize calls SetHitLevel.
  AddInt(&m_nSubSteps, 1, "m_nSubSteps");
  AddDouble(&m_dSubSteps, 1, "m_dSubSteps");
  AddDouble(&m_dSubStepsSq, 1, "m_dSubStepsSq");
  AddDouble(&m_dSpeedLimit, 1, "m_dSpeedLimit");
  AddDouble(&m_dGravityStep, 1, "m_dGravityStep");
  AddDouble(&m_dSpeedLimitStep, 1, "m_dSpeedLimitStep");
  AddInt(&m_nAirborneSteps, 1, "m_nAirborneSteps");
  AddInt(&m_bOnScreenHits, 1, "m_bOnScreenHits");
  AddInt(&m_nHeroImmunity, 1, "m_nHeroImmunity");
  AddInt(&m_nHeroNoDamage, 1, "m_nHeroNoDamage");
  AddInt(&m_nOtherImmunity, 1, "m_nOtherImmunity");
  AddInt(&m_nOtherNoDamage, 1, "m_nOtherNoDamage");
  AddString(&m_strName, 1, "m_strName");
}

void cStageData::SetDefaultAreas() {
  for (int i = 0; i < AREA_HERO_SHOTS; ++i) m_Areas[i].Set(0, 0, 0, 0, 0, 0, 0, 0);
  m_Areas[AREA_HERO_SHOTS].Set(1, 1, 1, 1, 0, 0, 0, 0);
  m_Areas[AREA_OTHER_SHOTS].Set(1, 1, 1, 1, 10, 10, 10, 10);
}

void cStageData::SetDefault() {
  Clear();
  m_Blocks.clear();
  m_Charas.clear();
  m_Items.clear();
  NewPlacements();
  m_BlockPalette.assign(1, cBlockData());
  m_CharaPalette.assign(1, cCharaData());
  m_ItemPalette.assign(1, cItemData());
  m_nTimeLimit = 200;
  m_bTimeLimit = 0;
  m_nTimeWarning = 20;
  m_dGravity = 0.4;
  m_nFps = 60;
  // Sets the level alone: the step counts and speed limits that follow from it wait for
  // SetHitLevel, which Normalize calls.
  m_nHitLevel = 10;
  m_nHitChecks = 0;
  m_bObjectLayers = 1;
  m_bOnScreenHits = 1;
  m_bStatusDisplay = 1;
  m_bAutoResult = 0;
  m_bStageBanner = 0;
  m_bStartBanner = 1;
  m_bClearBanner = 1;
  m_bGameOverBanner = 1;
  m_nHeroImmunity = 30;
  m_nHeroNoDamage = 0;
  m_nOtherImmunity = 30;
  m_nOtherNoDamage = 0;
  m_BackLayers.resize(1);
  m_BackLayers.front().m_bFill = 1;
  m_RankGenres.assign(kRankGenreCount, 1);
  SetDefaultAreas();
  SetDefaultParams();
  m_nUnused84 = 1;
}

void cStageData::SetDefaultParams() {
  m_nHeroBlockW = 16;
  m_nHeroBlockH = 24;
  m_nHeroBlockFlyW = 16;
  m_nHeroBlockFlyH = 16;
  m_nHeroCharaW = 16;
  m_nHeroCharaH = 24;
  m_nHeroCharaFlyW = 16;
  m_nHeroCharaFlyH = 16;
  m_nHeroShotW = 12;
  m_nHeroShotH = 8;
  m_nHeroPickW = 16;
  m_nHeroPickH = 16;
  m_nHeroBlockAlign = BOXALIGN_BOTTOM;
  m_nHeroBlockFlyAlign = BOXALIGN_CENTRE;
  m_nHeroCharaAlign = BOXALIGN_BOTTOM;
  m_nHeroCharaFlyAlign = BOXALIGN_CENTRE;
  m_nOtherBlockW = 16;
  m_nOtherBlockH = 24;
  m_nOtherBlockFlyW = 16;
  m_nOtherBlockFlyH = 16;
  m_nOtherCharaW = 12;
  m_nOtherCharaH = 24;
  m_nOtherCharaFlyW = 12;
  m_nOtherCharaFlyH = 16;
  m_nOtherShotW = 30;
  m_nOtherShotH = 30;
  m_nOtherBlockAlign = BOXALIGN_BOTTOM;
  m_nOtherBlockFlyAlign = BOXALIGN_CENTRE;
  m_nOtherCharaAlign = BOXALIGN_BOTTOM;
  m_nOtherCharaFlyAlign = BOXALIGN_CENTRE;
  m_nItemW = 28;
  m_nItemH = 28;
  m_nHeroShotBoxW = 16;
  m_nHeroShotBoxH = 16;
  m_nUnused78 = 16;
  m_nUnused79 = 16;
  m_nOtherShotBoxW = 16;
  m_nOtherShotBoxH = 16;
  m_nUnused82 = 16;
  m_nUnused83 = 16;
}

namespace {
// One pointer per thread, so reading a stage on one thread leaves the lookups of another alone.
thread_local cStageData* t_pPaletteStage = nullptr;

// Makes a record the palette stage while it is read or normalised.
class cPaletteStageScope {
 public:
  // Keeps the former stage so that scopes nest: Load opens one and calls Normalize, which opens
  // its own, and the pointer still names the stage after the inner one ends.
  explicit cPaletteStageScope(cStageData* stage) : m_pOld(t_pPaletteStage) { t_pPaletteStage = stage; }
  ~cPaletteStageScope() { t_pPaletteStage = m_pOld; }
  cPaletteStageScope(const cPaletteStageScope&) = delete;
  cPaletteStageScope& operator=(const cPaletteStageScope&) = delete;

 private:
  cStageData* m_pOld;
};
}  // namespace

cStageData& PaletteStage() { return t_pPaletteStage ? *t_pPaletteStage : g_PlayStage; }

void cStageData::Load(cDataFile* file) {
  const cPaletteStageScope scope(this);
  const int v = g_nReadVersion;
  cDataRecord::Load(file);
  LoadValueList(file, m_RankGenres);
  // Older files lack three side switches of each area: they start from the defaults
  // of a new stage, whatever stage the record held before.
  if (v < kAreaSidesVersion) SetDefaultAreas();
  for (cStageSwitch& area : m_Areas) area.Load(file);
  // Palettes come before the placements, and the scope above makes them reachable through
  // PaletteStage while the placements are read.
  LoadDefinitionList(file, m_BlockPalette);
  LoadDefinitionList(file, m_CharaPalette);
  LoadDefinitionList(file, m_ItemPalette);
  // Done only once the palettes are complete, as later entries may inherit from entry 0 as stored;
  // the placements below meet the reset one.
  ResetEntryZero(m_BlockPalette);
  ResetEntryZero(m_CharaPalette);
  ResetEntryZero(m_ItemPalette);
  LoadPlacements(file, m_Blocks);
  LoadPlacements(file, m_Charas);
  LoadPlacements(file, m_Items);
  NewPlacements();
  LoadBackLayers(file);
  LoadNameList(file);
  if (v >= kStageTrailerVersion) {
    uint32_t trailer = 0;
    file->ReadU32(trailer);
  }
  // Upgrade goes before Normalize, so the values it fills in are checked along with the rest.
  if (v < kDataVersion) Upgrade(v);
  Normalize();
}

// The play stage and the stage's settings copy each hold the layers and the names.
void cStageData::LoadBackLayers(cDataFile* file) { LoadRecordList(file, m_BackLayers, 2); }

void cStageData::LoadNameList(cDataFile* file) { LoadRecordList(file, m_VarNames, 2); }

// The tests are not exclusive: a file passes through each step newer than itself, so version 190
// takes those of 199, 200, 225 and 754 and keeps its own values for the others.
void cStageData::Upgrade(int v) {
  if (v < 155) {
    // Files before 155 hold no flying boxes, so these copy the ground sizes just loaded and the
    // box does not change in flight.
    m_nHeroCharaFlyW = m_nHeroCharaW;
    m_nHeroCharaFlyH = m_nHeroCharaH;
    m_nOtherCharaFlyW = m_nOtherCharaW;
    m_nOtherCharaFlyH = m_nOtherCharaH;
    m_nHeroCharaAlign = 0;
    m_nHeroCharaFlyAlign = 0;
    m_nOtherCharaAlign = 0;
    m_nOtherCharaFlyAlign = 0;
  }
  if (v < 166) m_bMusicLoop = 1;
  if (v < 181) {
    // The list is brought to five first so that switches 3 and 4 exist; both are then turned off
    // even when the file held them.
    m_RankGenres.resize(kRankGenreCount, 0);
    m_RankGenres.At(3) = 0;
    m_RankGenres.At(4) = 0;
  }
  if (v < 183) m_bStatusDisplay = 1;
  if (v < 184) m_bAutoResult = 0;
  if (v < 199) m_bKeepMusic = 0;
  // These are not the values of a new stage: other characters get a block box 30 high on the
  // ground and in flight, where SetDefaultParams has 24 and 16. The two sets are kept apart.
  if (v < 200) {
    m_nHeroBlockW = 16;
    m_nHeroBlockH = 24;
    m_nHeroBlockFlyW = 16;
    m_nHeroBlockFlyH = 16;
    m_nHeroBlockAlign = 1;
    m_nHeroBlockFlyAlign = 0;
    m_nShowBlockBox = 0;
    m_nBlockBoxColor = 5;
    m_nOtherBlockW = 16;
    m_nOtherBlockH = 30;
    m_nOtherBlockFlyW = 16;
    m_nOtherBlockFlyH = 30;
    m_nOtherBlockAlign = 1;
    m_nOtherBlockFlyAlign = 1;
  }
  if (v < 225) m_bStartBanner = 0;
  if (v < 754) m_VarNames.resize(kVarNameCount);
}

void cStageData::WriteDefinitions(cDataFile* file) {
  SaveRecordList(file, m_BlockPalette);
  SaveRecordList(file, m_CharaPalette);
  SaveRecordList(file, m_ItemPalette);
  SavePlacements(file, m_Blocks);
  SavePlacements(file, m_Charas);
  SavePlacements(file, m_Items);
}

void cStageData::Save(cDataFile* file) {
  SaveInto(file, *this);
}

// Writes one file from two records: palettes and placements of this one, everything else from
// settings. Only this record is normalised, so settings has to be in order already.
void cStageData::SaveInto(cDataFile* file, const cStageData& settings) {
  Normalize();
  // Writing registers the settings record's members; it changes none of its data.
  cStageData& s = const_cast<cStageData&>(settings);
  // The qualified call writes the record's own fields and strings alone; the virtual Save would
  // come back into SaveInto without end.
  s.cDataRecord::Save(file);
  SaveValueList(file, s.m_RankGenres);
  for (cStageSwitch& area : s.m_Areas) area.Save(file);
  WriteDefinitions(file);
  SaveRecordList(file, s.m_BackLayers);
  SaveRecordList(file, s.m_VarNames);
  file->WriteU32(kStageTrailer);
}

void cStageData::DumpLists(cRecordDumper& d) {
  d.ValueList("m_RankGenres", m_RankGenres);
  d.RecordList("m_Areas", m_Areas);
  d.RecordList("m_BlockPalette", m_BlockPalette);
  d.RecordList("m_CharaPalette", m_CharaPalette);
  d.RecordList("m_ItemPalette", m_ItemPalette);
  d.RecordList("m_Blocks", m_Blocks);
  d.RecordList("m_Charas", m_Charas);
  d.RecordList("m_Items", m_Items);
  d.RecordList("m_BackLayers", m_BackLayers);
  d.RecordList("m_VarNames", m_VarNames);
}

int cStageData::Normalize() {
  const cPaletteStageScope scope(this);
  // Limits are only brought down (a negative one stays); a damaged size at the end of
  // the int range brings them down to the end.
  const auto below = [](int limit, int size, int less) {
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(limit, int64_t{size} - less)));
  };
  // A width of 100 caps the left limit at 80 and the right one at 99. A stage narrower than a
  // screen gives a negative cap: width 12 makes the left one -8.
  m_nLimitLeft = below(m_nLimitLeft, m_nWidth, kScreenCellsX);
  m_nLimitRight = below(m_nLimitRight, m_nWidth, 1);
  m_nLimitTop = below(m_nLimitTop, m_nHeight, kScreenCellsY);
  m_nLimitBottom = below(m_nLimitBottom, m_nHeight, 1);
  SetHitLevel(m_nHitLevel);
  m_nTimeLimit = ClampTimeLimit(m_nTimeLimit);
  // Without a FlowRefs object the music row stays as read; with one, a row that RowKept refuses
  // becomes 0.
  if (cFlowRefs* refs = FlowRefs()) {
    if (!RowKept(*refs, REFTABLE_BGM, m_nMusicRow, 0, "m_nMusicRow")) m_nMusicRow = 0;
  }
  EnsureTwoEntries(m_BlockPalette);
  EnsureTwoEntries(m_CharaPalette);
  EnsureTwoEntries(m_ItemPalette);
  auto blocks = [](cSafeVector<cBlockData>& list) {
    for (cBlockData& b : list) {
      b.Validate();
      b.ValidateItemRef();
    }
  };
  auto charas = [](cSafeVector<cCharaData>& list) {
    for (cCharaData& c : list) {
      c.Validate();
      c.ValidateFlows();
    }
  };
  auto items = [](cSafeVector<cItemData>& list) {
    for (cItemData& i : list) {
      i.Validate();
      i.ValidateCommands();
    }
  };
  blocks(m_BlockPalette);
  charas(m_CharaPalette);
  items(m_ItemPalette);
  blocks(m_Blocks);
  charas(m_Charas);
  items(m_Items);
  return 1;
}

// Turns the level into a number of sub-steps and the values that depend on it. Up to level 10 the
// sub-steps equal the level and the speed limit is 6 for each; above 10 they are level - 10 and
// the limit is 60 in all. Level 10 gives 10 sub-steps of at most 6, level 13 would give 3 of at
// most 20.
void cStageData::SetHitLevel(int level) {
  const int held = std::clamp(level, kMinHitLevel, kMaxHitLevel);
  if (held != level) WriteLog("当たり判定レベル %d は範囲外なので %d にします", level, held);
  m_nHitLevel = held;
  const bool fast = held > 10;
  m_nSubSteps = fast ? held - 10 : held;
  m_dSubSteps = m_nSubSteps;
  m_nSubSteps6 = 6 * m_nSubSteps;
  m_dSubStepsSq = m_dSubSteps * m_dSubSteps;
  m_dSpeedLimit = fast ? 60.0 : 6.0 * m_nSubSteps;
  m_nAirborneSteps = 8 * m_nSubSteps;
  m_dSpeedLimitStep = m_dSpeedLimit / m_dSubSteps;
  // Divided by the square, because both the speed per sub-step and the time in which it grows
  // shrink with the number of sub-steps: 0.4 over 10 sub-steps gives 0.004. A later change of
  // m_dGravity needs SetHitLevel again.
  m_dGravityStep = m_dGravity / m_dSubStepsSq;
}

int cStageData::FindHero() const {
  for (size_t i = 0; i < m_Charas.size(); ++i) {
    const cCharaData& c = m_Charas[i];
    // A character with picture 0 is passed over even on the player's side; of several heroes the
    // first placed counts.
    if (c.m_sPicture != 0 && c.m_cSide == OBJKIND_PLAYER) return static_cast<int>(i);
  }
  return -1;
}

// Palettes and placements stay as they are, and with them the serial.
void cStageData::CopySettings(const cStageData& src) {
  if (&src == this) return;
  CopyFields(src);
  m_BackLayers.assign(src.m_BackLayers.begin(), src.m_BackLayers.end());
  m_VarNames.assign(src.m_VarNames.begin(), src.m_VarNames.end());
  for (int i = 0; i < kStageAreaCount; ++i) m_Areas[i] = src.m_Areas[i];
  m_RankGenres = src.m_RankGenres;
}

// Leaves the palettes without even an entry 0; Normalize puts two entries back in each.
void cStageData::ClearDefinitions() {
  m_BlockPalette.clear();
  m_CharaPalette.clear();
  m_ItemPalette.clear();
  m_Blocks.clear();
  m_Charas.clear();
  m_Items.clear();
  NewPlacements();
}

void cStageData::NewPlacements() {
  // Shared by all stages and atomic, so that no two calls get the same number, even from different
  // threads. The first serial is 1.
  static std::atomic<uint64_t> next{0};
  m_nPlacementsSerial = ++next;
}

// A negative width counts as 0, so the grid is never narrower than 20 cells. This is the width
// without rounding (100 gives 120), not the row of 128 that FindBlockOutsideGrid steps by.
int cStageData::GridWidth() const { return std::max(m_nWidth, 0) + 2 * kGridMargin; }

int cStageData::GridHeight() const { return std::max(m_nHeight, 0) + 2 * kGridMargin; }
