// The start-up of a project, as the player takes it and as whatever plays or checks the
// project as the player does takes it too: the records with the checks made as they
// load, the run-time tables built from the database, the palette and transparent
// colour of the open back end, and the fonts with their digit strips.
#pragma once
#include <functional>

#include "platform/win/types.h"

// What the records are checked against while they load: the row counts of the database
// tables, the swing steps of the sword types, the palettes' definition counts and the
// settings switch that keeps test-play flows.  Installed once the database is read and
// before any other record is; a tool that reads records one by one installs it alone.
void InstallLoadChecks();

// False, with the message shown and logged, when a folder the player writes into is a
// symbolic link (it would write outside the game folder); looks only, makes nothing.
bool WrittenFoldersAreOwn();

// How a project is started.  The player makes its folders and opens its devices (the
// drawing layer, input, options and sound) between the settings and the palettes; a
// tool that plays or shows the project without them leaves them out.
struct cProjectStart {
  // The owner of the default-data question.
  HWND hWnd = nullptr;
  // data\ is made from default\ when missing, and the game's folders are made.
  bool bMakeFolders = true;
  // Run after the settings and System.ini are read, before the world map and the common
  // palette; false stops the start (it has reported why).
  std::function<bool()> openDevices;
};

// Loads the project in the current folder as the player's start-up does, in order: the
// command parameter table, the data folder and the game's folders, the database and
// its run-time tables, the load checks, the settings record, System.ini (its defaults,
// shown and logged, when it cannot be read), the devices, the world map and the common
// palette.  False on the first failure, which has been shown and logged.
bool StartProject(const cProjectStart& start);

// System.ini with the settings record's keys; where it cannot be read, its defaults,
// the failure shown and logged.
void ReadProjectIni();
// The effect copies, the animation and effect step lists and the normal and reversed
// effect parameter sets, from the loaded database.
void BuildRunTimeTables();
// The palette of slot 0's picture and the transparent colour of the settings record;
// false (with its log line) on failure.
bool OpenPaletteAndTransmit(int bUseD3D);
// The three fonts in the settings record's face, cached as System.ini says for the back
// end, and their digit strips; false on failure.
bool OpenFonts(int bUseD3D);
