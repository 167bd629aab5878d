/*
 * Holds the player's options as four numbers and a name, with defaults for a missing file. The
 * menu changes the numbers through StepRow, while readers go through the clamped index methods.
 */
#include "data/save/option_data.h"

cOptionData::cOptionData() {
  Clear();
  m_nPaletteScheme = 0;
  m_bBgm = 1;
  m_nSoundVolume = 7;
  m_nRankingMode = 0;
  m_strRankingName = "aaa";
}

void cOptionData::RegisterFields(int) {
  AddInt(&m_nPaletteScheme, 1, "m_nPaletteScheme");
  AddInt(&m_bBgm, 1, "m_bBgm");
  AddInt(&m_nSoundVolume, 1, "m_nSoundVolume");
  AddInt(&m_nRankingMode, 1, "m_nRankingMode");
  AddString(&m_strRankingName, 1, "m_strRankingName");
}

int cOptionData::StepWrapped(int value, int delta, int max) {
  // The sum is made in 64 bits so it cannot overflow. With max 23, 23 + 1 gives 0 and 0 - 1 gives
  // 23; a stored 40 stepped down is still above 23 and gives 0.
  const long long v = static_cast<long long>(value) + delta;
  if (v > max) return 0;
  if (v < 0) return max;
  return static_cast<int>(v);
}

void cOptionData::StepRow(int row, int delta) {
  switch (row) {
    case kRowScheme:
      m_nPaletteScheme = StepWrapped(m_nPaletteScheme, delta, kMaxScheme);
      break;
    case kRowBgm:
      // Any nonzero switch counts as 1, so one step always flips it.
      m_bBgm = StepWrapped(m_bBgm ? 1 : 0, delta, 1);
      break;
    case kRowVolume:
      m_nSoundVolume = StepWrapped(m_nSoundVolume, delta, kMaxVolume);
      break;
    case kRowRankingMode:
      m_nRankingMode = StepWrapped(m_nRankingMode, delta, kMaxRankingMode);
      break;
    default:
      break;
  }
}

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

int cOptionData::VolumeIndex() const { return Clamp(m_nSoundVolume, 0, kMaxVolume); }
int cOptionData::RankingModeIndex() const { return Clamp(m_nRankingMode, 0, kMaxRankingMode); }
