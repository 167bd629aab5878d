// Changes to a stage's flows and item command lists of the kind an author makes with the
// editing tool: whole commands of every kind inserted, replaced and moved, with their
// parameters in range and at their edges; whole flows added to characters, above all
// the flows that run at once (before the stage starts, at death, always); and chains of
// two or three characters (the hero among them, now and then; new characters placed
// beside the hero, anywhere in the list of placed characters, as a rule) whose flows act
// each on the next and the last on the first: by blows to hit points that run death
// flows, by flows started at once, by vanishing, by operations on flows and by items
// whose lists change the hero's flows.  The commands are aimed at what the stage holds:
// the flow itself and the character's other flows, other characters by their group and
// ID, the groups, the hero and the items of the stage palette.
//
// A changed placed object keeps its own flows or commands: its inheritance of them from
// its base is switched off.
#pragma once
#include <random>

class cStageData;

// Makes one such change to the stage.
void MutateFlows(cStageData& stage, std::mt19937_64& rng);
