// The output mixer: every sound and music voice is a source that adds its samples to
// the mix on the audio device's pull callback (16-bit stereo at the device's rate, 256
// frames at a time).
// Without a device the mixer runs silently and tests pull the mix themselves.
#pragma once
#include <cstdint>

class cMixSource {
 public:
  virtual ~cMixSource() = default;
  // Adds frames of stereo samples (left, right interleaved) at rate into acc.
  // Called on the mixer's thread, with the mixer's lock held: it must not call
  // MixerAdd or MixerRemove.
  virtual void MixInto(int32_t* acc, int frames, int rate) = 0;
  // True while the source adds nothing to the mix until it is woken (MixerWake): the
  // mix then leaves it out, so that a mix costs what the playing sources need, however
  // many sources wait.  Sources that are never idle are called on every mix.  Called
  // like MixInto.
  virtual bool Idle() const { return false; }
};

// Sources are added and removed from any thread; once MixerRemove returns the source
// is not called again.  A source that is idle when it joins waits for MixerWake.
void MixerAdd(cMixSource* source);
void MixerRemove(cMixSource* source);
// Puts an idle source back in the mix: a source calls it once it has started to play
// (after the change that ends Idle, so that a mix never leaves it out for good).
void MixerWake(cMixSource* source);
// Tests and benchmarks: how many times the mix has called a source (MixInto) in all.
uint64_t MixerSourceCalls();
// The output rate in frames per second.
int MixerRate();
// Tests and benchmarks: mixes frames of the current sources into out (16-bit stereo,
// a sum past full scale turned down smoothly), as the device callback does.
void MixerPull(int16_t* out, int frames);

// The sound effects and the music share one device: each user opens it and closes it
// again, and the device is shut when the last user has closed it.  Opening always
// succeeds; when no output can be opened the mix is silent (MixerHasDevice is false).
void MixerOpen();
void MixerClose();
bool MixerHasDevice();
// Tests: false takes the mixer off the audio device (the mix is only pulled) while
// it is open; true puts it back.
void MixerUseDeviceForTests(bool use);
// Frames the device callback has mixed since the device was opened.
uint64_t MixerDeviceFrames();
// Frames the device asks for at a time (0 without a device).
int MixerDeviceChunkFrames();
