// Placeholder: replaced by the character effects.
#include "stage/hooks/later_parts.h"

#include "stage/chara/chara_base.h"

void StartCharaEffect(cCharaBase&, int, int, int) {}
