// The open and save file choosers, drawn in the game window like the other dialogs:
// a list of the folders and matching files of one folder of the game folder (the
// current folder, which never changes) and a name field in which a name or a path can
// be typed.  The chooser never leaves the game folder; one kept to its folder never
// leaves that folder.
//
// Keys: the name field has the focus at first; Enter confirms its name (a folder's name
// opens the folder); Tab reaches the list, where Up and Down choose a row, Enter opens a
// folder or confirms a file and Backspace goes up; Escape cancels.
#pragma once
#include <string>

namespace plat::ui {

struct FileChooserSpec {
  bool save = false;
  bool english = false;     // captions in English
  std::string title;        // code page 932
  std::string folder;       // project path (relative; "\" or "/" separators; may end in one)
  std::string patterns;     // "*.stgz_*;*.rplz_*"
  std::string filterName;   // shown under the name field
  std::string defExt;       // save: appended (after a '.') to a name without an extension
  // Only the files of `folder` itself: no folder rows (no way up, none down), and a
  // typed name with a folder part, or one that names a folder, is not taken.
  bool folderOnly = false;
  // The room for the chosen path, its terminating NUL included (0: any length): a name
  // whose path would not fit is refused with a box and the chooser stays open.
  int pathRoom = 0;
};

// Open: a file that exists.  Save: path holds the proposal on entry; a name that does
// not exist yet is taken, an existing one only after the overwrite question.  On a true
// return path is the chosen file as a project path relative to the game folder (code
// page 932, backslashes); false: cancelled.
bool ChooseFile(const FileChooserSpec& spec, std::string& path);

// The folder part of a project path normalised: separators as '\', no "." parts, no
// leading or trailing separator.  False when it would leave the game folder.
bool NormalizeRelative(const std::string& projectPath, std::string& out);

}  // namespace plat::ui
