// Paths of the game data that lead out of the game folder (absolute ones, drive paths,
// ".." above the folder): the player takes each for a missing file and logs it.
#pragma once
#include <string>

class cProjectCheck;

// True when path leads out of the game folder; it is then reported, as the player
// treats it, as a problem where the player stops (stops) or plays on, named by role.
bool ReportOutsidePath(cProjectCheck& check, const std::string& path, const std::string& role, bool stops);
