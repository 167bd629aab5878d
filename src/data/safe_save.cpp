/*
 * Replaces a record's file by way of a temporary one, giving up at the first step that fails.
 */
#include "data/safe_save.h"

#include <string>

#include "platform/fs/path.h"
#include "platform/fs/replace.h"

int SaveRecordReplacing(cDataRecord& record, const char* path) {
  if (!path || !*path) return 0;
  const std::string target = path;
  const std::string temp = target + ".tmp";
  cDataFile* file = OpenDataWrite(temp.c_str());
  if (!file) return 0;
  record.Save(file);
  const uint64_t written = file->Tell();
  bool ok = !file->Failed() && plat::fs::SyncFile(file->Handle());
  // CloseData stands left of the && so that the file is closed even after a failed write.
  ok = CloseData(file) && ok;
  ok = ok && plat::fs::FileSize(temp) == static_cast<long long>(written);
  ok = ok && plat::fs::ReplaceFile(temp, target);
  if (!ok) {
    plat::fs::RemoveFile(temp);
    return 0;
  }
  return 1;
}
