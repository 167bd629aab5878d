// Pieces the stage benchmarks share.
#pragma once
#include "platform/input/scripted.h"

// An input script that holds right from the first frame on.
plat::input::ScriptedInput& WalkRightScript();
