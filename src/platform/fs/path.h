// The path boundary: project paths as the game data writes them, turned into real files.
//
// A project path is code page 932 bytes with backslashes as separators and any letter
// case (the data was made on a case-insensitive system).  The boundary decodes the
// bytes first (the second byte of a double-byte character may be 0x5C), then maps the
// separators, then matches each component that does not exist as written against the
// folder's entries without regard to letter case.  An entry matches by its UTF-8 name
// or by its raw bytes: a file named in code page 932 bytes (as archives made on
// Windows unpack here) is found under its project name too.
//
// Only the part of a path below the game folder is code page 932.  The game folder is
// the current folder, and it keeps the bytes the system gives it (whatever characters
// it holds): CurrentFolder returns those bytes with backslashes, and a path that
// starts with them is taken from there as it is.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat::fs {
// The OS path (UTF-8, '/') for a project path.  Components that exist are taken as
// found on disk; the first missing one and everything after it are kept as written.
std::string ToOsPath(std::string_view projectPath);
// The project path (code page 932, '\') for an OS path.
std::string FromOsPath(std::string_view osPath);

// True for "\x", "/x" and drive paths such as "C:\x".
bool IsAbsolute(std::string_view projectPath);

// Game data names its files relative to the game folder.  With the confinement on (the
// player turns it on at start), a project path that leads out of the game folder names
// no file: ToOsPath gives "" for it, so that every call here takes it for a missing
// file, and the reporter hears of each such path once.  Paths that stay inside are
// resolved with their "." and ".." parts folded away, so that no folder on the way
// (a link among them) is climbed out of either.
void ConfineToGameFolder(bool on);
bool ConfinedToGameFolder();
// Called with the project path, once per path, on the thread that met it.
void SetOutsidePathReporter(void (*report)(const std::string& projectPath));
// True when a project path leads out of the game folder: an absolute or drive path
// that does not start with the game folder, or one whose ".." parts climb above it.
// Whether or not the confinement is on.
bool LeavesGameFolder(std::string_view projectPath);
// True (and reported) when the confinement is on and the path leads out of the game
// folder: for callers that look at a path before they go through the calls here.
bool RefusedAsOutside(std::string_view projectPath);
// True when the path names a file or folder whose real place, with every link on the
// way followed, is outside the game folder (a link to a file or folder elsewhere).
// Whether or not the confinement is on; a missing path gives false.
bool LinksOutOfGameFolder(std::string_view projectPath);
// Hands a path that leads out of the game folder to the reporter (once per path, as
// the calls here do), for callers that refuse it themselves.
void ReportOutsidePath(std::string_view projectPath);
// The current folder as a project path without a trailing separator ("" on failure):
// its own bytes, with backslashes for separators.
std::string CurrentFolder();

bool Exists(std::string_view projectPath);       // a file or folder of that name exists
bool IsDirectory(std::string_view projectPath);  // it exists and is a folder
bool IsRegularFile(std::string_view projectPath);
// Creates one folder (its parent must exist); true when it exists afterwards.  A
// folder on the way (the folder itself included) that is a symbolic link is refused
// (false, errno ELOOP): the player's folders stay inside the game folder.
bool CreateFolder(std::string_view projectPath);
// True when the name itself is a symbolic link (to anything, or dangling).
bool IsLink(std::string_view projectPath);
// The first folder on the way to a path below the game folder, the path itself
// included, that is a symbolic link, as a project path relative to the game folder
// ("user_data\story"); "" when there is none, and for a path outside the game folder.
std::string LinkedFolder(std::string_view projectPath);
// True when a file of that path can be written inside the game folder: no folder on
// its way is a symbolic link (OpenFile and ReplaceFile refuse the others).
bool InsideGameFolderForWriting(std::string_view projectPath);
bool RemoveFile(std::string_view projectPath);

// Names of the entries of a folder (code page 932), without "." and "..".  An entry
// whose name is not UTF-8 is taken for code page 932 bytes and kept as it is.
std::vector<std::string> ListFolder(std::string_view projectPath);
// True when two code page 932 names are equal apart from the letter case of their
// single-byte ASCII letters (the bytes of double-byte characters compare exactly).
bool EqualNoCase(std::string_view a, std::string_view b);

// True when something that is not a regular file (a folder, a FIFO, a device, a socket,
// or a link to one) has that name.
bool IsSpecialFile(std::string_view projectPath);

// fopen over the boundary.  Modes are the C library's ("rb", "wb", "rb+", ...).  A mode
// that only reads opens regular files only: anything else (IsSpecialFile) gives null,
// at once, without waiting for a FIFO's writer or reading a device.  A mode that writes
// follows no link: a link in the file's place or among the folders on its way below
// the game folder gives null (errno ELOOP).  With the confinement on, a read of a file
// whose real place is outside the game folder (through a link) gives null as well
// (errno ENOENT) and is reported as a path out of the folder; links that stay inside
// are read through.
FILE* OpenFile(std::string_view projectPath, const char* mode);
}  // namespace plat::fs
