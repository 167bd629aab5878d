/*
 * Reads, writes and resets effect rows, each stored as its registered fields followed by its list
 * of frames; Load() and Save() must keep the same order.
 */
#include "data/tables/effect_table.h"

#include "data/records/record_lists.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

cEffectFrame::cEffectFrame() {
  Clear();
  // Set after Clear(), so a new frame lasts a tenth of a second.
  m_nDuration = 1;
}

void cEffectFrame::RegisterFields(int) {
  AddInt(&m_nPicture, 1, "m_nPicture");
  AddInt(&m_nDuration, 1, "m_nDuration");
}

void ReadEffectFrameVector(cEffectFrameList& list, cDataFile* file) {
  ReadRecordVector(file, list, cEffectFrame());
}

cEffectData::cEffectData() { SetDefault(); }

void cEffectData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  if (version >= 151) AddInt(&m_nExtra, 1, "m_nExtra");
  AddString(&m_strFile, 1, "m_strFile");
  AddInt(&m_nWidth, 1, "m_nWidth");
  AddInt(&m_nHeight, 1, "m_nHeight");
  AddInt(&m_bEnlarge, 1, "m_bEnlarge");
}

void cEffectData::SetDefault() {
  Clear();
  m_nWidth = 32;
  m_nHeight = 32;
  m_bEnlarge = 0;
}

void cEffectData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  ReadEffectFrameVector(m_Frames, file);
  // The field is registered from version 151 on, but values from versions 151 and 152 are dropped;
  // it is kept only from 153.
  if (g_nReadVersion < 153) m_nExtra = 0;
}

void cEffectData::Save(cDataFile* file) {
  cDataRecord::Save(file);
  WriteRecordVector(file, m_Frames);
}

void cEffectData::DumpLists(cRecordDumper& d) { d.RecordList("m_Frames", m_Frames); }
