// Placeholder: replaced by the other characters.
#include "stage/chara/chara.h"

cChara::cChara() = default;
cChara::~cChara() = default;
void cChara::Setup(int, cCharaData&, const cItem*, double, double, int16_t, cCharaBase*) {}
void cChara::ScaleBoxes(int) {}
void cChara::UpdateBoxX() {}
void cChara::UpdateBoxY() {}
void cChara::PlaceAtCell(int col, int row) { cCharaBase::PlaceAtCell(col, row); }
int cChara::AdjustX() { return 0; }
int cChara::AdjustY() { return 0; }
bool cChara::CheckAppear(cSafeVector<uint8_t>&) { return true; }
bool cChara::CheckActive(cSafeVector<uint8_t>&) { return true; }
int cChara::MoveX() { return 0; }
int cChara::MoveY() { return 0; }
int cChara::Update(int) { return 0; }
void cChara::Jump(cCmdRun&) {}
void cChara::DrawIconAbove(DDSURFACEDATA*) {}
