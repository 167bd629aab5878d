// Secondary sound buffers: PCM samples played once or looping into the mixer, each
// with its own play position, volume, pan and frequency.  Duplicates share the samples
// and have a position and settings of their own.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/snd/mixer.h"
#include "platform/snd/resample.h"
#include "platform/snd/wave.h"

namespace plat::snd {

constexpr int kVolumeMin = -10000;
constexpr int kVolumeMax = 0;
constexpr int kPanLeft = -10000;
constexpr int kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;
constexpr uint32_t kPlayLooping = 1;

class cSoundBuffer final : public cMixSource {
 public:
  // A buffer holding the samples (8-bit unsigned or 16-bit signed, 1 or 2 channels,
  // 100 to 200000 frames per second, at least one whole frame); null for any other
  // format, or when the samples would take the sample budget (sample_budget.h) past
  // its limit.  The buffer joins the mixer stopped, at volume 0, centred.
  static std::unique_ptr<cSoundBuffer> Create(const cWaveFormat& format, const uint8_t* bytes, size_t size);
  // A buffer on the same samples, with the source's format, stopped at position 0,
  // with the source's volume, pan and frequency.
  std::unique_ptr<cSoundBuffer> Duplicate() const;
  ~cSoundBuffer() override;
  cSoundBuffer(const cSoundBuffer&) = delete;
  cSoundBuffer& operator=(const cSoundBuffer&) = delete;

  // Each takes effect from the next mixed frame.
  void Play(uint32_t flags);  // from the current position; kPlayLooping loops
  void Stop();                // keeps the position
  void SetCurrentPosition(uint32_t byteOffset);
  uint32_t GetCurrentPosition() const;  // in bytes of the buffer's format
  bool IsPlaying() const { return m_bPlaying.load(); }
  void SetVolume(int volume);  // clamped to -10000..0
  int GetVolume() const;
  void SetPan(int pan);  // clamped to -10000..10000
  int GetPan() const;
  // Frames per second to play at (0: the format's own); false outside 100..200000.
  bool SetFrequency(uint32_t hz);
  uint32_t GetFrequency() const;  // the rate in use
  const cWaveFormat& Format() const { return m_Format; }
  uint32_t SizeBytes() const { return static_cast<uint32_t>(m_nFrames) * m_Format.nBlockAlign; }

  void MixInto(int32_t* acc, int frames, int rate) override;
  // A stopped buffer waits out of the mix until it plays again.
  bool Idle() const override { return !m_bPlaying.load(); }

 private:
  cSoundBuffer(const cWaveFormat& format, std::shared_ptr<const std::vector<int16_t>> samples);

  const cWaveFormat m_Format;
  const std::shared_ptr<const std::vector<int16_t>> m_Samples;  // frames of m_Format.nChannels
  const int64_t m_nFrames;
  mutable std::mutex m_Lock;  // the settings and the position against the mixer
  std::atomic<bool> m_bPlaying{false};
  bool m_bLoop = false;
  uint64_t m_nPos = 0;  // in frames of 1/2^32
  int m_nVolume = 0;
  int m_nPan = 0;
  uint32_t m_nFrequency = 0;  // 0: the format's own
  cMixGains m_Gains;
};

}  // namespace plat::snd
