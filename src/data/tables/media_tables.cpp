/*
 * Describes the rows of the media tables to the record base and lays out the run-time list of
 * sound files. Each RegisterFields names the members for a given file version, and the Load
 * overrides then put right what older files hold. A sword row also carries a list of steps, stored
 * straight after its own fields.
 */
#include "data/tables/media_tables.h"

#include <algorithm>

#include "data/records/record_lists.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

cBmpCharaExcData::cBmpCharaExcData() {
  Clear();
  // Set after Clear, so that the default of 2 stands whatever Clear leaves.
  m_nGiantSize = 2;
}

void cBmpCharaExcData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  if (version >= 152) AddInt(&m_nExtra, 1, "m_nExtra");
  AddString(&m_strFile, 1, "m_strFile");
  if (version >= 172) {
    AddInt(&m_bGiant, 1, "m_bGiant");
    AddInt(&m_nGiantSize, 1, "m_nGiantSize");
  }
}

void cBmpCharaExcData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // A version 152 file does carry the number, yet its value is dropped here too.
  if (g_nReadVersion < 153) m_nExtra = 0;
}

// A stored 0 gives 1, 5 stays 5 and 40 gives 16.
int cBmpCharaExcData::UsableGiantSize() const { return std::clamp(m_nGiantSize, 1, 16); }

cSwordFrame::cSwordFrame() {
  Clear();
  m_bMirrorX = 1;
  m_nDuration = 0;
}

void cSwordFrame::RegisterFields(int version) {
  AddInt(&m_nOffsetX, 1, "m_nOffsetX");
  AddInt(&m_nOffsetY, 1, "m_nOffsetY");
  // Below 138 neither mirror flag is registered.
  if (version >= 138) {
    AddInt(&m_bMirrorX, 1, "m_bMirrorX");
    AddInt(&m_bMirrorY, 1, "m_bMirrorY");
  }
  AddInt(&m_nPlace, 1, "m_nPlace");
  AddInt(&m_nSrcX, 1, "m_nSrcX");
  AddInt(&m_nSrcY, 1, "m_nSrcY");
  AddInt(&m_nWidth, 1, "m_nWidth");
  AddInt(&m_nHeight, 1, "m_nHeight");
  AddInt(&m_nDuration, 1, "m_nDuration");
}

void ReadSwordFrameVector(cSwordFrameList& list, cDataFile* file) { ReadRecordVector(file, list, cSwordFrame()); }

cSwordTypeData::cSwordTypeData() { SetDefault(); }

void cSwordTypeData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  if (version >= 151) AddInt(&m_nExtra, 1, "m_nExtra");
  AddString(&m_strFileA, 1, "m_strFileA");
  AddString(&m_strFileB, 1, "m_strFileB");
}

void cSwordTypeData::SetDefault() {
  Clear();
  // The steps are no registered field, so they are emptied separately.
  m_Frames.clear();
  m_Frames.push_back(cSwordFrame());
  m_Frames.At(0).m_nDuration = 1;
}

void cSwordTypeData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // Same order as Save: fields first, then steps.
  ReadSwordFrameVector(m_Frames, file);
  if (g_nReadVersion < 153) m_nExtra = 0;
}

void cSwordTypeData::Save(cDataFile* file) {
  cDataRecord::Save(file);
  WriteRecordVector(file, m_Frames);
}

void cSwordTypeData::DumpLists(cRecordDumper& d) { d.RecordList("m_Frames", m_Frames); }

cFileRowData::cFileRowData() { Clear(); }

void cFileRowData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  if (version >= 151) AddInt(&m_nExtra, 1, "m_nExtra");
  AddString(&m_strFile, 1, "m_strFile");
}

void cFileRowData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  if (g_nReadVersion < 153) m_nExtra = 0;
}

const char* const SwordDirNames[5] = {"前", "後", "上", "下", ""};

std::vector<std::string> BuildSoundFileList(const std::vector<std::string>& systemSounds,
                                            const cSafeVector<cSoundData>& rows) {
  // Three rows give 19 entries; no rows would give 16, so the minimum of 17 applies.
  const size_t size = std::max<size_t>(rows.size() + 16, kSystemSoundCount);
  std::vector<std::string> files(size);
  for (size_t i = 0; i < kSystemSoundCount && i < systemSounds.size(); ++i) files[i] = systemSounds[i];
  // Row 1 lands on entry 17, just behind the last system sound at 16.
  for (size_t k = 1; k < rows.size(); ++k) files[k + 16] = rows[k].m_strFile;
  return files;
}
