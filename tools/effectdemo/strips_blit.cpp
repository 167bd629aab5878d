#include "strip.h"

void AddBlitEffectStrips(std::vector<EffectStrip>&) {}
