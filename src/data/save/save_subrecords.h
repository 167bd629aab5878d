// The small records of a save: the status of one player carried to the next stage,
// the result of one cleared stage, the record of one challenge stage, and the summary
// of a story slot (memory only).
#pragma once
#include <cstdint>
#include <string>

#include "data/records/chara_data.h"
#include "foundation/record.h"
#include "platform/win/localtime.h"

// The status of one player carried from stage to stage: five counters, and the
// carried members of the hero's character definition (carry-over groups 0 to 10 and
// 13 to 21).  Body: the five counters (no strings), then the whole body of the
// embedded definition.
class cSaveChara : public cDataRecord {
 public:
  cSaveChara() { Clear(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  int32_t m_nHP = 0;        // hit points now (group 11)
  int32_t m_nSP = 0;        // special points now (group 12)
  int32_t m_nTimeLeft = 0;  // time left (group 22)
  int32_t m_nLives = 0;     // lives left (group 23)
  int32_t m_nMusicRow = 0;  // stage music row (group 24)
  cCharaData m_Chara;       // the carried definition members
};

// The result of one cleared stage, found by its play key.
class cStageResult : public cDataRecord {
 public:
  cStageResult() { Clear(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  std::string m_strStageKey;  // stage key when the stage was cleared
  std::string m_strPlayKey;   // stage key with the play suffix (files from 759)
  int32_t m_bSuffix = 0;      // play-suffix switch (files from 759)
  int32_t m_nSuffixA = 0;
  int32_t m_nSuffixB = 0;
  int32_t m_nValue = 0;       // the highest game score the stage was cleared with
};

// The record of one challenge stage.
class cIntPair : public cDataRecord {
 public:
  cIntPair() { Clear(); }
  void RegisterFields(int version) override;

  int32_t m_bCleared = 0;  // 1 once the stage has been cleared
  int32_t m_nBest = 0;     // best game score of the stage
};

class cProgressData;

// The summary of one story slot; never written to a file.
class cSaveSlotInfo : public cDataRecord {
 public:
  cSaveSlotInfo() { Clear(); }
  void RegisterFields(int version) override;
  // Present and not damaged, with the save time of save.
  void SetFromSave(const cProgressData& save);

  int32_t m_bPresent = 0;  // the slot file holds a save that loads
  SYSTEMTIME m_SaveTime;   // when it was saved
  int32_t m_bDamaged = 0;  // the slot file opens but its record does not load (not registered)
};
