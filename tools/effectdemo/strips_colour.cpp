#include "strip.h"

void AddColourEffectStrips(std::vector<EffectStrip>&) {}
