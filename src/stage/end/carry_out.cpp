#include "stage/end/carry_out.h"

CARRIEDEFFECT RunningCharaEffect(const cCharaBase&) { return {}; }
