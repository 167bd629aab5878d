// Options read from a hand-edited or damaged Option.dat: a value outside its range
// takes its default before anything uses it as an index.
#pragma once

class cOptionData;

// 1 when any value was changed.
int ClampOptionData(cOptionData& options);
