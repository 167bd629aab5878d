// Small Standard MIDI files built in code, a sink that records what a stream plays,
// and pulling a player's samples with its callback thread kept up.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi/midi_stream.h"

namespace midi_support {
// A variable-length number.
std::string Vl(uint32_t v);
// Bytes from a list of values 0-255.
std::string B(std::initializer_list<int> bytes);
// A file: header (format, division) and one "MTrk" chunk per track body (the body's
// events as given, its end-of-track included by the caller).
std::string Smf(int format, int division, const std::vector<std::string>& tracks);
// The end-of-track event after a delta.
std::string End(uint32_t delta = 0);

struct Played {
  int64_t sample;             // frames rendered before the message
  std::vector<uint8_t> bytes; // short: status and data bytes; long: as sent
};

// While alive: new streams play on a recording sink at 44100 frames a second, outside
// the mixer.  Messages from every stream go to one record.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  std::vector<Played> Take();
  // Note-ons only (velocity > 0): (sample, note).
  std::vector<std::pair<int64_t, int>> NoteOns();
  // Whether a sink asked for a full reset or notes off.
  int NotesOffCount();
};

constexpr int kRate = 44100;
// Pulls frames of the player's stream in blocks, letting its callback thread take
// every notice after each block (as a real device does between its pulls).
void Pull(cMidiStream& player, int64_t frames, int block = 512);
// Writes bytes to a file in the current folder.
void WriteFile(const std::string& name, const std::string& bytes);
}  // namespace midi_support
