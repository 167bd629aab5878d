/*
 * Passes the darkness and light-disc slots of the global surface table to the live stage's
 * builder.
 */
#include "flow/status/light_hook.h"

#include "shell/globals/bitmap_table.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/mode/mode_stage.h"

void RebuildLightSurfaces() {
  if (g_pModeStage) g_pModeStage->CreateLightSurfaces(&g_SurfaceTable[kDarknessSlot], &g_SurfaceTable[kLightDiscSlot]);
}
