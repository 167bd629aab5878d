// What the stage-play mode asks of the stage parts that join it later: the pause,
// result, retry and game-over states; the activity pass, block effects and block
// items; group hits and the hit-point check; item pick-up and the stage end; solid
// characters and carriers; flow start conditions; the character picture set.  Until
// those parts come each does the least that keeps an attempt running: nothing
// happens and every step reports "go on".
#include "data/flow/flow.h"
#include "flow/run/flow_run.h"
#include "stage/hooks/later_parts.h"
#include "stage/mode/mode_stage.h"

void cModeStage::Pause() {}
void cModeStage::Result() {}
void cModeStage::Retry() {}
void cModeStage::GameOver() {}
int cModeStage::HitGroups() { return 0; }
int cModeStage::CheckHitPoints() { return 0; }
int cModeStage::PickUpItems(cHero&) { return 0; }
void cModeStage::EndStage() {}
int cModeStage::OnCharaKilled(cCharaBase&) { return 0; }
void cModeStage::SelectSurfaces() {}
