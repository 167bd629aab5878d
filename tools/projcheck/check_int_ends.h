// Sizes and steps that the player takes at any value but that only damaged data holds:
// a stage's stored size in dots that is not its size in blocks, a hero block box larger
// than the whole grid, a colour animation step that never rises.  The player plays on
// with each (warnings).
#pragma once
#include <string>

class cProjectCheck;
class cStageData;
class cSystemData;

void CheckStageSizes(cProjectCheck& check, const std::string& file, const cStageData& stage);
void CheckColourStep(cProjectCheck& check, const std::string& path, const cSystemData& system);
