#include "audio/wave_sound.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "audio/sound_record.h"
#include "foundation/log.h"
#include "platform/snd/mixer.h"

const int g_nMasterVolumeTable[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

cSafeVector<DSSOUNDSET> g_SoundSets;

namespace {
// DS_Play runs on the main thread, the cursor sound and the volume calls on the game
// thread: the module's state and the round-robin index are shared under one lock.
std::recursive_mutex g_lock;
bool g_bOpen = false;
bool g_bDeviceAvailable = true;
HWND g_hWnd = nullptr;
plat::snd::cWaveFormat g_Primary;
cSafeVector<DSSOUNDSET>* g_pSets = nullptr;
const cSafeVector<DSSOUNDDEF>* g_pDefs = nullptr;

plat::snd::cSoundBuffer* BufferOf(const DSSOUNDSET& set, int n) {
  if (n < 0 || n >= static_cast<int>(set.Buffers.size())) return nullptr;
  return set.Buffers[static_cast<size_t>(n)].get();
}

void RecordPlay(const DSSOUNDSET& set, int buffer) {
  int index = -1;
  if (!g_SoundSets.empty() && &set >= g_SoundSets.data() && &set < g_SoundSets.data() + g_SoundSets.size())
    index = static_cast<int>(&set - g_SoundSets.data());
  std::string line;
  FormatString(line, "play %d buffer %d", index, buffer);
  sound_record::Add(line);
}
}  // namespace

int MasterVolume(int option) {
  if (option < 0 || option > 10) {
    ReportBadIndex('V', option, 11, static_cast<int>(sizeof(int)));
    return g_nMasterVolumeTable[0];
  }
  return g_nMasterVolumeTable[option];
}

void DS_SetDeviceAvailableForTests(bool available) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_bDeviceAvailable = available;
}

bool DS_IsOpen() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  return g_bOpen;
}

bool DS_Init(HWND window, int samplesPerSecond, int bitsPerSample, int channels) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (g_bOpen) DS_UnInit();
  if (!g_bDeviceAvailable) {
    TraceText("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  MixerOpen();
  // The primary format is kept for reference; buffers keep their own formats and
  // the mix runs at the output's rate.
  g_Primary = plat::snd::cWaveFormat{};
  g_Primary.wFormatTag = plat::snd::kWaveFormatPcm;
  g_Primary.nChannels = static_cast<uint16_t>(channels);
  g_Primary.nSamplesPerSec = static_cast<uint32_t>(samplesPerSecond);
  g_Primary.wBitsPerSample = static_cast<uint16_t>(bitsPerSample);
  g_Primary.nBlockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  g_Primary.nAvgBytesPerSec = g_Primary.nSamplesPerSec * g_Primary.nBlockAlign;
  g_hWnd = window;
  g_pSets = nullptr;
  g_pDefs = nullptr;
  g_bOpen = true;
  return true;
}

void DS_UnInit() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return;
  if (g_pSets)
    for (DSSOUNDSET& set : *g_pSets) DS_ReleaseSoundSet(set);
  g_pSets = nullptr;
  g_pDefs = nullptr;
  g_hWnd = nullptr;
  g_bOpen = false;
  MixerClose();
}

bool DS_LoadWave(const char* file, DSWAVE& wave) {
  std::string why;
  return plat::snd::ReadWaveFile(file ? file : "", wave.Format, wave.Samples, why);
}

void DS_FreeWave(DSWAVE& wave) { std::vector<uint8_t>().swap(wave.Samples); }

bool DS_LoadBuffer(std::unique_ptr<plat::snd::cSoundBuffer>& buffer, const char* file) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return true;
  DSWAVE wave;
  if (!DS_LoadWave(file, wave)) {
    TraceF("%s読み込み失敗！", file);
    return false;
  }
  buffer = plat::snd::cSoundBuffer::Create(wave.Format, wave.Samples.data(), wave.Samples.size());
  DS_FreeWave(wave);
  if (!buffer) {
    TraceF("%s生成失敗！", file);
    return false;
  }
  return true;
}

bool DS_DuplicateBuffer(std::unique_ptr<plat::snd::cSoundBuffer>& buffer, const plat::snd::cSoundBuffer* source) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return true;
  if (!source) return false;
  buffer = source->Duplicate();
  return buffer != nullptr;
}

cSafeVector<DSSOUNDDEF> SoundDefsOf(const std::vector<std::string>& files) {
  cSafeVector<DSSOUNDDEF> defs;
  defs.assign(files.size(), DSSOUNDDEF{});
  for (size_t k = 0; k < files.size(); ++k) {
    defs[k].strFile = files[k];
    defs[k].nCount = 1;
    defs[k].nVolume = 0;
  }
  return defs;
}

