// The player's own choices, user_data\Option.dat: the 8-bit colour scheme, the music
// switch, the sound-effect volume and the ranking entry.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/record.h"

class cOptionData : public cDataRecord {
 public:
  // Options rows of the settings' options menu.
  enum { kRowScheme = 0, kRowBgm = 1, kRowVolume = 2, kRowRankingMode = 3, kRowRankingName = 4, kRowBack = 5 };
  static constexpr int kMaxScheme = 23;
  static constexpr int kMaxVolume = 10;
  static constexpr int kMaxRankingMode = 3;

  cOptionData();
  void RegisterFields(int version) override;

  // One step up (+1) or down (-1) of the number a row edits, wrapping around its range
  // (the highest value follows 0 and 0 follows the highest).  Rows that edit no number
  // are left alone.
  void StepRow(int row, int delta);
  // The volume step and the ranking mode as their users index tables with them: values
  // a hand-edited file holds outside the range are clamped here and kept as stored.
  int VolumeIndex() const;
  int RankingModeIndex() const;
  // A step with wrap-around within 0 .. max.
  static int StepWrapped(int value, int delta, int max);

  int32_t m_nPaletteScheme = 0;  // 0 to 23: the blend table bmp\hbt\hbtNN.dat
  int32_t m_bBgm = 0;            // background music on
  int32_t m_nSoundVolume = 0;    // 0 silent to 10 full volume
  int32_t m_nRankingMode = 0;    // 0 to 3, captions m_RankModeNames of the settings
  std::string m_strRankingName;  // name for ranking entries, up to 3 characters
};
