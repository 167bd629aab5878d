// Placeholder: replaced by the stage drawing order.
#include "stage/mode/mode_stage.h"

void cModeStage::DrawStage(int, int, int, int) {}
void cModeStage::DrawHero(int) {}
int cModeStage::DrawChara(cCharaBase&, int) { return 0; }
