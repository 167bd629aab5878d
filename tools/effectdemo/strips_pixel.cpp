#include "strip.h"

void AddPixelEffectStrips(std::vector<EffectStrip>&) {}
