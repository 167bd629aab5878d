// The common palette and the stage files the world map and the challenge list lead to.
#include "check.h"

void cProjectCheck::CheckCommonPalette() {}
void cProjectCheck::CheckStages() {}
void cProjectCheck::CheckStage(const std::string&, const std::string&) {}
