// A music player that remembers its slots and calls; nothing is heard, each call is
// written to the sound record that tests read.  The wave sound effects are the real
// ones (audio/wave_sound.h).
#pragma once
#include <string>
#include <vector>

#include "audio/sound_record.h"
#include "audio/wave_sound.h"
#include "foundation/safe_container.h"
#include "platform/win/types.h"

// The background-music player: slots 0 to 3 are the settings record's menu music,
// slot 4 the stage music.
class cBgm {
 public:
  static constexpr int kSlots = 5;
  // Gives a slot its music file.
  void SetFile(int slot, const char* name);
  // Plays the slot's music (looping while loop is set).
  void Play(int slot, int loop);
  void Stop();

  std::string m_strFile[kSlots];
  int m_nPlaying = -1;  // slot being played, -1 when stopped
};
extern cBgm g_Bgm;

namespace sound_stub {
// Lines such as "play 19 buffer 0", "music file 4 bgm\a.mid", "music play 4 loop 1",
// "music stop", oldest first; the record is emptied.
std::vector<std::string> TakeRecord();
// Test hook: whether DS_Init finds a sound device (default: yes).
void SetDeviceAvailable(bool available);
// Closes the sound device, forgets the sets and the music player, and switches the
// record on.
void Reset();
}  // namespace sound_stub
