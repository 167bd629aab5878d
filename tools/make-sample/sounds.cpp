// The sample's wave sounds, synthesised: the 17 system sounds and the project's own
// sound rows.  Each is a short 22050 Hz, 16-bit mono PCM file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sample.h"

namespace sample {

// Synthesises short sounds in memory and writes each one out as a WAV file. A Synth collects
// samples as doubles; its generating methods append to the end and return the object, so chained
// calls play one after another. Riff turns the samples into file bytes, and Save passes them to
// WriteBytes under the path of a table row. The rows of this table pair by position with the synth
// array in WriteSounds, and SaveSystem copies the paths by the same index, so a reordering here
// must be matched there.
const NamedFile kSystemSoundFiles[17] = {
    {"カーソル", "wave\\cursor.wav"},    {"決定", "wave\\decide.wav"},     {"キャンセル", "wave\\cancel.wav"},
    {"ブザー", "wave\\refuse.wav"},      {"メニュー", "wave\\menu.wav"},    {"セーブ", "wave\\save.wav"},
    {"切り替え", "wave\\toggle.wav"},    {"ダメージ", "wave\\damage.wav"},  {"ミス", "wave\\miss.wav"},
    {"撃破", "wave\\defeat.wav"},        {"バネ", "wave\\spring.wav"},      {"メッセージ", "wave\\message.wav"},
    {"送り", "wave\\advance.wav"},       {"時間切れ間近", "wave\\warning.wav"}, {"クリア", "wave\\clear.wav"},
    {"1UP", "wave\\extra.wav"},          {"ランキング", "wave\\ranking.wav"},
};

// Indexed by SoundRow. Row 0 has an empty path, and WriteSounds writes no file for it.
const NamedFile kSoundRows[kSoundRowCount] = {
    {"なし", ""},
    {"ジャンプ", "wave\\jump.wav"},
    {"ショット", "wave\\shot.wav"},
    {"コイン", "wave\\coin.wav"},
    {"ヒット", "wave\\hit.wav"},
    {"ボスの叫び", "wave\\roar.wav"},
};

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum Wave { kSine, kSquare, kTriangle, kNoise };

class Synth {
 public:
  // A tone from f0 to f1 Hz over the given seconds, with a short attack and a decay.
  Synth& Tone(Wave wave, double f0, double f1, double seconds, double volume = 0.5) {
    // The count is truncated: 0.03 s gives 661 samples, not 661.5. A count of 0 skips the loop, so
    // the division by n is never reached.
    const int n = static_cast<int>(seconds * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double f = f0 + (f1 - f0) * t;
      // Phase is counted in cycles and accumulated per sample, so a sweep bends without jumps; the
      // next line wraps it into 0 to 1, which the square and triangle cases rely on. At 1200 Hz
      // each step is about 0.054.
      phase += f / kRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (wave) {
        case kSine:
          v = std::sin(2 * kPi * phase);
          break;
        case kSquare:
          v = phase < 0.5 ? 0.6 : -0.6;
          break;
        case kTriangle:
          v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
          break;
        case kNoise:
          // Unsigned arithmetic wraps modulo 2^32. Fifteen bits, 0 to 32767, map to -1 up to just
          // under 1; the frequencies play no part, hence the zeros passed for noise.
          m_noise = m_noise * 1103515245u + 12345u;
          v = static_cast<double>((m_noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
          break;
      }
      // Volume climbs from 0 over about 88 samples, which avoids a click at the start. The decay
      // only falls to about 0.3.
      const double attack = std::min(1.0, i / (0.004 * kRate));
      const double decay = 1.0 - t * 0.7;
      m_samples.push_back(v * volume * attack * decay);
    }
    return *this;
  }
  Synth& Rest(double seconds) {
    m_samples.insert(m_samples.end(), static_cast<size_t>(seconds * kRate), 0.0);
    return *this;
  }
  // Notes of a scale, one after the other.
  Synth& Notes(Wave wave, std::initializer_list<double> freqs, double each, double volume = 0.45) {
    // Each note is a separate Tone, so phase and envelope restart on every one.
    for (double f : freqs) Tone(wave, f, f, each, volume);
    return *this;
  }

  // A RIFF WAVE file of the samples.
  std::string Riff() const {
    std::string s;
    auto u32 = [&s](uint32_t v) {
      for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&s](uint32_t v) {
      s.push_back(static_cast<char>(v & 0xFF));
      s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(m_samples.size() * 2);
    s += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    u32(36 + dataBytes);
    s += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(dataBytes);
    for (double v : m_samples) {
      // Clamping keeps the scaled value within -32000 to 32000, so it fits 16 bits. The mask drops
      // the sign extension: -1 becomes 0xFFFF.
      const double c = std::max(-1.0, std::min(1.0, v));
      u16(static_cast<uint32_t>(static_cast<int16_t>(std::lround(c * 32000))) & 0xFFFF);
    }
    return s;
  }

 private:
  std::vector<double> m_samples;
  uint32_t m_noise = 0x1234567u;
};

bool Save(const NamedFile& f, const Synth& s) { return WriteBytes(f.file, s.Riff()); }

}  // namespace

bool WriteSounds() {
  const NamedFile* sys = kSystemSoundFiles;
  const Synth system[17] = {
      Synth().Tone(kSquare, 1200, 1200, 0.03, 0.3),
      Synth().Notes(kSquare, {880, 1320}, 0.05),
      Synth().Notes(kSquare, {660, 440}, 0.05),
      Synth().Tone(kSquare, 150, 140, 0.15, 0.5),
      Synth().Notes(kTriangle, {523, 659, 784}, 0.04),
      Synth().Notes(kSine, {784, 988, 1175}, 0.08),
      Synth().Tone(kSquare, 900, 900, 0.03, 0.3),
      Synth().Tone(kNoise, 0, 0, 0.05, 0.5).Tone(kSquare, 300, 120, 0.08, 0.4),
      Synth().Tone(kSquare, 800, 100, 0.6, 0.45),
      Synth().Tone(kNoise, 0, 0, 0.06, 0.6).Tone(kTriangle, 400, 900, 0.1, 0.4),
      Synth().Tone(kTriangle, 200, 1200, 0.18, 0.5),
      Synth().Tone(kSine, 1046, 1046, 0.12, 0.35),
      Synth().Tone(kSquare, 1500, 1500, 0.02, 0.25),
      Synth().Tone(kSquare, 1000, 1000, 0.08, 0.35),
      Synth().Notes(kSquare, {523, 659, 784}, 0.09).Tone(kSquare, 1046, 1046, 0.3, 0.45),
      Synth().Notes(kTriangle, {659, 784, 1318, 1046, 1175, 1568}, 0.05),
      Synth().Notes(kSine, {1175, 1568, 2093}, 0.07),
  };
  for (int i = 0; i < 17; ++i) {
    if (!Save(sys[i], system[i])) return false;
  }
  return Save(kSoundRows[kSoundJump], Synth().Tone(kSquare, 300, 700, 0.12, 0.35)) &&
         Save(kSoundRows[kSoundShot], Synth().Tone(kNoise, 0, 0, 0.02, 0.3).Tone(kSquare, 1400, 500, 0.06, 0.3)) &&
         Save(kSoundRows[kSoundCoin], Synth().Notes(kSquare, {988, 1318}, 0.06, 0.35)) &&
         Save(kSoundRows[kSoundHit], Synth().Tone(kNoise, 0, 0, 0.08, 0.5)) &&
         Save(kSoundRows[kSoundBoss], Synth().Tone(kNoise, 0, 0, 0.1, 0.4).Tone(kSquare, 120, 60, 0.5, 0.5));
}

}  // namespace sample
