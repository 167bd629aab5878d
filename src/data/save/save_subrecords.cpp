/*
 * Registers the fields of the small save records, which the base record's load and save then work
 * through. The carried status puts its embedded character definition after those fields, so its
 * load and save must keep the same order. Stage results change layout with the file version.
 */
#include "data/save/save_subrecords.h"

#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

// ---- cSaveChara ----

void cSaveChara::RegisterFields(int) {
  AddInt(&m_nHP, 1, "m_nHP");
  AddInt(&m_nSP, 1, "m_nSP");
  AddInt(&m_nTimeLeft, 1, "m_nTimeLeft");
  AddInt(&m_nLives, 1, "m_nLives");
  AddInt(&m_nMusicRow, 1, "m_nMusicRow");
}

void cSaveChara::Load(cDataFile* file) {
  cDataRecord::Load(file);
  m_Chara.Load(file);
}

void cSaveChara::Save(cDataFile* file) {
  cDataRecord::Save(file);
  m_Chara.Save(file);
}

void cSaveChara::DumpLists(cRecordDumper& d) { d.Optional("m_Chara", &m_Chara); }

// ---- cStageResult ----

void cStageResult::RegisterFields(int version) {
  // Files before 759 lack these fields: version 758 gives one integer and one string, version 759
  // four integers and two strings.
  if (version >= 759) {
    AddInt(&m_bSuffix, 1, "m_bSuffix");
    AddInt(&m_nSuffixA, 1, "m_nSuffixA");
    AddInt(&m_nSuffixB, 1, "m_nSuffixB");
  }
  AddInt(&m_nValue, 1, "m_nValue");
  AddString(&m_strStageKey, 1, "m_strStageKey");
  if (version >= 759) AddString(&m_strPlayKey, 1, "m_strPlayKey");
}

void cStageResult::Load(cDataFile* file) {
  // Must run first, since the copy below needs the stage key it reads.
  cDataRecord::Load(file);
  // Results of older files are found by their stage key.
  if (g_nReadVersion < 759) m_strPlayKey = m_strStageKey;
}

// ---- cIntPair ----

void cIntPair::RegisterFields(int) {
  AddInt(&m_bCleared, 1, "m_bCleared");
  AddInt(&m_nBest, 1, "m_nBest");
}

// ---- cSaveSlotInfo ----

void cSaveSlotInfo::RegisterFields(int) { AddInt(&m_bPresent, 1, "m_bPresent"); }

void cSaveSlotInfo::SetFromSave(const cProgressData& save) {
  // Both flags change together, so a slot once marked damaged counts as usable again.
  m_bPresent = 1;
  m_bDamaged = 0;
  m_SaveTime = save.m_SaveTime;
}
