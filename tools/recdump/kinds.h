// The record kinds recdump knows.  Each kinds_*.cpp file registers its kinds with a
// static RecdumpKindRegistrar.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/datafile.h"
#include "foundation/record_dump.h"

struct RecdumpKind {
  const char* name;  // the --default name, e.g. "system", "AnimeSet"
  // True when a file of this name holds this kind (the name without folders).
  bool (*matches)(const std::string& fileName);
  // Loads the file with the system's readers and dumps it; false (after saying why on
  // stderr) when it cannot be read whole.
  bool (*dump)(const char* path, cRecordDumper& out);
  // Writes the default record of the kind; false on failure.
  bool (*writeDefault)(const char* path);
};

std::vector<RecdumpKind>& RecdumpKinds();

struct RecdumpKindRegistrar {
  explicit RecdumpKindRegistrar(const RecdumpKind& kind) { RecdumpKinds().push_back(kind); }
};

// Case-insensitive comparison of a file name with a fixed name.
bool RecdumpNameIs(const std::string& fileName, const char* name);

// Says on stderr what is wrong with a file ("recdump: PATH: WHAT").
void RecdumpProblem(const char* path, const std::string& what);

// Opens a file and reads it with load, as the kind being dumped.  False, after saying
// why, when the file cannot be opened, ends before what load reads does, or holds bytes
// after it (a damaged file, or a file of another kind).
bool RecdumpReadFile(const char* path, const std::function<void(cDataFile*)>& load);
// The version word of the file RecdumpReadFile opened last.
int RecdumpReadVersion();
inline bool RecdumpRead(const char* path, cDataRecord& record) {
  return RecdumpReadFile(path, [&](cDataFile* file) { record.Load(file); });
}

// Helpers for kinds whose file holds one root record of class R.
template <class R>
bool RecdumpDumpRoot(const char* path, cRecordDumper& out) {
  R record;
  if (!RecdumpRead(path, record)) return false;
  // The version comes first: a file of another version may hold other members.
  out.Record(record, "version", RecdumpReadVersion());
  return true;
}
template <class R>
bool RecdumpWriteRoot(const char* path) {
  R record;
  return record.SaveFile(path) != 0;
}
