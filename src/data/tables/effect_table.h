// The effect table, Effect.dat: animated effects whose pictures are cells of one size
// laid side by side in one bitmap.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/record.h"

// One frame of an effect.
class cEffectFrame : public cDataRecord {
 public:
  cEffectFrame();
  void RegisterFields(int version) override;

  int32_t m_nPicture = 0;   // cell k is taken at x = k x cell width, y = 0
  int32_t m_nDuration = 1;  // tenths of a second
};

using cEffectFrameList = cSafeVector<cEffectFrame>;

// Reads a frame list with template frames (duration 1).
void ReadEffectFrameVector(cEffectFrameList& list, cDataFile* file);

// One row of Effect.dat.
class cEffectData : public cDataRecord {
 public:
  cEffectData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;
  // Clears fields and strings; cell 32 x 32, not enlargeable; the frames stay.
  void SetDefault();

  std::string m_strName;
  int32_t m_nExtra = 0;  // kept and written back
  std::string m_strFile;  // the effect's BMP file
  int32_t m_nWidth = 32;  // cell width in dots
  int32_t m_nHeight = 32;
  int32_t m_bEnlarge = 0;  // drawn stretched by a size factor above 1
  cEffectFrameList m_Frames;
};
