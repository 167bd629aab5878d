/*
 * Streams one music file into the mixer through a short buffer of decoded frames. Play rewinds the
 * decoder and resets the buffer and counters; each MixInto then lets Fill decode as far ahead as
 * it needs, mixes from m_nPos and drops the frames it has passed. The control methods change the
 * same fields as the mix, so both sides work under m_Lock.
 */
#include "platform/snd/vox.h"

#include <algorithm>

#include "platform/snd/resample.h"
#include "platform/snd/wave.h"

namespace plat::snd {

namespace {
constexpr int kDecodeFrames = 4096;
}

cVox::cVox() { MixerAdd(this); }

cVox::~cVox() { MixerRemove(this); }

bool cVox::Open(std::string_view projectPath, std::string& why) {
  // Close takes m_Lock itself and the mutex is not recursive, so it must run before the lock
  // below. The file is read unlocked too, so a mix need not wait for it.
  Close();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(projectPath, kMaxMusicFile, bytes, why)) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Decoder.Open(std::move(bytes), why);
}

void cVox::Close() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bPlaying = false;
  m_Decoder.Close();
  m_Pcm.clear();
  m_nPos = 0;
}

void cVox::SetLoop(int count) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_nLoop = std::max(0, count);
}

void cVox::Play() {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_Decoder.IsOpen() || !m_Decoder.Rewind()) return;
  m_Pcm.clear();
  m_nPos = 0;
  m_nLoopsLeft = m_nLoop;
  m_nPassFrames = 0;
  m_bEnded = false;
  m_bPlaying = true;
}

void cVox::Stop() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bPlaying = false;
}

bool cVox::IsPlaying() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_bPlaying;
}

bool cVox::Fill(int64_t frames) {
  const int channels = m_Decoder.Channels();
  // Needs m_Lock held and an open decoder, as its channel count is a divisor here.
  while (!m_bEnded && static_cast<int64_t>(m_Pcm.size()) / channels < frames) {
    const size_t have = m_Pcm.size();
    m_Pcm.resize(have + static_cast<size_t>(kDecodeFrames) * channels);
    const int got = m_Decoder.Read(m_Pcm.data() + have, kDecodeFrames);
    m_Pcm.resize(have + static_cast<size_t>(std::max(got, 0)) * channels);
    if (got > 0) {
      m_nPassFrames += got;
      continue;
    }
    // The end of the file (or a damaged stream): go round again or end.  A pass that
    // gave no frame would give none again: the tune ends.
    const bool again = got == 0 && m_nPassFrames > 0 && (m_nLoop == kVoxLoopEndless || m_nLoopsLeft > 0) &&
                       m_Decoder.Rewind();
    if (!again) {
      m_bEnded = true;
      break;
    }
    m_nPassFrames = 0;
    // SetLoop(2) gives three passes: the count goes 2, 1, 0, and the third end finds none left.
    if (m_nLoop != kVoxLoopEndless) --m_nLoopsLeft;
  }
  return static_cast<int64_t>(m_Pcm.size()) / channels >= frames;
}

void cVox::MixInto(int32_t* acc, int frames, int rate) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_bPlaying) return;
  const int channels = m_Decoder.Channels();
  const uint64_t step = StepOf(m_Decoder.Rate(), rate);
  // The frames this mix reads, and one more to blend with.
  const int64_t need = static_cast<int64_t>((m_nPos + step * static_cast<uint64_t>(frames)) >> 32) + 2;
  // At equal rates, from position 0, a mix of 512 frames needs 514. A shortfall shows up in done
  // below.
  Fill(need);
  const int64_t buffered = static_cast<int64_t>(m_Pcm.size()) / channels;
  const int done = MixResampled(m_Pcm.data(), buffered, channels, m_nPos, step, cMixGains{}, acc, frames);
  // A tune whose last frame ends exactly with a mix still counts as playing until the next mix,
  // which adds nothing and stops it.
  if (done < frames && m_bEnded) {
    m_bPlaying = false;
    m_Pcm.clear();
    m_nPos = 0;
    return;
  }
  // Drop the frames behind the position.
  const int64_t used = std::min<int64_t>(static_cast<int64_t>(m_nPos >> 32), buffered);
  // At the end of the tune the position can lie beyond the buffer; used is capped to keep the
  // erase in range, and m_nPos keeps the rest.
  m_Pcm.erase(m_Pcm.begin(), m_Pcm.begin() + used * channels);
  m_nPos -= static_cast<uint64_t>(used) << 32;
}

}  // namespace plat::snd
