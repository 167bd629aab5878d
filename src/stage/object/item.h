// An item as an object of the stage: a 32 x 32 picture with a small box and its
// definition (with the command list run when a character takes it), free on the stage
// or carried by a character.  A placed item whose definition play never changes (no
// commands, a set scale) reads its placement in place; any other keeps its own copy.
#pragma once
#include <memory>

#include "data/records/item_data.h"
#include "stage/object/stage_obj.h"

struct DDSURFACEDATA;

class cItem : public cStageObj {
 public:
  cItem();
  ~cItem() override = default;
  cItem(const cItem& other) : cStageObj() { Assign(other); }
  cItem& operator=(const cItem& other) {
    Assign(other);
    return *this;
  }

  void ScaleBoxes(int) override {}  // an item has no hit boxes
  // Keeps the bottom of the picture in place when the scale changes.
  void OnScaleY(int nNew, int nOld) override;

  // A scale of 0 in data becomes 1 (in data itself).  Carried items are active from
  // here on and keep scale 1; free items take their definition's scale.
  void Setup(int key, cItemData& data, int carried);
  // Setup's shape alone: keys, sizes, scale and animation, reading data in place (what
  // a placed item's box needs; data must outlive the item's use).
  void SetupShape(int key, const cItemData& data, int carried);
  // Setup of a free placed item that reads placement in place where play cannot change
  // it (no commands, a scale that is set), else Setup on a copy.  placement must stay
  // until the item goes.
  void SetupPlaced(int key, const cItemData& placement);
  // Puts the picture on stage cell (column, row), counted without the margins.
  void PlaceAtCell(int column, int row);
  // The animation's frame: advanced one drawn frame first unless still.
  int NextFrame(int still);
  // Advances the animation (unless still) and draws the item onto target.
  void Draw(DDSURFACEDATA* target, int still);
  void Assign(const cItem& other);

  const cItemData& Data() const { return *m_pData; }
  // The item's own copy of its definition, made on the first call where it reads a
  // placement in place.
  cItemData& OwnData();
  // The command list run when a character takes the item.
  cSafeVector<cFlowCmd>& Cmds();
  // The scale the item is drawn at (0 in data reads as 1).
  int Scale() const { return m_pData->m_cScale == 0 ? 1 : m_pData->m_cScale; }
  bool SharesData() const { return !m_pOwn; }

  int m_bCarried = 0;
  int m_nRecord = -1;  // a placed item: its record in g_ItemStore

 private:
  // Keys, sizes, scale and animation from the definition the item reads.
  void SetupFromData(int key, int carried);

  std::unique_ptr<cItemData> m_pOwn;
  const cItemData* m_pData;
};
