// Placeholders of the pause, result, retry and game-over states, item pick-up and the
// stage end: replaced by those parts.  Each does the least that keeps an attempt
// running: nothing happens and every step reports "go on".
#include "stage/mode/mode_stage.h"

void cModeStage::Pause() {}
void cModeStage::Result() {}
void cModeStage::Retry() {}
void cModeStage::GameOver() {}
int cModeStage::PickUpItems(cHero&) { return 0; }
void cModeStage::EndStage() {}
int cModeStage::OnCharaKilled(cCharaBase&) { return 0; }
