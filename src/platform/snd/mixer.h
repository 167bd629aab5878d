// The output mixer: every sound and music voice is a source that adds its samples to
// the mix on the audio device's pull callback (16-bit stereo at the device's rate).
// Without a device the mixer runs silently and tests pull the mix themselves.
#pragma once
#include <cstdint>

class cMixSource {
 public:
  virtual ~cMixSource() = default;
  // Adds frames of stereo samples (left, right interleaved) at rate into acc.
  // Called on the mixer's thread.
  virtual void MixInto(int32_t* acc, int frames, int rate) = 0;
};

// Sources are added and removed from any thread; once MixerRemove returns the source
// is not called again.
void MixerAdd(cMixSource* source);
void MixerRemove(cMixSource* source);
// The output rate in frames per second.
int MixerRate();
// Tests and benchmarks: mixes frames of the current sources into out (clipped 16-bit
// stereo), as the device callback does.
void MixerPull(int16_t* out, int frames);
