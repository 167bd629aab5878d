// Pieces the stage benchmarks share.
#pragma once
#include <cstdint>

#include "platform/input/scripted.h"

// The sample game (PLAYER_BENCH_GAME names another) loaded once as the headless runner
// loads it, with DirectDraw drawing open, then its stage file stageFile; false when
// either fails.
bool PrepareSampleStage(const char* stageFile);

// An input script that holds right from the first frame on.
plat::input::ScriptedInput& WalkRightScript();
// No key at all: the hero stands.
plat::input::ScriptedInput& StandScript();

// What operator new has handed out so far in this binary (bench_stage_heap.cpp): bytes
// allocated in all, bytes still held, and the most held since ResetHeapPeak.  All stay 0
// in the sanitized build.
struct HeapCount {
  uint64_t allocated = 0;
  int64_t held = 0;
  int64_t peak = 0;
};
HeapCount HeapNow();
void ResetHeapPeak();
