#include "data/flow/cond.h"

#include <initializer_list>
#include <utility>

#include "data/tables/cmd_kinds.h"
#include "data/records/list_io.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

void cCond::RegisterFields(int version) {
  AddByte(&m_cKind, 1, "m_cKind");
  AddInt(&m_nValue, 1, "m_nValue");
  if (version >= 110) {
    AddInt(&m_nRandLow, 1, "m_nRandLow");
    AddInt(&m_nRandHigh, 1, "m_nRandHigh");
    AddByte(&m_cObject, 1, "m_cObject");
    AddShort(&m_sIndex, 1, "m_sIndex");
    AddByte(&m_cLeftKind, 1, "m_cLeftKind");
    AddByte(&m_cLeftScope, 1, "m_cLeftScope");
    AddShort(&m_sVariable, 1, "m_sVariable");
    AddByte(&m_cRightSource, 1, "m_cRightSource");
    AddByte(&m_cRightObject, 1, "m_cRightObject");
    AddByte(&m_cRightStatus, 1, "m_cRightStatus");
    AddByte(&m_cRightScope, 1, "m_cRightScope");
    AddShort(&m_sRightVariable, 1, "m_sRightVariable");
  } else {
    // Files before 110 hold two 16-bit values here in place of the members from
    // m_nRandLow to m_sRightVariable: they are read into scratch and not kept.
    thread_local int16_t oldPair[2];
    AddShort(oldPair, 2, "m_sOldPair");
  }
  AddByte(&m_cOperator, 1, "m_cOperator");
  if (version >= 43) AddByte(&m_cPercent, 1, "m_cPercent");
  AddByte(&m_cShape, 1, "m_cShape");
}

void cCond::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int v = g_nReadVersion;
  if (v >= kDataVersion) return;
  // Kinds 5 and 6 came after the distance condition.
  if (v < 160 && m_cKind >= 5) m_cKind += 2;
  if (v < 161 && m_cKind == COND_STATUS3 && m_sIndex == CONDSTATE_ON_BLOCK) m_cOperator ^= 1;
  // Statuses were inserted at 10 and then at 5; in these files object 2 was the system.
  for (const auto& [below, limit] : {std::pair{168, 10}, std::pair{203, 5}}) {
    if (v >= below || m_cKind != COND_STATUS) continue;
    if (m_cLeftKind == 0 && m_cObject != 2 && m_sIndex >= limit) m_sIndex += 1;
    if (m_cRightSource == OPERAND_STATUS && m_cRightObject != 2 && m_cRightStatus >= limit) m_cRightStatus += 1;
  }
  if (v < 210 && m_cKind == COND_STATUS2 && m_cObject != 2 && m_sIndex >= 6) m_sIndex += 1;
  if (m_cKind == COND_DISTANCE) {
    if (v < 657) m_cObject = 0;
    if (v < 745) m_cLeftKind = CONDSHOW_HIDDEN;
    if (v < 746) {
      m_cRightSource = 1;
      m_cRightObject = 1;
    }
  }
  // Targets 2 to 4 were added in front of the system object.
  if (v < 767 && (m_cKind == COND_STATUS || m_cKind == COND_STATUS2)) {
    if (m_cObject >= 2) m_cObject += 3;
    if (m_cRightObject >= 2) m_cRightObject += 3;
  }
}

void cCondList::RegisterFields(int) {
  AddByte(&m_cUse, 1, "m_cUse");
  AddByte(&m_cCombine, 1, "m_cCombine");
}

void cCondList::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // Lists of versions 764 and 765 end after the two bytes.
  if (g_nReadVersion >= 766) cListIo::LoadReleasedList(file, m_Conds, 8);
}

void cCondList::Save(cDataFile* file) {
  cDataRecord::Save(file);
  cListIo::SaveRecordList(file, m_Conds);
}

void cCondList::DumpLists(cRecordDumper& dumper) { dumper.RecordList("m_Conds", m_Conds); }

void ReadCondVector(cSafeVector<cCond>& list, cDataFile* file) { cListIo::LoadReleasedList(file, list, 8); }

void WriteCondVector(cSafeVector<cCond>& list, cDataFile* file) { cListIo::SaveRecordList(file, list); }

void AssignCondVector(cSafeVector<cCond>& dst, const cSafeVector<cCond>& src) {
  if (&dst != &src) dst.assign(src.begin(), src.end());
}
