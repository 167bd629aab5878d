// An item as an object of the stage: a 32 x 32 picture with a small box, its own copy
// of its definition (with the command list run when a character takes it), free on
// the stage or carried by a character.
#pragma once
#include "data/records/item_data.h"
#include "stage/object/stage_obj.h"

struct DDSURFACEDATA;

class cItem : public cStageObj {
 public:
  cItem();
  ~cItem() override = default;
  cItem(const cItem& other) : cStageObj() {
    m_ItemData.ReleaseRegistration();
    Assign(other);
  }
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
  // Setup's shape alone: keys, sizes, scale and animation, with no copy of data's lists
  // (what a placed item's box needs).
  void SetupShape(int key, const cItemData& data, int carried);
  // Puts the picture on stage cell (column, row), counted without the margins.
  void PlaceAtCell(int column, int row);
  // The animation's frame: advanced one drawn frame first unless still.
  int NextFrame(int still);
  // Advances the animation (unless still) and draws the item onto target.
  void Draw(DDSURFACEDATA* target, int still);
  void Assign(const cItem& other);

  cItemData m_ItemData;
  int m_bCarried = 0;
  int m_nRecord = -1;  // a placed item: its record in g_ItemStore
};
