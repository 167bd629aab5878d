// The record kinds recdump knows.  Each kinds_*.cpp file registers its kinds with a
// static RecdumpKindRegistrar.
#pragma once
#include <string>
#include <vector>

#include "foundation/record_dump.h"

struct RecdumpKind {
  const char* name;  // the --default name, e.g. "system", "AnimeSet"
  // True when a file of this name holds this kind (the name without folders).
  bool (*matches)(const std::string& fileName);
  // Loads the file with the system's readers and dumps it; false when it cannot be read.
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

// Helpers for kinds whose file holds one root record of class R.
template <class R>
bool RecdumpDumpRoot(const char* path, cRecordDumper& out) {
  R record;
  if (!record.LoadFile(path)) return false;
  out.Record(record);
  return true;
}
template <class R>
bool RecdumpWriteRoot(const char* path) {
  R record;
  return record.SaveFile(path) != 0;
}
