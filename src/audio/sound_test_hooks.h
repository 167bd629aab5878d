// Test hooks of the sound layer: the record of sounds played, the sound device's
// presence, and a reset between tests.  The sound layer itself is audio/wave_sound.h;
// the music manager audio/bgm/bgm.h.
#pragma once
#include <string>
#include <vector>

#include "audio/sound_record.h"
#include "audio/wave_sound.h"
#include "foundation/safe_container.h"
#include "platform/win/types.h"

namespace sound_test_hooks {
// Lines such as "play 19 buffer 0", oldest first; the record is emptied.
std::vector<std::string> TakeRecord();
// Test hook: whether DS_Init finds a sound device (default: yes).
void SetDeviceAvailable(bool available);
// Closes the sound device, forgets the sets, and switches the record on.
void Reset();
}  // namespace sound_test_hooks
