// Run-time objects of a stage attempt that the stage-play mode holds: the message
// windows, effects, pictures, screen effect and screen colour, and the pause thread's
// wait request.
#pragma once
#include "data/project/system_subrecords.h"
#include "stage/draw/screen_color.h"
#include "stage/effect/effect.h"
#include "stage/message/message.h"
#include "stage/mode/pause_wait.h"
#include "stage/screen/screen_effect.h"
