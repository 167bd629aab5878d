// The common palette, data\CommonPalette.cpltz: the block, character and item
// definitions every stage of the project may use (palette source 1).
//
// The file holds no fields and no strings, then the three counted lists of definition
// bodies (blocks, characters, items), with no trailer.  After loading, every list
// holds at least two entries, entry 0 of each is a new default definition that is
// never a base, and no entry inherits anything (every inheritance flag is 0).
//
// The player loads it once at start-up and only reads it afterwards; the lists keep
// their elements in place from then on, so stage objects may point into them.
#pragma once
#include "data/records/block_data.h"
#include "data/records/chara_data.h"
#include "data/records/item_data.h"
#include "foundation/record.h"

class cCommonPalette : public cDataRecord {
 public:
  // One new definition in each list.
  cCommonPalette();
  // Registers nothing for any version.
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // At least two entries per list, then every entry validated.  Returns 1.
  int Normalize();

  cSafeVector<cBlockData> m_Blocks;
  cSafeVector<cCharaData> m_Charas;
  cSafeVector<cItemData> m_Items;
};

extern cCommonPalette g_CommonPalette;
