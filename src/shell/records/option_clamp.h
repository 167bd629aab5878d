// Options read from a hand-edited or damaged Option.dat: a value outside its range
// takes its default before anything uses it as an index.
#pragma once

class cOptionData;

// 1 when any value was changed.
int ClampOptionData(cOptionData& options);
// Loads the file into options (an unreadable file leaves them as they were) and then
// clamps them; 1 when the file was read.
int LoadOptionData(cOptionData& options, const char* path);
