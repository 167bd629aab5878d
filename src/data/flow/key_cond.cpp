#include "data/flow/key_cond.h"

#include "data/records/list_io.h"
#include "foundation/record_dump.h"

int MirroredKeyPos(int pos) {
  switch (pos) {
    case KEYPOS_LEFT:
      return KEYPOS_RIGHT;
    case KEYPOS_RIGHT:
      return KEYPOS_LEFT;
    case KEYPOS_UP_LEFT:
      return KEYPOS_UP_RIGHT;
    case KEYPOS_UP_RIGHT:
      return KEYPOS_UP_LEFT;
    case KEYPOS_DOWN_LEFT:
      return KEYPOS_DOWN_RIGHT;
    case KEYPOS_DOWN_RIGHT:
      return KEYPOS_DOWN_LEFT;
    default:
      return pos;
  }
}

void cKeyCond::RegisterFields(int) {
  AddByte(&m_cFacingRel, 1, "m_cFacingRel");
  AddShort(&m_sMinPress, 1, "m_sMinPress");
  AddShort(&m_sMaxPress, 1, "m_sMaxPress");
  AddByte(&m_cAnyPress, 1, "m_cAnyPress");
  AddByte(&m_cCombine, 1, "m_cCombine");
}

void cKeyCond::SetKeyCount() {
  Clear();
  m_Keys.resize(KEYPOS_COUNT, 0);
}

void cKeyCond::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // The count is kept as stored.
  cListIo::LoadValueList(file, m_Keys);
}

void cKeyCond::Save(cDataFile* file) {
  cDataRecord::Save(file);
  cListIo::SaveValueList(file, m_Keys);
}

void cKeyCond::DumpLists(cRecordDumper& dumper) { dumper.ValueList("m_Keys", m_Keys); }

void cKeyCond::AssignVector(cSafeVector<cKeyCond>& dst, const cSafeVector<cKeyCond>& src) {
  if (&dst != &src) dst.assign(src.begin(), src.end());
}

void ReadKeyCondVector(cSafeVector<cKeyCond>& list, cDataFile* file) { cListIo::LoadReleasedList(file, list, 8); }
