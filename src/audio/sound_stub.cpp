/*
 * Tracks the music slots and writes each accepted call as a line to the shared sound record; calls
 * made while the sound device is closed change nothing and leave no line.
 */
#include "audio/sound_stub.h"

#include "foundation/log.h"

cBgm g_Bgm;

namespace {
bool DeviceOpen() { return DS_IsOpen(); }
void Record(const std::string& line) { sound_record::Add(line); }
}  // namespace

void cBgm::SetFile(int slot, const char* name) {
  if (!DeviceOpen() || slot < 0 || slot >= kSlots) return;
  m_strFile[slot] = name ? name : "";
  std::string line;
  FormatString(line, "music file %d %s", slot, m_strFile[slot].c_str());
  Record(line);
}

void cBgm::Play(int slot, int loop) {
  if (!DeviceOpen() || slot < 0 || slot >= kSlots) return;
  m_nPlaying = slot;
  std::string line;
  FormatString(line, "music play %d loop %d", slot, loop);
  Record(line);
}

void cBgm::Stop() {
  if (!DeviceOpen()) return;
  m_nPlaying = -1;
  Record("music stop");
}

namespace sound_stub {
std::vector<std::string> TakeRecord() { return sound_record::Take(); }

void SetDeviceAvailable(bool available) { DS_SetDeviceAvailableForTests(available); }

// The device stays closed afterwards, so music calls are ignored until DS_Init succeeds. The take
// discards lines left by an earlier test.
void Reset() {
  DS_UnInit();
  DS_SetDeviceAvailableForTests(true);
  g_SoundSets.clear();
  g_Bgm = cBgm();
  sound_record::Take();
  sound_record::Enable(true);
}
}  // namespace sound_stub
