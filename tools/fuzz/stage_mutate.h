// Changes to a stage record that keep every value within its field's type: a number of
// its registered members, list values and placements (any record of the stage: the
// settings, activity areas, palettes, placements, background layers, and within them
// the conditions, flows, commands and their movement, shot and condition records), and
// now and then a list element dropped or doubled; and whole commands and flows
// (flow_mutate.h).  The stage file is then written and read again by the record
// classes themselves.  The waits of "ゲームウエイト" and of waiting messages stay within
// what a trial plays, whatever the values became.
#pragma once
#include <cstdint>
#include <random>

class cStageData;

// Makes `changes` changes to the stage, drawn from rng.
void MutateStage(cStageData& stage, std::mt19937_64& rng, int changes);
