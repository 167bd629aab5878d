// Paths of the game data that lead out of the game folder (absolute ones, drive paths,
// ".." above the folder) or that are links to files and folders out of it: the player
// takes each for a missing file and logs it.
#pragma once
#include <string>

class cProjectCheck;

// True when path leads out of the game folder (or links out of it); it is then reported, as the player
// treats it, as a problem where the player stops (stops) or plays on, named by role.
bool ReportOutsidePath(cProjectCheck& check, const std::string& path, const std::string& role, bool stops);
