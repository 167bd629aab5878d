#include "platform/snd/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
constexpr int kDefaultRate = 44100;
constexpr int kChunkFrames = 1024;

// The source list and the device state; mixLock is held while a mix runs, so a source
// that has been removed is never called again.  The state is never destroyed: sound
// objects of static lifetime leave the mixer while the program ends.
struct cMixerState {
  std::mutex mixLock;
  std::vector<cMixSource*> sources;
  std::mutex deviceLock;  // opening and closing
  int nUsers = 0;
  SDL_AudioDeviceID device = 0;
  std::atomic<int> nRate{kDefaultRate};
  std::atomic<bool> bUseDevice{true};
  std::atomic<uint64_t> nDeviceFrames{0};
};

cMixerState& State() {
  static cMixerState* state = new cMixerState;
  return *state;
}

void Mix(int16_t* out, int frames) {
  cMixerState& s = State();
  int32_t acc[kChunkFrames * 2];
  const int rate = s.nRate.load();
  std::lock_guard<std::mutex> lock(s.mixLock);
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    std::fill(acc, acc + n * 2, 0);
    for (cMixSource* source : s.sources) source->MixInto(acc, n, rate);
    for (int i = 0; i < n * 2; ++i) out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
    out += n * 2;
    frames -= n;
  }
}

void DeviceCallback(void*, Uint8* stream, int len) {
  const int frames = len / static_cast<int>(2 * sizeof(int16_t));
  Mix(reinterpret_cast<int16_t*>(stream), frames);
  State().nDeviceFrames += static_cast<uint64_t>(frames);
}

// SDL starts its event queue with the audio, and a queue started here would take
// SIGINT and SIGTERM over from the process: the signals keep their own handling (the
// window's start installs SDL's handlers where it wants them).
bool InitAudio() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, nullptr);
  return ok;
}

void OpenDevice(cMixerState& s) {
  if (!InitAudio()) return;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kDefaultRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kChunkFrames;
  want.callback = DeviceCallback;
  s.nDeviceFrames = 0;
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  s.nRate = have.freq;
  SDL_PauseAudioDevice(s.device, 0);
}

void CloseDevice(cMixerState& s) {
  if (s.device == 0) return;
  SDL_CloseAudioDevice(s.device);
  s.device = 0;
  s.nRate = kDefaultRate;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

void MixerAdd(cMixSource* source) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end()) s.sources.push_back(source);
}

void MixerRemove(cMixSource* source) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), source), s.sources.end());
}

int MixerRate() { return State().nRate.load(); }

void MixerPull(int16_t* out, int frames) { Mix(out, frames); }

void MixerOpen() {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.deviceLock);
  if (s.nUsers++ == 0 && s.bUseDevice) OpenDevice(s);
}

void MixerClose() {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.deviceLock);
  if (s.nUsers == 0) return;
  if (--s.nUsers == 0) CloseDevice(s);
}

bool MixerHasDevice() {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.deviceLock);
  return s.device != 0;
}

void MixerUseDeviceForTests(bool use) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.deviceLock);
  s.bUseDevice = use;
  if (!use) CloseDevice(s);
  if (use && s.nUsers > 0 && s.device == 0) OpenDevice(s);
}

uint64_t MixerDeviceFrames() { return State().nDeviceFrames.load(); }
