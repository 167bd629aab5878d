// The loudness of a stretch of the mix as a listener judges it: its RMS in dB of full
// scale, the share of samples at full scale (clipped) and the share of 10 ms windows
// that hold one.  Header only: the level benchmarks measure the same way.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mix_levels {

struct Levels {
  double rmsDbfs = -200;
  double clippedPct = 0;
  double windowsClippedPct = 0;
};

// samples: interleaved stereo at rate.
inline Levels Measure(const std::vector<int16_t>& samples, int rate) {
  Levels out;
  if (samples.empty()) return out;
  double sum = 0;
  size_t clipped = 0;
  const size_t window = static_cast<size_t>(rate / 100) * 2;
  size_t windows = 0;
  size_t windowsClipped = 0;
  bool inWindow = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int v = samples[i];
    sum += static_cast<double>(v) * v;
    const bool full = v >= 32767 || v <= -32767;
    clipped += full;
    inWindow |= full;
    if ((i + 1) % window == 0 || i + 1 == samples.size()) {
      ++windows;
      windowsClipped += inWindow;
      inWindow = false;
    }
  }
  const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
  out.rmsDbfs = rms > 0 ? 20 * std::log10(rms / 32768.0) : -200;
  out.clippedPct = 100.0 * static_cast<double>(clipped) / static_cast<double>(samples.size());
  out.windowsClippedPct = 100.0 * static_cast<double>(windowsClipped) / static_cast<double>(windows);
  return out;
}

}  // namespace mix_levels
