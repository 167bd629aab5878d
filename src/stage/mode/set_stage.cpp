// Placeholder: replaced by the stage set-up, spawning and summoning.
#include "stage/mode/mode_stage.h"

void cModeStage::SetStage(int, int) {}
void cModeStage::SpawnChara(std::list<cCharaBase*>&, int, int, int*, cCharaData&, const cItem*) {}
void cModeStage::SpawnItem(std::list<cItem>&, int, int, int*, cItemData&) {}
cChara* cModeStage::SummonChara(std::list<cCharaBase*>&, double, double, int, int, int, const cEdShot&, cCharaData&,
                                int*, cCharaBase*) {
  return nullptr;
}
cItem* cModeStage::SummonItem(std::list<cItem>&, double, double, int, const cEdShot&, cItemData&, int*) {
  return nullptr;
}
void cModeStage::SummonBlock(double, double, int, const cEdShot&, cBlockData&) {}
int cModeStage::IsCellOccupied(cBlockData&, int, int, const cEdShot&) { return 0; }
std::list<cCharaBase*>::iterator cModeStage::EraseChara(std::list<cCharaBase*>::iterator position) {
  return position;
}
void cModeStage::RemoveChara(cCharaBase*) {}
