// An item as an object of the stage: a 32 x 32 picture with a small box and its
// definition (with the command list run when a character takes it), free on the stage
// or carried by a character.  A placed item whose definition play never changes (no
// commands, a set scale) reads its placement in place, found by its key through the
// record g_ItemStore keeps of it; any other keeps its own copy.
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
  // Setup's shape alone (keys, sizes, scale and animation) from data; afterwards the
  // item reads the placement that g_ItemStore holds for its key (none while the store
  // holds no record of that key: then a new item's values).
  void SetupShape(int key, const cItemData& data, int carried);
  // Setup of a free placed item: SetupShape where play cannot change the placement (no
  // commands, a scale that is set), else Setup on a copy.
  void SetupPlaced(int key, const cItemData& placement);
  // Puts the picture on stage cell (column, row), counted without the margins, at the
  // item's scale or the given one.
  void PlaceAtCell(int column, int row) { PlaceAtCell(column, row, Scale()); }
  void PlaceAtCell(int column, int row, int scale);
  // The animation's frame: advanced one drawn frame first unless still.
  int NextFrame(int still);
  // Advances the animation (unless still) and draws the item onto target.
  void Draw(DDSURFACEDATA* target, int still);
  void Assign(const cItem& other);

  const cItemData& Data() const { return m_pOwn ? *m_pOwn : PlacedData(); }
  // The item's own copy of its definition, made on the first call where it reads a
  // placement in place.
  cItemData& OwnData();
  // The command list run when a character takes the item.
  cSafeVector<cFlowCmd>& Cmds();
  // The scale the item is drawn at (0 in data reads as 1).
  int Scale() const { return ScaleOf(Data()); }
  static int ScaleOf(const cItemData& data) { return data.m_cScale == 0 ? 1 : data.m_cScale; }
  bool SharesData() const { return !m_pOwn; }
  // A placed item: its record in g_ItemStore, else -1.
  int Record() const;

  // The members below share what the base object leaves free at its end: a near item
  // is kept for every placed item in view, and a pile of them is held item by item.
  uint8_t m_bCarried : 1 = 0;

 private:
  // Keys, sizes, scale and animation from data.
  void SetupFromData(int key, const cItemData& data, int carried);
  // The placement of the item's record, or a new item's values.
  const cItemData& PlacedData() const;

  uint8_t m_bPlaced : 1 = 0;  // reads the placement of its record (no own copy)
  std::unique_ptr<cItemData> m_pOwn;
};
