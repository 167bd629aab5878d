// Placeholder of the surface selection: replaced by the picture sources.
#include "stage/mode/mode_stage.h"

void cModeStage::SelectSurfaces() {}
