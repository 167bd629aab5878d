// Placeholders of the group hits and the hit-point check: replaced by the group hits.
#include "stage/mode/mode_stage.h"

int cModeStage::HitGroups() { return 0; }
int cModeStage::CheckHitPoints() { return 0; }
