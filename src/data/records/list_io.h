// The record-list readers and writers of cDataRecord, for the free list functions of
// the data records (ReadFlowVector and its kin).
#pragma once
#include "foundation/record.h"

class cListIo : public cDataRecord {
 public:
  using cDataRecord::LoadRecordList;
  using cDataRecord::LoadValueList;
  using cDataRecord::SaveRecordList;
  using cDataRecord::SaveValueList;
};