namespace {
// The set's buffers, the first loaded from the file or, with shared, a duplicate of
// that buffer of another set made from the same file (its samples are not read again).
bool MakeSoundSet(DSSOUNDSET& set, const char* file, int count, int volume, const plat::snd::cSoundBuffer* shared) {
  DS_ReleaseSoundSet(set);
  set.strName.clear();
  if (count <= 0) {
    TraceF("%sのメモリ確保失敗！", file);
    return false;
  }
  std::vector<std::unique_ptr<plat::snd::cSoundBuffer>> buffers(static_cast<size_t>(count));
  if (shared ? !DS_DuplicateBuffer(buffers[0], shared) : !DS_LoadBuffer(buffers[0], file)) return false;
  for (int i = 1; i < count; ++i) {
    if (!DS_DuplicateBuffer(buffers[static_cast<size_t>(i)], buffers[0].get())) {
      TraceF("%sのメモリ共用バッファの生成失敗！", file);
      return false;
    }
  }
  set.Buffers = std::move(buffers);
  set.nCount = count;
  set.strName = file;
  set.nNext = 0;
  // A duplicate has its source's volume: a shared set is given its own.
  if (volume != 0 || shared)
    for (int i = 0; i < count; ++i) DS_SetVolume(set, i, volume, 0);
  return true;
}
}  // namespace

bool DS_CreateSoundSet(DSSOUNDSET& set, const char* file, int count, int volume) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return true;
  return MakeSoundSet(set, file, count, volume, nullptr);
}

void DS_ReleaseSoundSet(DSSOUNDSET& set) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  // The duplicates first, then the buffer that holds the samples.
  while (set.Buffers.size() > 1) set.Buffers.pop_back();
  set.Buffers.clear();
  set.nCount = 0;
  set.nNext = 0;
}

int DS_CreateSoundSets(cSafeVector<DSSOUNDSET>& sets, const cSafeVector<DSSOUNDDEF>& defs, int masterVolume) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  // The table has its entries with or without a device; without one no set gets
  // buffers, and playing an entry does nothing.
  if (sets.size() < defs.size()) sets.resize(defs.size());
  if (!g_bOpen) return 1;
  g_pSets = &sets;
  g_pDefs = &defs;
  // A file is read and decoded once: every entry that names it shares its samples.
  std::unordered_map<std::string, const plat::snd::cSoundBuffer*> loaded;
  for (int i = 0; i < static_cast<int>(sets.size()) && i < static_cast<int>(defs.size()); ++i) {
    DSSOUNDSET& set = sets.At(i);
    if (!set.Buffers.empty()) {
      loaded.emplace(set.strName, set.Buffers[0].get());
      continue;
    }
    const DSSOUNDDEF& def = defs.At(i);
    const int volume = masterVolume != 0 ? masterVolume : def.nVolume;
    const auto found = loaded.find(def.strFile);
    if (found == loaded.end()) {
      // A file that failed stays failed for the later entries (null): it is not read
      // again.  An entry of no buffers reads nothing.
      const bool made = MakeSoundSet(set, def.strFile.c_str(), def.nCount, volume, nullptr);
      if (made || def.nCount > 0) loaded.emplace(def.strFile, made ? set.Buffers[0].get() : nullptr);
    } else if (found->second) {
      MakeSoundSet(set, def.strFile.c_str(), def.nCount, volume, found->second);
    }
  }
  return 1;
}

void DS_Play(DSSOUNDSET& set, DWORD flags) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return;
  plat::snd::cSoundBuffer* buffer = BufferOf(set, set.nNext);
  if (!buffer) return;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(flags);
  RecordPlay(set, set.nNext);
  if (++set.nNext >= set.nCount) set.nNext = 0;
}

int DS_SetVolume(DSSOUNDSET& set, int n, int volume, int relative) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return 0;
  plat::snd::cSoundBuffer* buffer = BufferOf(set, n);
  if (!buffer) return 0;
  if (relative == 1) volume += buffer->GetVolume();
  volume = std::clamp(volume, plat::snd::kVolumeMin, plat::snd::kVolumeMax);
  buffer->SetVolume(volume);
  return volume;
}

int DS_GetVolume(const DSSOUNDSET& set, int n) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen) return 0;
  const plat::snd::cSoundBuffer* buffer = BufferOf(set, n);
  return buffer ? buffer->GetVolume() : 0;
}

void DS_PlayCursorSound(DWORD input, int mask, int n) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (!g_bOpen || !g_pSets || n < 0 || n >= static_cast<int>(g_pSets->size())) return;
  constexpr DWORD kLeft = 1, kRight = 2, kUp = 4, kDown = 8;
  DSSOUNDSET& set = (*g_pSets)[static_cast<size_t>(n)];
  if ((mask & 1) && (input & (kLeft | kRight))) DS_Play(set, 0);
  if ((mask & 2) && (input & (kUp | kDown))) DS_Play(set, 0);
}
