// The stage's darkness overlay is rebuilt after a character's sight changed.
#pragma once

// Rebuilds the darkness and the light disc of the live stage (nothing outside stage
// play).
void RebuildLightSurfaces();
