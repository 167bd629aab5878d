// Placeholder: replaced by the mixer.
#include "platform/snd/mixer.h"

void MixerAdd(cMixSource*) {}
void MixerRemove(cMixSource*) {}
int MixerRate() { return 44100; }
void MixerPull(int16_t* out, int frames) {
  for (int i = 0; i < frames * 2; ++i) out[i] = 0;
}
