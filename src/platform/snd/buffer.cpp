/*
 * Decodes PCM bytes once into 16-bit samples and plays them into the mixer's accumulator. Create
 * checks the format and reserves memory in the sample budget; the constructor then registers the
 * buffer with the mixer, and Duplicate registers another on the same samples. The setters and
 * MixInto meet under m_Lock, so a mixed block uses one consistent position, rate and set of gains.
 */
#include "platform/snd/buffer.h"

#include <algorithm>

#include "platform/snd/sample_budget.h"

namespace plat::snd {

std::unique_ptr<cSoundBuffer> cSoundBuffer::Create(const cWaveFormat& format, const uint8_t* bytes, size_t size) {
  const int channels = format.nChannels;
  const int bits = format.wBitsPerSample;
  if (format.wFormatTag != kWaveFormatPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
      format.nBlockAlign != channels * bits / 8 || format.nSamplesPerSec < kFrequencyMin ||
      format.nSamplesPerSec > kFrequencyMax)
    return nullptr;
  // A trailing partial frame is dropped. The upper limit keeps frames x nBlockAlign within 31
  // bits, so SizeBytes and the byte positions cannot overflow.
  const size_t frames = size / format.nBlockAlign;
  if (frames == 0 || frames > 0x7FFFFFFF / format.nBlockAlign) return nullptr;
  // The samples count in the budget until the last buffer on them goes.
  const size_t held = frames * channels * sizeof(int16_t);
  // The bytes counted are those of the decoded form, so 8-bit sound costs twice its size: 1000
  // mono frames take 2000.
  if (!sample_budget::Take(held)) return nullptr;
  std::unique_ptr<std::vector<int16_t>> decoded;
  try {
    decoded = std::make_unique<std::vector<int16_t>>(frames * channels);
  } catch (...) {
    sample_budget::Give(held);
    throw;
  }
  // The deleter gives the bytes back also when the shared record cannot be made.
  std::shared_ptr<std::vector<int16_t>> samples(decoded.release(), [held](std::vector<int16_t>* v) {
    delete v;
    sample_budget::Give(held);
  });
  int16_t* out = samples->data();
  if (bits == 8) {
    // Unsigned 8-bit has its zero at 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
    for (size_t i = 0; i < frames * channels; ++i) out[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
  } else {
    // Little-endian pairs, joined unsigned and then reinterpreted: bytes 00 80 give 0x8000, which
    // is -32768.
    for (size_t i = 0; i < frames * channels; ++i)
      out[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
  }
  return std::unique_ptr<cSoundBuffer>(new cSoundBuffer(format, std::move(samples)));
}

cSoundBuffer::cSoundBuffer(const cWaveFormat& format, std::shared_ptr<const std::vector<int16_t>> samples)
    : m_Format(format),
      m_Samples(std::move(samples)),
      m_nFrames(static_cast<int64_t>(m_Samples->size()) / format.nChannels) {
  MixerAdd(this);
}

cSoundBuffer::~cSoundBuffer() { MixerRemove(this); }

std::unique_ptr<cSoundBuffer> cSoundBuffer::Duplicate() const {
  // The copy is already in the mixer here, but stopped, so MixInto leaves before it reads the
  // settings still being copied.
  std::unique_ptr<cSoundBuffer> copy(new cSoundBuffer(m_Format, m_Samples));
  std::lock_guard<std::mutex> lock(m_Lock);
  copy->m_nVolume = m_nVolume;
  copy->m_nPan = m_nPan;
  copy->m_nFrequency = m_nFrequency;
  copy->m_Gains = m_Gains;
  return copy;
}

void cSoundBuffer::Play(uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bLoop = (flags & kPlayLooping) != 0;
    m_bPlaying = true;
  }
  MixerWake(this);
}

void cSoundBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bPlaying = false;
}

void cSoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Rounds down to a whole frame and stops at the last one: with 4-byte frames, offset 10 gives
  // frame 2.
  const int64_t frame = std::min<int64_t>(byteOffset / m_Format.nBlockAlign, m_nFrames - 1);
  m_nPos = static_cast<uint64_t>(frame) << 32;
}

uint32_t cSoundBuffer::GetCurrentPosition() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // MixInto can return with a full block before it wraps or ends the sound, so the position may
  // lie past the end.
  const int64_t frame = std::min<int64_t>(static_cast<int64_t>(m_nPos >> 32), m_nFrames);
  return static_cast<uint32_t>(frame) * m_Format.nBlockAlign;
}

void cSoundBuffer::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_nVolume = std::clamp(volume, kVolumeMin, kVolumeMax);
  m_Gains = GainsOf(m_nVolume, m_nPan);
}

int cSoundBuffer::GetVolume() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nVolume;
}

void cSoundBuffer::SetPan(int pan) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_nPan = std::clamp(pan, kPanLeft, kPanRight);
  m_Gains = GainsOf(m_nVolume, m_nPan);
}

int cSoundBuffer::GetPan() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nPan;
}

bool cSoundBuffer::SetFrequency(uint32_t hz) {
  if (hz != kFrequencyOriginal && (hz < kFrequencyMin || hz > kFrequencyMax)) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  m_nFrequency = hz;
  return true;
}

uint32_t cSoundBuffer::GetFrequency() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nFrequency ? m_nFrequency : m_Format.nSamplesPerSec;
}

void cSoundBuffer::MixInto(int32_t* acc, int frames, int rate) {
  // A quick way out without the lock; the check is repeated under it because Stop may come in
  // between.
  if (!m_bPlaying.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_bPlaying) return;
  const uint64_t step = StepOf(m_nFrequency ? m_nFrequency : m_Format.nSamplesPerSec, rate);
  const int16_t* src = m_Samples->data();
  const int channels = m_Format.nChannels;
  int done = 0;
  while (done < frames) {
    done += MixResampled(src, m_nFrames, channels, m_nPos, step, m_Gains, acc + 2 * done, frames - done);
    if (done >= frames) break;
    if (!m_bLoop) {
      m_bPlaying = false;
      // Parked at the end, so GetCurrentPosition reports the full size; Play does not rewind.
      m_nPos = static_cast<uint64_t>(m_nFrames) << 32;
      break;
    }
    // Takes off one length instead of setting 0, which keeps the overshoot: 1000.25 in a
    // 1000-frame loop goes on at 0.25.
    m_nPos -= static_cast<uint64_t>(m_nFrames) << 32;
  }
}

}  // namespace plat::snd
