// Helpers for project paths held in byte strings (code page 932, backslashes).
#pragma once
#include <string>

// Absolute paths stay; a relative one is made full against the current folder.
// Returns 0 when the current folder cannot be read.
int MakeFullPath(std::string& path);
// A full path is made relative to the current folder; relative paths stay.  Returns 0
// (path unchanged) when the current folder cannot be read or no relative form exists.
int MakeRelativePath(std::string& path);
int MakeRelativePathStr(std::string& path);
// Keeps the part after the last backslash (a trail byte 0x5C is not a separator).
void StripDirectory(std::string& path);
// A file name built from data for a file the player writes: keeps the part after the
// last separator (StripDirectory) and refuses what names no file of its own there:
// false (name reduced all the same) for "", "." and "..".
bool ReduceToFileName(std::string& name);
// dst = src with the extension after the last dot replaced by ext (ext null: the dot
// and extension removed).  Returns 0 when there is no dot (dst is then a copy of src).
int ChangeExt(std::string& dst, const std::string& src, const char* ext);
// Removes the last dot and everything after it; 0 (unchanged) without a dot.
int RemoveExt(std::string& path);
int RemoveExtStr(std::string& path);
// dst = the text after the last dot; 0 without a dot.
int GetExt(std::string& dst, const std::string& path);
// name.ext becomes name_ab.ext (a and b single digits); 0 without a dot.
int AddNumberSuffix(std::string& dst, const std::string& src, int a, int b);
// The highest existing "<base with ext>_ddd" from _999 down to _000; 0 when none.
int FindNumberedFile(std::string& dst, const std::string& base, const char* ext);
std::string FindNumberedFileStr(const std::string& base, const char* ext);

