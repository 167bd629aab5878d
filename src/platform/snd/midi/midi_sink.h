// What a MIDI stream plays its events on: a synthesiser that is told the messages at
// their sample and adds its sound to the mix between them.
#pragma once
#include <cstddef>
#include <cstdint>

class cMidiSink {
 public:
  virtual ~cMidiSink() = default;
  // False while the synthesiser cannot take events yet (its sound font still loads);
  // the stream then holds its place.
  virtual bool Ready() { return true; }
  // status | data1 << 8 | data2 << 16.
  virtual void ShortMsg(uint32_t message) = 0;
  // A system-exclusive message, its status byte first.
  virtual void LongMsg(const uint8_t* data, size_t size) = 0;
  // Ends every voice at once, those a pedal holds too, and lifts the pedals (reset:
  // also every controller, program and drum channel set back).
  virtual void AllNotesOff(bool reset) = 0;
  // Adds frames of stereo sound at rate into acc (16-bit scale).
  virtual void Render(int32_t* acc, int frames, int rate) = 0;
};
