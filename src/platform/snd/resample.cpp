/*
 * Adds 16-bit audio at any source rate to a 32-bit stereo mix, by linear interpolation in fixed
 * point. GainsOf and StepOf prepare the gains (65536 is unity) and the step (source frames, 32
 * fraction bits); MixResampled applies them and leaves pos where the next call goes on.
 */
#include "platform/snd/resample.h"

#include <algorithm>
#include <cmath>

namespace plat::snd {

namespace {
int32_t GainOf(int hundredthsDb) {
  if (hundredthsDb <= -10000) return 0;
  if (hundredthsDb >= 0) return 65536;
  // For example, -600 (6 dB down) gives 32846, about half.
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

inline int32_t Blend(int32_t a, int32_t b, uint32_t frac16) {
  // The product needs 64 bits: a difference of 65535 times a fraction near 65535 overflows 32.
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * frac16) >> 16);
}

inline int32_t Scale(int32_t s, int32_t gain) { return static_cast<int32_t>((static_cast<int64_t>(s) * gain) >> 16); }
}  // namespace

cMixGains GainsOf(int volume, int pan) {
  volume = std::clamp(volume, -10000, 0);
  pan = std::clamp(pan, -10000, 10000);
  cMixGains g;
  // Pan only lowers the far side: 1000 takes 10 dB off the left and leaves the right at volume.
  g.nLeft = GainOf(volume + std::min(0, -pan));
  g.nRight = GainOf(volume + std::min(0, pan));
  return g;
}

uint64_t StepOf(uint32_t srcRate, int outRate) {
  if (outRate <= 0) outRate = 1;
  // 22050 into 44100 gives 0x80000000, half a source frame per output frame.
  return (static_cast<uint64_t>(srcRate) << 32) / static_cast<uint64_t>(outRate);
}

int MixResampled(const int16_t* src, int64_t srcFrames, int channels, uint64_t& pos, uint64_t step,
                 cMixGains gains, int32_t* acc, int frames) {
  int done = 0;
  if (channels == 1) {
    for (; done < frames; ++done) {
      const int64_t i = static_cast<int64_t>(pos >> 32);
      if (i >= srcFrames) break;
      const int32_t a = src[i];
      // The last frame has no successor, so it blends with itself.
      const int32_t b = i + 1 < srcFrames ? src[i + 1] : a;
      const int32_t s = Blend(a, b, static_cast<uint32_t>(pos >> 16) & 0xFFFF);
      acc[2 * done] += Scale(s, gains.nLeft);
      acc[2 * done + 1] += Scale(s, gains.nRight);
      pos += step;
    }
  } else {
    for (; done < frames; ++done) {
      const int64_t i = static_cast<int64_t>(pos >> 32);
      if (i >= srcFrames) break;
      const int16_t* f = src + 2 * i;
      const int16_t* g = i + 1 < srcFrames ? f + 2 : f;
      const uint32_t frac = static_cast<uint32_t>(pos >> 16) & 0xFFFF;
      acc[2 * done] += Scale(Blend(f[0], g[0], frac), gains.nLeft);
      acc[2 * done + 1] += Scale(Blend(f[1], g[1], frac), gains.nRight);
      pos += step;
    }
  }
  // Less than frames means the source ran out.
  return done;
}

}  // namespace plat::snd
