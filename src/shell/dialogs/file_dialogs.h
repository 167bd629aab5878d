// The open and save file dialogs of the game's file requests, and the wiring of every
// dialog of this program into the main window and the replay save.
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"

// filter: description and pattern, each NUL-terminated, then an empty text.  1 with the
// chosen project path in path (size bytes), 0 when cancelled.
int OpenFileDialog(HWND owner, char* path, int size, const char* folder, const char* title, const char* filter,
                   const char* defExt, int multiSelect, std::vector<std::string>* list);
// path (260 bytes) holds the proposal when keep is 1.
int SaveFileDialog(HWND owner, char* path, const char* folder, const char* title, const char* filter,
                   const char* defExt, int keep);

// Plugs the dialogs into the main window's requests (name, stage file, replay files)
// and the replay save.
void InstallShellDialogs();
