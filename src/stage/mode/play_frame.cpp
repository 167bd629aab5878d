// Placeholder: replaced by the play frame.
#include "stage/mode/mode_stage.h"

void cModeStage::Play() {}
void cModeStage::CheckPauseKey() {}
void cModeStage::CountPlayTime() {}
int cModeStage::CountTimeLimit(int) { return 0; }
void cModeStage::HeroDies() {}
void cModeStage::StageEnds() {}
