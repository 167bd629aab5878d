// What the headless runner and the stage benchmark share: the project loaded as
// start-up loads it, a stage file to play, the drawing layer opened without a window,
// and the stage-play mode made by the game object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

class cModeStage;

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// How a run draws: as the player's start-up settles it from System.ini (the boot record
// where System.ini leaves the choice open, a desktop of 32 bits), or, with fromOptions,
// with the back end and the window depth the command line gives.
struct cRunDrawMode {
  bool fromOptions = false;
  bool d3d = false;
  int bpp = 32;
};

// The project as the player's start-up loads it (StartProject, without the window and
// the sound, and writing nothing: the game's folders are not made), then the key
// configuration (the current folder is the game folder).  With a drawing mode, the
// drawing layer, the fonts and the options record are opened as start-up opens them,
// between System.ini and the world map, and the sound table without a device.  False,
// with the reason shown, where the player would not start.  With a drawing mode, cmdLine
// is taken as the player takes its command line (a stage that StartFreeStage then
// starts, unless the line is too long), and mainWindow (a window of the player's
// procedure) becomes the game's main window where the player's start-up makes its own
// the game's, after the drawing mode: the closes asked for from then on go to it.
bool LoadProject(const cRunDrawMode* drawing = nullptr, const char* cmdLine = nullptr, HWND mainWindow = nullptr);
// The bad indexes met before the player's start-up gives the game its main window (the
// records and the tables read before the drawing mode): the player's close after them
// has no window to go to, so it plays on, and ends with a failing status.
int BadIndexesBeforeWindow();
// The first stage the world map leads to, else challenge stage 1.
std::string ChooseStage();
// Loads the stage file (a project path, its highest numbered file) into the play record
// and its pristine copy as the player does; false where the player refuses it.
bool LoadStageFile(const std::string& name);
// bpp is the desktop depth the window takes (16 or 32).  The palette and the
// transparent colour are set as start-up sets them.
bool OpenDrawing(bool d3d, int bpp = 32);
// After OpenDrawing: the debug picture and the fonts with their digit strips, as
// start-up makes them (cached as System.ini says for the back end).
bool OpenText(bool d3d);
// Releases the fonts and the digit strips, then closes the drawing layer.
void CloseDrawing();
// The stage-play mode entered for the loaded stage file as the player's start-up enters
// one named on its command line (a test play: SetFreeStageGame); null when it cannot be
// made.
cModeStage* EnterFreeStage(uint32_t seed);
