// The live progress record of the current play.
#pragma once
#include "data/save/progress_data.h"

extern cProgressData g_Progress;

// Points the music request's row and loop value at the live record, so that a saved
// slot carries the stage music last requested.
void BindProgressMusic();
