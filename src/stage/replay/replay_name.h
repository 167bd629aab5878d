// The file name proposed when a replay is saved, and the save dialog around it.
#pragma once
#include <functional>
#include <string>

#include "data/save/progress_data.h"

// The proposal for a stage: the last component of stageName (after a backslash that is
// not the second byte of a double-byte character, or after a slash), with the play
// suffix of progress and the extension "rplz_771", numbered "_ij" (i and j from 0 to 8,
// j counting first) with the first number whose file does not exist in
// user_data\rplz\ (all 81 taken: "_88").  Empty for an empty name and for a last
// component that is empty, "." or "..".  exists tells whether a project path exists.
std::string ProposeReplayName(const std::string& stageName, const cProgressData& progress,
                              const std::function<bool(const std::string&)>& exists);

// What the save dialog is opened with.
struct REPLAYSAVEDIALOG {
  std::string strTitle;         // "Save replay file" or "リプレイファイルの保存"
  std::string strFilterName;    // "ReplayFile ( *.rplz_771 )"
  std::string strFilterPattern; // "*.rplz_771"
  std::string strDefExt;        // "rplz_771"
  std::string strFolder;        // "user_data\rplz\"
};
// The save dialog: path holds the proposal on entry and the chosen file on a true
// return (false: cancelled).
using ReplaySaveDialogHook = bool (*)(std::string& path, const REPLAYSAVEDIALOG& dialog);
// Bracket of a platform dialog over the game's screen (on 1, off 0).
using DialogModeHook = void (*)(int on);
// The shell plugs in its save dialog and the drawing layer's dialog mode.  Without a
// dialog every save is cancelled.
void SetReplayDialogHooks(ReplaySaveDialogHook dialog, DialogModeHook dialogMode);

// Proposes a name (ProposeReplayName with the file system) and runs the save dialog
// with it, titled in English when english is set.  True when the user confirmed.
bool ChooseReplaySaveFile(std::string& path, const std::string& stageName, const cProgressData& progress,
                          int english);
