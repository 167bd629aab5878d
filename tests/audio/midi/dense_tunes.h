// Dense General MIDI tunes made in code, as game music is written: several parts, each
// playing a chord on every beat, at channel volume 100.  Header only: the level
// benchmarks play the same tunes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dense_tunes {

inline void VarLen(std::string& s, uint32_t v) {
  uint8_t buf[4];
  int n = 0;
  buf[n++] = static_cast<uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) s.push_back(static_cast<char>(buf[--n]));
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A format-0 file at 120 beats a minute (480 ticks a quarter) from events given as
// (tick, bytes), in time order.
struct TimedEvent {
  uint32_t tick;
  std::string bytes;
};
inline std::string Format0(std::vector<TimedEvent> events, uint32_t endTick) {
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
  std::string track;
  uint32_t last = 0;
  for (const TimedEvent& e : events) {
    VarLen(track, e.tick - last);
    last = e.tick;
    track += e.bytes;
  }
  VarLen(track, endTick - last);
  track += Bytes({0xFF, 0x2F, 0x00});
  const uint32_t n = static_cast<uint32_t>(track.size());
  return std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk", 18) +
         Bytes({static_cast<int>(n >> 24), static_cast<int>((n >> 16) & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                static_cast<int>(n & 0xFF)}) +
         track;
}

// parts parts of notes notes each, one chord a beat (held for most of the beat) for
// beats beats, at velocity.  The parts take the melodic channels in order (the drum
// channel 10 only as the sixteenth part, playing a kit), each its own instrument.
inline std::string ChordTune(int parts, int notes, int velocity, int beats = 16) {
  static const int kPrograms[] = {0, 48, 61, 19, 24, 73, 33, 56, 11, 52, 65, 4, 89, 68, 46};
  static const int kChords[4][4] = {{0, 4, 7, 12}, {5, 9, 12, 17}, {7, 11, 14, 19}, {9, 12, 16, 21}};
  std::vector<TimedEvent> events;
  constexpr uint32_t kBeat = 480;
  for (int p = 0; p < parts; ++p) {
    const bool drums = p == 15;
    const int channel = drums ? 9 : (p < 9 ? p : p + 1);
    if (!drums) events.push_back({0, Bytes({0xC0 | channel, kPrograms[p % 15]})});
    events.push_back({0, Bytes({0xB0 | channel, 7, 100})});
    const int base = 36 + 12 * (p % 4);
    for (int b = 0; b < beats; ++b) {
      const int* chord = kChords[(b / 4) % 4];
      for (int k = 0; k < notes; ++k) {
        const int note = drums ? 35 + 3 * k : base + chord[k];
        events.push_back({static_cast<uint32_t>(b) * kBeat, Bytes({0x90 | channel, note, velocity})});
        events.push_back({static_cast<uint32_t>(b + 1) * kBeat - 40, Bytes({0x80 | channel, note, 0})});
      }
    }
  }
  return Format0(std::move(events), static_cast<uint32_t>(beats) * kBeat);
}

}  // namespace dense_tunes
