// Adding a voice's 16-bit frames to the mix at another rate, with a gain per side.
#pragma once
#include <cstdint>

namespace plat::snd {

// Gains of the two output sides in 1/65536 (65536 = unchanged).
struct cMixGains {
  int32_t nLeft = 65536;
  int32_t nRight = 65536;
};

// The gains of a volume and a pan in hundredths of a decibel: volume -10000 to 0
// (-10000 is silence), pan -10000 (left only) to 10000 (right only).
cMixGains GainsOf(int volume, int pan);

// The position step for playing source frames at srcRate into a mix at outRate, in
// source frames of 1/2^32.
uint64_t StepOf(uint32_t srcRate, int outRate);

// Adds up to frames output frames to acc (stereo, interleaved) from src (frames of
// channels 1 or 2), reading at pos (source frames of 1/2^32) and advancing it by step
// per output frame; neighbouring frames are blended (the last one is held).  Stops when
// pos passes the last source frame.  Returns the frames added.
int MixResampled(const int16_t* src, int64_t srcFrames, int channels, uint64_t& pos, uint64_t step,
                 cMixGains gains, int32_t* acc, int frames);

}  // namespace plat::snd
