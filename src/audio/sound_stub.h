// The least of the sound layer that start-up and the main window's requests need: the
// master volume table, sound sets that remember what they were asked to play, and a
// music player that remembers its slots and calls.  Nothing is heard; each call is
// written to a record that tests read.
//
// Without a sound device the game runs silently: DS_Init writes one log line, and
// every later sound and music call does nothing.
#pragma once
#include <string>
#include <vector>

#include "foundation/safe_container.h"
#include "platform/win/types.h"

// Master volume by the options' sound volume 0 to 10, in hundredths of a decibel.
extern const int g_nMasterVolumeTable[11];
// The table entry of an option value (a bad value is reported as a bad index, and
// entry 0 is used).
int MasterVolume(int option);

// One entry of the run-time sound table: the file, the number of buffers, the sound's
// own volume (0: the buffer's default).
struct DSSOUNDDEF {
  std::string strFile;
  int nCount = 1;
  int nVolume = 0;
};

struct DSSOUNDSET {
  std::string strName;  // the file the set was made from
  int nCount = 0;       // buffers (0: the set was not created)
  int nNext = 0;        // buffer to play next
  int nVolume = 0;      // volume given to every buffer (0: the buffer's default)
};

// Opens the sound device (start-up passes the main window, 22050, 8, 1).  false when
// there is none; the game then runs silently.
bool DS_Init(HWND window, int samplesPerSecond, int bitsPerSample, int channels);
void DS_UnInit();
// Gives sets one entry per definition and creates every set not created yet: master
// volume when it is not 0, else the definition's own volume.  Without a sound device
// the entries stay without buffers.  Returns 1.
int DS_CreateSoundSets(cSafeVector<DSSOUNDSET>& sets, const cSafeVector<DSSOUNDDEF>& defs, int masterVolume);
// Plays the set's next buffer from its start and moves to the following buffer.
void DS_Play(DSSOUNDSET& set, DWORD flags);

// The run-time sound table's sets (entries 0 to 16 system sounds, entry k + 16 row k
// of the sound table).
extern cSafeVector<DSSOUNDSET> g_SoundSets;

namespace sound_stub {
// Lines such as "play 19 buffer 0", "music file 4 bgm\a.mid", "music play 4 loop 1",
// "music stop", oldest first; the record is emptied.
std::vector<std::string> TakeRecord();
// Test hook: whether DS_Init finds a sound device (default: yes).
void SetDeviceAvailable(bool available);
// Forgets the device state, the sets and the music player.
void Reset();
}  // namespace sound_stub
