#include "platform/snd/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
constexpr int kDefaultRate = 44100;
// The device asks for this many frames at a time (5.8 ms at 44100 frames a second): a
// sound that is asked for starts within that time, and a MIDI stream's client answers
// its notices between two asks.
constexpr int kDeviceFrames = 256;
// The mix is made in chunks of at most this many frames.
constexpr int kChunkFrames = 1024;
constexpr int32_t kFullScale = 32767;
// What the limiter lets through: 0.2 dB under full scale.
constexpr int32_t kCeiling = 32112;

// The sum of the sources past the ceiling is turned down, not clipped: the gain falls to
// what the loudest frame needs over the 2 ms before it (as far as the chunk reaches
// back), and comes back with a time constant of 100 ms.  Below the ceiling, with the
// gain back at 1, the mix passes unchanged.
struct cLimiter {
  float reduction = 0;  // 1 - the gain
  int rate = 0;
  float attackStep = 0;  // the most the gain changes in a frame before a peak
  float keep = 1;        // share of the reduction kept from one frame to the next

  void Run(const int32_t* acc, int frames, int16_t* out, int mixRate);
};

void cLimiter::Run(const int32_t* acc, int frames, int16_t* out, int mixRate) {
  if (reduction == 0) {
    int32_t peak = 0;
    for (int i = 0; i < frames * 2; ++i) {
      peak = std::max(peak, std::abs(acc[i]));
      out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -kFullScale, kFullScale));
    }
    if (peak <= kCeiling) return;
  }
  if (mixRate != rate) {
    rate = mixRate;
    attackStep = 1.0f / (0.002f * static_cast<float>(rate));
    keep = static_cast<float>(std::exp(-1.0 / (0.1 * rate)));
  }
  float need[kChunkFrames];
  float next = 0;
  for (int f = frames - 1; f >= 0; --f) {
    const int32_t p = std::max(std::abs(acc[2 * f]), std::abs(acc[2 * f + 1]));
    const float own = p > kCeiling ? 1.0f - static_cast<float>(kCeiling) / static_cast<float>(p) : 0.0f;
    next = std::max(own, next - attackStep);
    need[f] = next;
  }
  float r = reduction;
  for (int f = 0; f < frames; ++f) {
    r = std::max(need[f], r * keep);
    const float g = 1.0f - r;
    for (int c = 0; c < 2; ++c) {
      const int32_t v = static_cast<int32_t>(std::lrintf(static_cast<float>(acc[2 * f + c]) * g));
      out[2 * f + c] = static_cast<int16_t>(std::clamp<int32_t>(v, -kFullScale, kFullScale));
    }
  }
  // Less than half a step at full scale changes no sample any more.
  reduction = r < 1.0f / 65536 ? 0.0f : r;
}

// The source lists and the device state; mixLock is held while a mix runs, so a source
// that has been removed is never called again.  The state is never destroyed: sound
// objects of static lifetime leave the mixer while the program ends.
struct cMixerState {
  std::mutex mixLock;
  // The sources the mix calls: those that are not idle.  An idle source leaves the list
  // after a mix and comes back when woken.
  std::vector<cMixSource*> active;
  // Every source that joined, with its place in active (kIdle while it waits): a source
  // joins, wakes and leaves in constant time, so that a table of many sounds is made and
  // let go in time that grows with it (the order of the sources does not change their
  // sum).
  static constexpr size_t kIdle = static_cast<size_t>(-1);
  std::unordered_map<const cMixSource*, size_t> places;
  uint64_t nCalls = 0;
  std::mutex deviceLock;  // opening and closing
  int nUsers = 0;
  SDL_AudioDeviceID device = 0;
  std::atomic<int> nRate{kDefaultRate};
  std::atomic<bool> bUseDevice{true};
  std::atomic<uint64_t> nDeviceFrames{0};
  int nDeviceChunk = 0;
  cLimiter limiter;  // under mixLock
};

cMixerState& State() {
  static cMixerState* state = new cMixerState;
  return *state;
}

// Takes the source at active[at] out of the list (under mixLock).
void LeaveActive(cMixerState& s, size_t at) {
  s.places[s.active[at]] = cMixerState::kIdle;
  if (at + 1 != s.active.size()) {
    s.active[at] = s.active.back();
    s.places[s.active[at]] = at;
  }
  s.active.pop_back();
}

void Mix(int16_t* out, int frames) {
  cMixerState& s = State();
  int32_t acc[kChunkFrames * 2];
  const int rate = s.nRate.load();
  std::lock_guard<std::mutex> lock(s.mixLock);
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    std::fill(acc, acc + n * 2, 0);
    for (cMixSource* source : s.active) source->MixInto(acc, n, rate);
    s.nCalls += s.active.size();
    s.limiter.Run(acc, n, out, rate);
    out += n * 2;
    frames -= n;
  }
  for (size_t i = 0; i < s.active.size();) {
    if (s.active[i]->Idle()) {
      LeaveActive(s, i);
    } else {
      ++i;
    }
  }
}

// A new output starts with the gain at 1.
void ResetLimiter(cMixerState& s) {
  std::lock_guard<std::mutex> lock(s.mixLock);
  s.limiter.reduction = 0;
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
  want.samples = kDeviceFrames;
  want.callback = DeviceCallback;
  s.nDeviceFrames = 0;
  ResetLimiter(s);
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  s.nRate = have.freq;
  s.nDeviceChunk = have.samples;
  SDL_PauseAudioDevice(s.device, 0);
}

void CloseDevice(cMixerState& s) {
  ResetLimiter(s);
  if (s.device == 0) return;
  SDL_CloseAudioDevice(s.device);
  s.device = 0;
  s.nDeviceChunk = 0;
  s.nRate = kDefaultRate;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

void MixerAdd(cMixSource* source) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  const bool idle = source->Idle();
  if (!s.places.emplace(source, idle ? cMixerState::kIdle : s.active.size()).second) return;
  if (!idle) s.active.push_back(source);
}

void MixerRemove(cMixSource* source) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  const auto it = s.places.find(source);
  if (it == s.places.end()) return;
  if (it->second != cMixerState::kIdle) LeaveActive(s, it->second);
  s.places.erase(source);
}

void MixerWake(cMixSource* source) {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  const auto it = s.places.find(source);
  if (it == s.places.end() || it->second != cMixerState::kIdle) return;
  it->second = s.active.size();
  s.active.push_back(source);
}

uint64_t MixerSourceCalls() {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.mixLock);
  return s.nCalls;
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

int MixerDeviceChunkFrames() {
  cMixerState& s = State();
  std::lock_guard<std::mutex> lock(s.deviceLock);
  return s.nDeviceChunk;
}
