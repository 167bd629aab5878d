// An item definition: an entry of an item palette, or an item placed on a stage (in
// the cell m_wX, m_wY, moved by its offsets in dots).  The stage keeps a copy of it in
// every item it creates; the flow engine runs its command list (item command kinds) on
// the character that takes it.
//
// Body in a file: the field block (17 entries, 24 bytes, the same for every version),
// the name, then x and y (u16 each), the inheritance flags (u32 count, one byte per
// property group), the conditions and the commands.
//
// Copies are deep: the commands are copied whole.
#pragma once
#include <cstdint>
#include <string>

#include "data/flow/cond.h"
#include "data/records/def_frame.h"
#include "data/flow/flow_cmd.h"
#include "foundation/record.h"

// How an item is taken (m_cTakeMode).
enum eItemTakeMode : int {
  ITEMTAKE_ONCE = 0,    // "1回だけ取れる": applied once, then removed from the stage
  ITEMTAKE_REPEAT = 1,  // "何回でも取れる": stays; applied again after the hero left it
  ITEMTAKE_NEVER = 2    // "取れない": never applied, neither by touch nor by a block or shot
};

constexpr int kItemGroupCount = 13;

class cItemData : public cDataRecord {
 public:
  // A new item (see SetDefault), at 0, 0.
  cItemData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The defaults of a new item: graphic 2, popup 1, scale 1, z 6, 13 flags of 0, all
  // else 0.  x, y, the conditions and the commands stay.
  void SetDefault();
  // Base reference against its palette, scale at least 1, sound within the sound
  // table, then every command validated.
  void Validate();
  // The palette references of every command.
  void ValidateCommands();
  // Copies the flagged groups from the base.
  void Inherit();

  uint8_t m_cBaseSource = 0;   // PaletteSource
  int16_t m_sBaseIndex = 0;    // entry of the base in its palette's item list
  uint8_t m_cCondCombine = 0;  // CondCombine of the conditions
  uint8_t m_cCondLatch = 0;    // once the conditions held, they hold for the rest of the run
  int16_t m_sOffsetX = 0;      // dots added to the placed or summoned position
  int16_t m_sOffsetY = 0;
  int16_t m_sPicture = 0;      // picture number
  uint8_t m_cGraphic = 0;      // GraphicSource
  int16_t m_sPictureRow = 0;   // second picture number
  uint8_t m_cZ = 0;            // drawing layer 0 to 7
  uint8_t m_cHidden = 0;       // not drawn
  uint8_t m_cOverlay = 0;      // a mark is drawn over the item
  int16_t m_sOverlayMark = 0;  // that mark chip of "bmp\Mark.bmp"
  uint8_t m_cPopup = 0;        // taking it shows its picture over the character
  uint8_t m_cTakeMode = 0;     // eItemTakeMode
  int8_t m_cScale = 0;         // size factor, at least 1
  int16_t m_sSound = 0;        // sound-table row played when it is taken
  uint16_t m_wX = 0;           // column of a placed item (beside the fields: no padding)
  uint16_t m_wY = 0;           // row of a placed item
  std::string m_strName;

  cSafeVector<uint8_t> m_InheritFlags;
  cSafeVector<cCond> m_Conds;
  cSafeVector<cFlowCmd> m_Cmds;  // item command kinds
};

// The group copiers, in flag order.
extern const cInheritCopier<cItemData> ItemInheritTable[kItemGroupCount];

// The item definition of palette kind 1 (common palette) or 2 (play stage's palette)
// number `number`; null for any other kind or a number outside the list.
cItemData* FindItemData(int kind, int number);

// The contents of the list become n new items.
void ResizeItemVector(cSafeVector<cItemData>& list, int n);
