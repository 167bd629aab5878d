#include "audio/sound_stub.h"

#include <mutex>

#include "foundation/log.h"

const int g_nMasterVolumeTable[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

cSafeVector<DSSOUNDSET> g_SoundSets;

namespace {
// Sound calls come from the main thread; the record is also read by tests.
std::mutex g_recordMutex;
std::vector<std::string> g_record;
bool g_deviceAvailable = true;
bool g_deviceOpen = false;

void Record(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_record.push_back(line);
}
}  // namespace

int MasterVolume(int option) {
  if (option < 0 || option > 10) {
    ReportBadIndex('V', option, 11, static_cast<int>(sizeof(int)));
    return g_nMasterVolumeTable[0];
  }
  return g_nMasterVolumeTable[option];
}

bool DS_Init(HWND, int, int, int) {
  if (!g_deviceAvailable) {
    g_deviceOpen = false;
    WriteLog("DS_Init失敗！");
    return false;
  }
  g_deviceOpen = true;
  return true;
}

void DS_UnInit() {
  g_deviceOpen = false;
  g_SoundSets.clear();
}

int DS_CreateSoundSets(cSafeVector<DSSOUNDSET>& sets, const cSafeVector<DSSOUNDDEF>& defs, int masterVolume) {
  // The table has its entries with or without a device; without one no set gets
  // buffers, and playing an entry does nothing.
  if (sets.size() < defs.size()) sets.resize(defs.size());
  if (!g_deviceOpen) return 1;
  for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
    DSSOUNDSET& set = sets.At(i);
    if (set.nCount > 0) continue;
    const DSSOUNDDEF& def = defs.At(i);
    set.strName = def.strFile;
    set.nCount = def.nCount > 0 ? def.nCount : 1;
    set.nNext = 0;
    set.nVolume = masterVolume != 0 ? masterVolume : def.nVolume;
  }
  return 1;
}

void DS_Play(DSSOUNDSET& set, DWORD) {
  if (!g_deviceOpen || set.nCount <= 0) return;
  int index = -1;
  if (!g_SoundSets.empty() && &set >= g_SoundSets.data() && &set < g_SoundSets.data() + g_SoundSets.size()) {
    index = static_cast<int>(&set - g_SoundSets.data());
  }
  std::string line;
  FormatString(line, "play %d buffer %d", index, set.nNext);
  Record(line);
  if (++set.nNext >= set.nCount) set.nNext = 0;
}

namespace sound_stub {
std::vector<std::string> TakeRecord() {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  std::vector<std::string> out;
  out.swap(g_record);
  return out;
}

void SetDeviceAvailable(bool available) { g_deviceAvailable = available; }

void Reset() {
  g_deviceOpen = false;
  g_deviceAvailable = true;
  g_SoundSets.clear();
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_record.clear();
}
}  // namespace sound_stub
