// Placeholder: replaced by the shots.
#include "stage/hooks/later_parts.h"

void ClearShotLink(cShot*, int) {}
