// Writing the player's own files (save slots, the challenge save, the options) so that
// a failed write never destroys the previous file.
#pragma once
#include "foundation/record.h"

// Writes the record as a whole file: first to "<path>.tmp" in the same folder; every
// write is checked, the file is forced to disk and its size compared with what was
// written; then it is renamed over path.  Returns 1 on success.  On any failure the
// temporary file is removed, the file at path is left as it was, and 0 is returned.
int SaveRecordReplacing(cDataRecord& record, const char* path);
