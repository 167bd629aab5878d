// Reading and writing lists of records outside a record's own Load and Save: the
// frame and step lists of the database rows and the row lists of the table files.
#pragma once
#include <cstdint>

#include "foundation/datafile.h"

// Reads a u32 count n, then up to n elements, each a copy of the template appended and
// loaded in turn.  A count that the rest of the file cannot hold (every body holds at
// least its field and string counts), or whose elements' memory passes the file's
// budget, ends the reading and leaves the list as it was.  As LoadRecordList does, the
// list gets new storage for n elements, and each element keeps only its members.
template <class V, class T>
void ReadRecordVector(cDataFile* file, V& list, const T& templ) {
  cListReader in(file, 8, sizeof(T));
  if (!in.Ok()) return;
  V().swap(list);
  list.reserve(in.Count());
  while (in.Next()) {
    list.push_back(templ);
    list.back().Load(file);
    list.back().ReleaseRegistration();
  }
}

// Writes a u32 count, then each element's body.
template <class V>
void WriteRecordVector(cDataFile* file, V& list) {
  file->WriteU32(static_cast<uint32_t>(list.size()));
  for (auto& element : list) element.Save(file);
}
