// What the device-loss handling asks of the fonts: before a reset every font lets go of
// its device objects; afterwards every font rebuilds its atlases.
#pragma once

void DDFontListLost();
void DDFontListRestore();
