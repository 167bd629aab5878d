// The Ogg music channel: a stream object that opens one Ogg Vorbis file of the game,
// plays it into the mixer once, a number of times or endlessly, and stops.  Decoding
// runs on the mixer's thread, a little ahead of the mix; a loop goes on from the first
// frame with no gap.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/snd/mixer.h"
#include "platform/snd/ogg.h"

namespace plat::snd {

constexpr int kVoxLoopEndless = 0x7FFFFFFF;

class cVox final : public cMixSource {
 public:
  cVox();
  ~cVox() override;  // stops at once and leaves the mixer
  cVox(const cVox&) = delete;
  cVox& operator=(const cVox&) = delete;

  // Opens a file of the game (a project path); false with the reason for a missing
  // file or anything but Ogg Vorbis.  The previous file is closed first.
  bool Open(std::string_view projectPath, std::string& why);
  // Ends the file (a playing one stops).
  void Close();
  // Plays after the first pass: 0 none, kVoxLoopEndless for ever, n that many more
  // times.
  void SetLoop(int count);
  void Play();  // from the start of the file
  void Stop();
  bool IsPlaying() const;

  void MixInto(int32_t* acc, int frames, int rate) override;

 private:
  bool Fill(int64_t frames);  // decodes until frames are buffered; false at the end

  mutable std::mutex m_Lock;
  cOggDecoder m_Decoder;
  bool m_bPlaying = false;
  bool m_bEnded = false;  // no more frames to decode
  int m_nLoop = 0;
  int m_nLoopsLeft = 0;
  int64_t m_nPassFrames = 0;  // frames decoded since the last start or rewind
  std::vector<int16_t> m_Pcm;  // decoded frames not yet mixed (from m_nPos's frame)
  uint64_t m_nPos = 0;         // in frames of 1/2^32 from the first buffered frame
};

// Music files larger than this are refused.
constexpr size_t kMaxMusicFile = size_t{512} << 20;

}  // namespace plat::snd
