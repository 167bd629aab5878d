// A block definition: an entry of a block palette, or a block placed in one 32-dot
// cell of a stage (its column and row in m_wX, m_wY).
//
// Body in a file: the field block (18 entries, 26 bytes, the same for every version),
// the name, then x and y (u16 each), the inheritance flags (u32 count, one byte per
// property group) and the conditions (u32 count, cCond bodies).
#pragma once
#include <cstdint>
#include <string>

#include "data/flow/cond.h"
#include "data/records/def_frame.h"
#include "foundation/record.h"

// What touching a block does.
enum BlockHitKind : int {
  BLOCKHIT_NONE = 0,  // "当たらない"
  BLOCKHIT_SOLID = 1, // "当たる"
  BLOCKHIT_DEADLY = 2 // "主人公が当たると即死"
};

// The effect of a block on the hero standing on it (parameter X in m_nEffectValue).
enum BlockEffect : int {
  BLOCKEFFECT_NONE = 0,     // "なし"
  BLOCKEFFECT_JUMP = 1,     // "ジャンプ X=高さ(hbl)"
  BLOCKEFFECT_NO_JUMP = 2,  // "ジャンプ禁止"
  BLOCKEFFECT_SPEED = 3,    // "移動速度変更 X=％"
  BLOCKEFFECT_LEFT = 4,     // "左移動 X=移動速度"
  BLOCKEFFECT_RIGHT = 5     // "右移動 X=移動速度"
};

constexpr int kBlockGroupCount = 11;

class cBlockData : public cDataRecord {
 public:
  // A new block: hit 1, pass kind -1, 11 flags of 0, everything else 0 or empty.
  cBlockData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The defaults of a new block; x, y and the conditions stay.
  void SetDefault();
  // Base reference against its palette; chip 0 makes hit and keep 0.
  void Validate();
  // An item reference that names no item of its palette becomes 0 / 0.
  void ValidateItemRef();
  // Copies the flagged groups from the base.
  void Inherit();

  uint8_t m_cBaseSource = 0;   // PaletteSource
  int16_t m_sBaseIndex = 0;    // entry of the base in its palette's block list
  uint8_t m_cCondCombine = 0;  // CondCombine of the conditions
  uint8_t m_cCondLatch = 0;    // once the conditions held, they hold for the rest of the run
  int16_t m_sChip = 0;         // picture number; for graphic 0 the chip at column n / 15, row n % 15; 0 = no block
  uint8_t m_cGraphic = 0;      // GraphicSource
  int16_t m_sSubPicture = 0;   // second picture number (character and dedicated bitmaps)
  uint8_t m_cLayer = 0;        // 0 drawn behind the objects, 1 in front of them
  uint8_t m_cHidden = 0;       // not drawn (still collides)
  uint8_t m_cOverlay = 0;      // a second chip of "bmp\Mark.bmp" is drawn over the block
  int16_t m_sOverlayChip = 0;  // that chip, column n / 15, row n % 15
  uint8_t m_cHit = 0;          // BlockHitKind
  int8_t m_cPassKind = 0;      // objects of this block kind pass through; -1 none, 0 to 7
  uint8_t m_cEffect = 0;       // BlockEffect
  int32_t m_nEffectValue = 0;  // the effect's X
  uint8_t m_cItemSource = 0;   // item given to the hero standing on it: 0 none, 1 common, 2 stage palette
  int16_t m_sItemIndex = 0;    // entry of that item in the palette's item list
  uint8_t m_cKeep = 0;         // the block-summon command never replaces or removes this block
  std::string m_strName;

  uint16_t m_wX = 0;  // column of a placed block
  uint16_t m_wY = 0;  // row of a placed block
  cSafeVector<uint8_t> m_InheritFlags;
  cSafeVector<cCond> m_Conds;
  // Stage play: the conditions have held once (the latch of m_cCondLatch); not stored,
  // 0 in every block put into a cell.
  uint8_t m_bCondHeld = 0;
};

// The group copiers, in flag order.
extern const cInheritCopier<cBlockData> BlockInheritTable[kBlockGroupCount];

// The contents of the list become n new blocks.
void ResizeBlockVector(cSafeVector<cBlockData>& list, int n);
