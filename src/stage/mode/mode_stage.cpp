/*
 * Holds the stage mode pointer, null at start, so readers such as FieldValue test it first.
 */
#include "stage/mode/mode_stage.h"

cModeStage* g_pModeStage = nullptr;
