// Placeholder: replaced by the game object and its frame.
#include "shell/game.h"

#include "stage/mode/mode_stage.h"

cGame g_Game;

cGame::~cGame() { DeleteModes(); }
int cGame::Frame() { return 1; }
void cGame::ChangeMode(int) {}
void cGame::DeleteModes() {}
cMode* cGame::ModeObject(int) const { return nullptr; }
bool cGame::RestoreLostSurfaces() { return true; }
void cGame::ReadInput(cSafeVector<cInput>&) {}
void cGame::Present() {}
void WaitFrame() {}
int LoadHbtPalette(int) { return 1; }
void UpdateColorCycle() {}
int StepPingPong(int&, int&, int, int, int) { return 0; }
