// Steps of the start-up that whatever plays the project as the player does takes too:
// the run-time tables built from the database, the palette and transparent colour of
// the open back end, and the fonts with their digit strips.
#pragma once

// The effect copies, the animation and effect step lists and the normal and reversed
// effect parameter sets, from the loaded database.
void BuildRunTimeTables();
// The palette of slot 0's picture and the transparent colour of the settings record;
// false (with its log line) on failure.
bool OpenPaletteAndTransmit(int bUseD3D);
// The three fonts in the settings record's face, cached as System.ini says for the back
// end, and their digit strips; false on failure.
bool OpenFonts(int bUseD3D);
