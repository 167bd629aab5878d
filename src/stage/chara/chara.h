// Every character of a stage other than the hero: placed or summoned enemies, friends
// and block characters, each with an optional carried item.
#pragma once
#include "stage/chara/chara_base.h"
#include "stage/object/item.h"

class cChara : public cCharaBase {
 public:
  cChara();
  ~cChara() override;

  void Setup(int key, cCharaData& data, const cItem* item, double homeX, double homeY, int16_t clone,
             cCharaBase* parent);
  void ScaleBoxes(int scale) override;
  void UpdateBoxX() override;
  void UpdateBoxY() override;
  void PlaceAtCell(int col, int row);
  int AdjustX() override;
  int AdjustY() override;
  cItem* GetItem() override { return &m_Item; }
  bool CheckAppear(cSafeVector<uint8_t>& flags);
  bool CheckActive(cSafeVector<uint8_t>& flags);
  int MoveX() override;
  int MoveY() override;
  int Update(int bDying) override;
  void Jump(cCmdRun& run) override;
  void DrawIconAbove(DDSURFACEDATA* target);

  cItem m_Item;  // the carried item; icon index 0 = none
  int m_bActNow = 0;  // acting this sub-step (the activity pass)
  int m_bSeen = 0;
  int m_nIconTick = 0;
  int m_bNoTestX = 0, m_bNoTestY = 0;
  int m_bActivated = 0;
};
