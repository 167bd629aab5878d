// Feeds arbitrary bytes to the MIDI file reader.  A file it takes must give a whole
// image: events that run exactly to its end, the last one the only end-of-track; the
// stream buffers filled from it must hold whole records and use the image up.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/midi/midi.h"
#include "audio/midi/midi_stream.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckImage(const std::vector<uint8_t>& image) {
  Check(image.size() >= cMidi::kImageStart + 4);
  Check(std::memcmp(image.data(), "MThd\0\0\0\6\0\0\0\1", 12) == 0);
  const size_t length = static_cast<size_t>(image[18]) << 24 | image[19] << 16 | image[20] << 8 | image[21];
  Check(length == image.size() - cMidi::kImageStart);
  size_t pos = cMidi::kImageStart;
  bool ended = false;
  while (pos < image.size()) {
    Check(!ended);
    uint32_t delta, n;
    const int d = ReadVarLen(image.data() + pos, image.size() - pos, delta);
    Check(d > 0);
    pos += static_cast<size_t>(d);
    Check(pos < image.size());
    const uint8_t status = image[pos++];
    size_t skip;
    if (status == 0xFF) {
      Check(pos < image.size());
      const uint8_t type = image[pos++];
      const int m = ReadVarLen(image.data() + pos, image.size() - pos, n);
      Check(m > 0);
      skip = static_cast<size_t>(m) + n;
      // Only the end of the image is written 2F 00 (an end-of-track with other length
      // bytes is an ordinary meta event to the reader).
      ended = type == 0x2F && m == 1 && n == 0;
    } else if (status == 0xF0 || status == 0xF7) {
      const int m = ReadVarLen(image.data() + pos, image.size() - pos, n);
      Check(m > 0);
      skip = static_cast<size_t>(m) + n;
    } else {
      skip = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
    }
    Check(image.size() - pos >= skip);
    pos += skip;
  }
  Check(ended);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No file of that name: the player has no image, so no stream and no thread.
  static cMidiStream player("fuzz-midi-none.mid");
  cMidi midi;
  if (!midi.Init(data, size)) return 0;
  CheckImage(midi.m_Image);
  player.m_Image = midi.m_Image;
  static uint8_t buffer[cMidiStream::kBufferSize];
  MIDIHDR header;
  header.lpData = buffer;
  header.dwBufferLength = sizeof buffer;
  DWORD position = cMidi::kImageStart;
  for (int i = 0; position < player.m_Image.size(); ++i) {
    const DWORD used = player.FillBuffer(position, header);
    Check(header.dwBytesRecorded <= sizeof buffer && header.dwBytesRecorded % 4 == 0);
    Check(used > 0 && i < 1000000);
    position += used;
  }
  Check(position == player.m_Image.size());
  return 0;
}
