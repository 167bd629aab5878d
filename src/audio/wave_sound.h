// Wave sound effects: every sound of the game is a sound set, one or more buffers
// holding the same samples and played in turn, so that a sound can overlap itself.
//
// Every operation does nothing (reporting success) while the sound device is absent,
// except DS_Init.  When no audio output can be opened the device is still present and
// mixes silently, so the game runs on without sound.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/safe_container.h"
#include "platform/snd/buffer.h"
#include "platform/snd/wave.h"
#include "platform/win/types.h"

// Master volume by the options' sound volume 0 to 10, in hundredths of a decibel.
extern const int g_nMasterVolumeTable[11];
// The table entry of an option value (a bad value is reported as a bad index, and
// entry 0 is used).
int MasterVolume(int option);

// One entry of the run-time sound table: the file, the number of buffers, the sound's
// own volume (0: the buffer's default), and a third value the shell sets to 1.
struct DSSOUNDDEF {
  std::string strFile;
  int nCount = 1;
  int nVolume = 0;
  int nThird = 1;
};

struct DSSOUNDSET {
  std::string strName;  // the file the set was made from
  // Element 0 holds the loaded samples, the others are duplicates of it; empty when
  // the set was not created.
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> Buffers;
  int nCount = 0;  // number of buffers
  int nNext = 0;   // buffer to play next
};

// A wave file's format and samples.
struct DSWAVE {
  plat::snd::cWaveFormat Format;
  std::vector<uint8_t> Samples;
};

// Opens the sound device (start-up passes the main window, 22050, 8, 1; the format
// is taken note of, and the mix runs at the output's own rate).  false when there is
// no device; every later call then does nothing.
bool DS_Init(HWND window, int samplesPerSecond, int bitsPerSample, int channels);
// Releases every set of the table given to DS_CreateSoundSets and closes the device.
void DS_UnInit();
bool DS_LoadWave(const char* file, DSWAVE& wave);
void DS_FreeWave(DSWAVE& wave);
// A new buffer holding the file's samples.
bool DS_LoadBuffer(std::unique_ptr<plat::snd::cSoundBuffer>& buffer, const char* file);
bool DS_DuplicateBuffer(std::unique_ptr<plat::snd::cSoundBuffer>& buffer, const plat::snd::cSoundBuffer* source);
// The definitions start-up makes of the run-time sound list's files: one buffer each,
// the buffer's default volume.
cSafeVector<DSSOUNDDEF> SoundDefsOf(const std::vector<std::string>& files);
// Loads the file into count buffers; a volume other than 0 is set on each.
bool DS_CreateSoundSet(DSSOUNDSET& set, const char* file, int count, int volume);
void DS_ReleaseSoundSet(DSSOUNDSET& set);
// Gives sets one entry per definition and creates every set that has no buffers yet:
// master volume when it is not 0, else the definition's own volume.  A file is read
// once: the entries that name it share its samples, and after a failure stay empty
// without reading it again.  A failed set stays empty.  Returns 1.
int DS_CreateSoundSets(cSafeVector<DSSOUNDSET>& sets, const cSafeVector<DSSOUNDDEF>& defs, int masterVolume);
// Plays the set's next buffer from its start and moves to the following buffer.
void DS_Play(DSSOUNDSET& set, DWORD flags);
// Sets buffer n's volume (adding its current volume when relative is 1), clamped to
// -10000..0; returns the volume set (0 when there is no such buffer).
int DS_SetVolume(DSSOUNDSET& set, int n, int volume, int relative);
int DS_GetVolume(const DSSOUNDSET& set, int n);
// The menu cursor sound: set n of the table plays for left or right in the input
// word under mask bit 0, and again for up or down under mask bit 1.
void DS_PlayCursorSound(DWORD input, int mask, int n);

// The run-time sound table's sets (entries 0 to 16 system sounds, entry k + 16 row k
// of the sound table).
extern cSafeVector<DSSOUNDSET> g_SoundSets;

// Whether DS_Init has opened the device.
bool DS_IsOpen();
// Tests: whether DS_Init finds a sound device (default: yes).
void DS_SetDeviceAvailableForTests(bool available);
