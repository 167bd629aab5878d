// The live progress record of the current play.
#pragma once
#include "data/save/progress_data.h"

extern cProgressData g_Progress;
