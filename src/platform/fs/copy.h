// Copying a whole folder tree over the path boundary.
#pragma once
#include <string_view>

namespace plat::fs {
// Copies the folder srcProjectPath, with all its files and subfolders, as the new
// folder dstProjectPath (dst receives the contents of src, not src itself).  dst must
// not exist yet.  Symbolic links inside the tree are neither followed nor copied, nor
// are other special files (pipes, sockets, devices).  Either the copy completes and
// true is returned, or every file and folder the copy created is removed again
// (nothing else) and false is returned.
bool CopyFolderTree(std::string_view srcProjectPath, std::string_view dstProjectPath);

// Removes a folder with everything below it; a link is removed itself, never followed.
// True when nothing of that name is left.
bool RemoveFolderTree(std::string_view projectPath);
// Renames a folder as a whole; false when anything of the new name exists already.
bool MoveFolder(std::string_view fromProjectPath, std::string_view toProjectPath);

// Tests: the next copies fail before creating entry number n (0 is dst itself);
// -1 (the default) lets them run.
void SetCopyFailureForTests(int n);
}  // namespace plat::fs
