// A short Ogg Vorbis file made in the test: a quiet 440 Hz tone.
#pragma once
#include <string>

#include "platform/snd/snd_support.h"

namespace bgm_probe {
inline std::string OggTone(double seconds) {
  constexpr int kRate = 22050;
  return snd_support::Ogg(kRate, 1, static_cast<int>(seconds * kRate), 440.0, 0.2);
}
}  // namespace bgm_probe
