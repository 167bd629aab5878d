/*
 * Forwards to the wave sound layer and its record; Reset closes the device before emptying the set
 * table, then discards old lines.
 */
#include "audio/sound_test_hooks.h"


namespace sound_test_hooks {
std::vector<std::string> TakeRecord() { return sound_record::Take(); }

void SetDeviceAvailable(bool available) { DS_SetDeviceAvailableForTests(available); }

void Reset() {
  DS_UnInit();
  DS_SetDeviceAvailableForTests(true);
  g_SoundSets.clear();
  sound_record::Take();
  sound_record::Enable(true);
}
}  // namespace sound_test_hooks
