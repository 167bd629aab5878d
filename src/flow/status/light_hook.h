// The stage's darkness overlay is rebuilt after a character's sight changed.
#pragma once

// Placeholder: replaced by the stage graphics' cModeStage::CreateLightSurfaces (the
// darkness and the light disc) when they join the flows; until then nothing is drawn
// from the sight, so nothing needs rebuilding.
void RebuildLightSurfaces();
