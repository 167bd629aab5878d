// The game folder a record file sits in, and the checks a record makes against other
// tables while it loads (row counts of the database tables, the music slots of the
// settings).  In a game folder they are made against that game's own tables; outside
// one they are not made at all, so that what is printed is what the file stores.
#pragma once
#include <string>

// Installs the tables for a file (a project path): those of the game folder holding
// it, or none with a note on stderr.
void RecdumpUseTablesFor(const std::string& path);
