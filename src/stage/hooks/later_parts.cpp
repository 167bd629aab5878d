// Placeholders of the stage-end hooks: replaced by the stage end.
#include "stage/hooks/later_parts.h"

int GiveItemToHero(cItem&) { return 0; }
void AddPlayerScore(int) {}
