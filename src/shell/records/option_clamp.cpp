/*
 * Replaces each out-of-range option with the value a newly built record has, reporting whether
 * anything changed.
 */
#include "shell/records/option_clamp.h"

#include "data/save/option_data.h"

namespace {

// Both bounds are allowed values; a value outside them takes the fallback, not the nearest bound.
int Keep(int32_t& value, int min, int max, int32_t fallback) {
  if (value >= min && value <= max) return 0;
  value = fallback;
  return 1;
}

}  // namespace

int ClampOptionData(cOptionData& options) {
  const cOptionData defaults;
  int changed = 0;
  changed |= Keep(options.m_nPaletteScheme, 0, cOptionData::kMaxScheme, defaults.m_nPaletteScheme);
  changed |= Keep(options.m_bBgm, 0, 1, defaults.m_bBgm);
  changed |= Keep(options.m_nSoundVolume, 0, cOptionData::kMaxVolume, defaults.m_nSoundVolume);
  changed |= Keep(options.m_nRankingMode, 0, cOptionData::kMaxRankingMode, defaults.m_nRankingMode);
  return changed;
}

int LoadOptionData(cOptionData& options, const char* path) {
  const int loaded = options.LoadFile(path);
  // Runs after a failed load too, so the options are in range either way.
  ClampOptionData(options);
  return loaded;
}
