// Placeholder: replaced by the stage-play mode's states.
#include "stage/mode/mode_stage.h"

cModeStage::cModeStage() = default;
cModeStage::~cModeStage() = default;
void cModeStage::Run() {}
void cModeStage::Enter() {}
void cModeStage::FadeIn() {}
void cModeStage::FadeOut() {}
void cModeStage::Ready() {}
void cModeStage::ResetAttempt() {}
int cModeStage::UseLife(cProgressData&) { return 1; }
