/*
 * Describes the element records of the settings lists to the base class, which handles their plain
 * fields. Fields are registered in file order, with a version test where one came later. Only the
 * ranking setup owns a list, so it alone extends loading, saving and dumping, each time after the
 * base part.
 */
#include "data/project/system_subrecords.h"

#include "foundation/globals.h"
#include "foundation/record_dump.h"

// ---- cSystemGauge ----

void cSystemGauge::RegisterFields(int version) {
  AddInt(&m_bShown, 1, "m_bShown");
  AddInt(&m_bIcon, 1, "m_bIcon");
  AddInt(&m_nWidth, 1, "m_nWidth");
  if (version >= 204) AddInt(&m_bShowNumbers, 1, "m_bShowNumbers");
  if (version >= 587) {
    AddInt(&m_nLowLine, 1, "m_nLowLine");
    AddInt(&m_bLowPercent, 1, "m_bLowPercent");
  }
  AddString(&m_strLabel, 1, "m_strLabel");
}

void cSystemGauge::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // Gauges of older files always showed their numbers.
  if (g_nReadVersion < 204) m_bShowNumbers = 1;
}

// ---- cRankingSetting ----

cRankingSetting::cRankingSetting() {
  Clear();
  // The flags must exist before SetDefault fills them or Upgrade sets single ones.
  m_Genres.assign(5, 0);
}

void cRankingSetting::RegisterFields(int) { AddInt(&m_bUsed, 1, "m_bUsed"); }

void cRankingSetting::Load(cDataFile* file) {
  cDataRecord::Load(file);
  LoadValueList(file, m_Genres);
}

void cRankingSetting::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveValueList(file, m_Genres);
}

void cRankingSetting::DumpLists(cRecordDumper& d) { d.ValueList("m_Genres", m_Genres); }

// ---- cSystemIniKey ----

void cSystemIniKey::RegisterFields(int) {
  AddInt(&m_nKind, 1, "m_nKind");
  AddInt(&m_nValue, 1, "m_nValue");
  AddString(&m_strName, 1, "m_strName");
  AddString(&m_strValue, 1, "m_strValue");
}

// Leaves m_strValue as it was; SetString likewise leaves m_nValue.
void cSystemIniKey::SetInt(const char* name, int value) {
  m_strName = name ? name : "";
  m_nKind = kInt;
  m_nValue = value;
}

void cSystemIniKey::SetString(const char* name, const char* text) {
  m_strName = name ? name : "";
  m_nKind = kString;
  m_strValue = text ? text : "";
}

// ---- cCmd ----

cCmd::cCmd() {
  Clear();
  m_bShown = 1;
}

// Clear has to come first, or it would wipe the values set after it. A null caption becomes an
// empty one.
cCmd::cCmd(const char* caption, int shown) {
  Clear();
  m_bShown = shown;
  m_strCaption = caption ? caption : "";
}

void cCmd::RegisterFields(int) {
  AddInt(&m_bShown, 1, "m_bShown");
  AddString(&m_strCaption, 1, "m_strCaption");
}
