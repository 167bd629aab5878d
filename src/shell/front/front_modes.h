// The five menu screens of the game object: title, world map, save menu, stage select
// and options.  Each maker returns a new mode object, or null when memory runs out.
#pragma once

class cMode;

cMode* NewTitleMode();
cMode* NewWorldMapMode();
cMode* NewSaveMenuMode();
cMode* NewStageSelectMode();
cMode* NewOptionMode();
