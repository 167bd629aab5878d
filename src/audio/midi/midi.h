// Standard MIDI files (format 0 or 1) read whole and turned into one track: every
// event of every track in time order (equal times: the lower track first), each with
// its status byte written out, and one end-of-track at the latest end of the tracks.
// The result is a complete format-0 file image:
//   "MThd" 00 00 00 06 00 00 00 01 <division, 2 bytes> "MTrk" <length L, 4 bytes BE>
//   then L bytes of events (delta time as a variable-length number, the event).
// A file that cannot be read, or is refused, has no image; the reason is logged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The variable-length number at bytes, reading at most avail bytes: the number of
// bytes used (1 to 4), or 0 when it does not end within four bytes or within avail.
int ReadVarLen(const uint8_t* bytes, size_t avail, uint32_t& value);

class cMidi {
 public:
  // Files larger than this are refused unread.  Converting takes the file and its image
  // (at most one and a half times the file: running statuses are written out).
  static constexpr size_t kMaxMidiFile = size_t{8} << 20;
  // Offset of the first event in the image.
  static constexpr size_t kImageStart = 22;

  cMidi() = default;
  explicit cMidi(const char* path) { Create(path); }
  virtual ~cMidi() = default;
  cMidi(const cMidi&) = delete;
  cMidi& operator=(const cMidi&) = delete;

  // The bytes of value as a variable-length number written to out (room for 4): the
  // count, 1 below 0x80, 2 below 0x4000, 3 below 0x200000, 4 up to 0x0FFFFFFF; 0
  // (nothing written) above.
  static int WriteVarLen(uint8_t* out, uint32_t value);

  // Reads the file and converts it (see Init).  The name is kept for the log lines.
  void Create(const char* path);
  // Checks the file's bytes and builds the image; false (no image) when refused.
  bool Init(const uint8_t* bytes, size_t size);
  bool HasImage() const { return !m_Image.empty(); }

  std::vector<uint8_t> m_Image;  // empty without an image
  std::string m_strName;

 private:
  // Where a track's events are read from: the byte after the chunk header, its time and
  // running status so far.
  struct TrackCursor {
    size_t pos = 0;
    uint64_t time = 0;
    uint8_t running = 0;
  };
  // One event of a track read at a cursor (which moves past it): its status byte and
  // the length bytes that follow at data.  ended: the end-of-track was read.
  struct TrackEvent {
    uint8_t status = 0;
    size_t data = 0;
    size_t length = 0;
    bool ended = false;
  };
  // Reads the event at the cursor; false (the reason logged) when the track is damaged.
  bool ReadEvent(const uint8_t* bytes, size_t size, TrackCursor& cursor, TrackEvent& event);
  bool Convert(const uint8_t* bytes, size_t size);
  void Refuse(const char* reason);
};
