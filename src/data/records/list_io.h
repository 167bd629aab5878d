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

  // LoadRecordList for the long lists of the definitions (flows, their commands and
  // conditions), whose elements take at least minElementBytes of the file each: the
  // list is given room for its count at once (a count the rest of the file cannot hold
  // is refused first), and each element lets go of its registration once read, so that
  // what a list takes follows the bytes of its file.
  template <class V>
  static void LoadReleasedList(cDataFile* file, V& list, uint64_t minElementBytes) {
    cListReader in(file, minElementBytes);
    if (!in.Ok()) return;
    list.clear();
    list.shrink_to_fit();
    list.reserve(in.Count());
    while (in.Next()) {
      list.emplace_back();
      list.back().Load(file);
      list.back().ReleaseRegistration();
    }
  }
};
