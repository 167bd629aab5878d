// Replacing a file as a whole: a new version is written beside it, forced to disk and
// then renamed over it, so a failure at any point leaves the old file as it was.
#pragma once
#include <cstdio>
#include <string_view>

namespace plat::fs {
// Flushes a file opened for writing and forces its bytes to the disk; false on error.
bool SyncFile(FILE* f);
// Renames `from` over `to` in one step (both project paths in the same folder); false
// when the rename fails, in which case both files are as they were.
bool ReplaceFile(std::string_view from, std::string_view to);
// Size of a file in bytes, -1 when it cannot be read.
long long FileSize(std::string_view projectPath);
}  // namespace plat::fs
