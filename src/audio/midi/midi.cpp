#include "audio/midi/midi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <queue>
#include <vector>

#include "foundation/log.h"
#include "platform/snd/wave.h"

namespace {
constexpr const char* kNotSmf4 = "標準MIDIでない(4)";
constexpr const char* kNotSmf6 = "標準MIDIでない(6)";
constexpr const char* kFormat2 = "対応フォーマットが2でない";
constexpr const char* kFormatOther = "対応フォーマットが0または1でない";
constexpr const char* kCutShort = "データが途中で終わっている";
constexpr const char* kNoTracks = "トラックがない";
constexpr const char* kBadDelta = "デルタタイムが書き込めない";

// A tempo below this (more than 6000 beats a minute, six times what sequencers offer)
// cannot be music: the file is damaged there, and such a tempo is played as the
// default one, 500000 microseconds a quarter note.
constexpr uint32_t kMinTempo = 10000;
const uint8_t kDefaultTempoData[5] = {0x51, 0x03, 0x07, 0xA1, 0x20};

// The tempo of a set-tempo event's data (type, length, three bytes), or -1 for any other.
long TempoOf(uint8_t status, const uint8_t* data, size_t length) {
  if (status != 0xFF || length != 5 || data[0] != 0x51 || data[1] != 0x03) return -1;
  return static_cast<long>(data[2]) << 16 | data[3] << 8 | data[4];
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
}  // namespace

int ReadVarLen(const uint8_t* bytes, size_t avail, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (static_cast<size_t>(i) >= avail) return 0;
    value = (value << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) return i + 1;
  }
  return 0;
}

int cMidi::WriteVarLen(uint8_t* out, uint32_t value) {
  int n;
  if (value < 0x80)
    n = 1;
  else if (value < 0x4000)
    n = 2;
  else if (value < 0x200000)
    n = 3;
  else if (value <= 0x0FFFFFFF)
    n = 4;
  else
    return 0;
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<uint8_t>((value & 0x7F) | (i == n - 1 ? 0 : 0x80));
    value >>= 7;
  }
  return n;
}

void cMidi::Create(const char* path) {
  m_strName = path ? path : "";
  m_Image.clear();
  // The file is read whole up to a bound: a tune is a few hundred kilobytes.
  std::vector<uint8_t> bytes;
  std::string why;
  if (!plat::snd::ReadWholeFile(m_strName, kMaxMidiFile, bytes, why)) {
    if (why == "cannot open the file")
      WriteLogTrace("Midi %s Create ファイルが開けません", m_strName.c_str());
    else
      WriteLogTrace("Midi %s Create %s", m_strName.c_str(), why.c_str());
    return;
  }
  Init(bytes.data(), bytes.size());
}

void cMidi::Refuse(const char* reason) {
  m_Image.clear();
  WriteLogTrace("Midi %s Init %s", m_strName.c_str(), reason);
}

bool cMidi::Init(const uint8_t* bytes, size_t size) {
  m_Image.clear();
  if (size < 4) return Refuse(kCutShort), false;
  if (std::memcmp(bytes, "MThd", 4) != 0) return Refuse(kNotSmf4), false;
  if (size < 8) return Refuse(kCutShort), false;
  if (Be32(bytes + 4) != 6) return Refuse(kNotSmf6), false;
  if (size < 10) return Refuse(kCutShort), false;
  const uint16_t format = Be16(bytes + 8);
  if (format == 2) return Refuse(kFormat2), false;
  if (format > 2) return Refuse(kFormatOther), false;
  if (size < 18) return Refuse(kCutShort), false;
  if (std::memcmp(bytes + 14, "MTrk", 4) != 0) return Refuse(kNotSmf4), false;
  return Convert(bytes, size);
}

bool cMidi::ReadEvent(const uint8_t* bytes, size_t size, TrackCursor& c, TrackEvent& e) {
  size_t pos = c.pos;
  uint32_t delta;
  const int n = ReadVarLen(bytes + pos, size - pos, delta);
  if (n == 0) return Refuse(size - pos < 4 ? kCutShort : kBadDelta), false;
  pos += static_cast<size_t>(n);
  c.time += delta;
  if (pos >= size) return Refuse(kCutShort), false;
  uint8_t status = c.running;
  if (bytes[pos] & 0x80) {
    status = bytes[pos++];
    // Only channel messages set the running status: a meta or system exclusive event
    // between them leaves the channel's status in force, as files of some sequencers
    // expect.
    if (status < 0xF0) c.running = status;
  }
  size_t length;
  if (status >= 0xC0 && status <= 0xDF) {
    length = 1;
  } else if (status == 0xF0 || status == 0xF7) {
    uint32_t v;
    const int m = ReadVarLen(bytes + pos, size - pos, v);
    if (m == 0) return Refuse(kCutShort), false;
    length = static_cast<size_t>(m) + v;
  } else if (status == 0xFF) {
    if (size - pos < 2) return Refuse(kCutShort), false;
    if (bytes[pos] == 0x2F && bytes[pos + 1] == 0x00) {
      c.pos = pos + 2;
      e = TrackEvent{status, pos, 2, true};
      return true;
    }
    uint32_t v;
    const int m = ReadVarLen(bytes + pos + 1, size - pos - 1, v);
    if (m == 0) return Refuse(kCutShort), false;
    length = 1 + static_cast<size_t>(m) + v;
  } else {
    length = 2;
  }
  if (size - pos < length) return Refuse(kCutShort), false;
  e = TrackEvent{status, pos, length, false};
  c.pos = pos + length;
  return true;
}

bool cMidi::Convert(const uint8_t* bytes, size_t size) {
  // First every track is read through once: a damaged one refuses the file, and the
  // start of each track and the latest end are noted.  Nothing is kept per event, so
  // what a tune takes is its file and its image.
  const size_t trackCount = Be16(bytes + 10);
  if (trackCount == 0) return Refuse(kNoTracks), false;
  std::vector<TrackCursor> starts(trackCount);
  uint64_t latest = 0;
  size_t pos = 14;
  for (size_t t = 0; t < trackCount; ++t) {
    // The chunk header is passed over: a track runs to its end-of-track event.
    if (size - pos < 8) return Refuse(kCutShort), false;
    pos += 8;
    starts[t].pos = pos;
    TrackCursor c = starts[t];
    TrackEvent e;
    do {
      if (!ReadEvent(bytes, size, c, e)) return false;
    } while (!e.ended);
    pos = c.pos;
    latest = std::max(latest, c.time);
  }

  // Then the tracks are merged as they are read again, the earliest head next and the
  // lower track first at equal times, with one end-of-track at the latest end of the
  // tracks.  The merge runs twice: once to measure the image, once to write it.
  static const uint8_t kEndData[2] = {0x2F, 0x00};
  std::vector<uint8_t> image;
  int badTempi = 0;
  long firstBadTempo = 0;
  auto merge = [&](bool write) -> size_t {
    struct Head {
      TrackCursor cursor;
      TrackEvent event;
      size_t track;
    };
    auto later = [](const Head& a, const Head& b) {
      return a.cursor.time != b.cursor.time ? a.cursor.time > b.cursor.time : a.track > b.track;
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    for (size_t t = 0; t < trackCount; ++t) {
      Head h{starts[t], {}, t};
      ReadEvent(bytes, size, h.cursor, h.event);
      if (!h.event.ended) heads.push(h);
    }
    size_t length = 0;
    uint64_t last = 0;
    auto put = [&](uint64_t time, uint8_t status, const uint8_t* data, size_t n) {
      const uint64_t delta = time - last;
      last = time;
      uint8_t v[4];
      const int d = delta <= 0x0FFFFFFF ? WriteVarLen(v, static_cast<uint32_t>(delta)) : 0;
      if (d == 0) return false;
      length += static_cast<size_t>(d) + 1 + n;
      if (write) {
        image.insert(image.end(), v, v + d);
        image.push_back(status);
        image.insert(image.end(), data, data + n);
      }
      return true;
    };
    while (!heads.empty()) {
      Head h = heads.top();
      heads.pop();
      const uint8_t* data = bytes + h.event.data;
      const long tempo = TempoOf(h.event.status, data, h.event.length);
      if (tempo >= 0 && tempo < static_cast<long>(kMinTempo)) {
        if (badTempi++ == 0) firstBadTempo = tempo;
        data = kDefaultTempoData;
      }
      if (!put(h.cursor.time, h.event.status, data, h.event.length)) return 0;
      ReadEvent(bytes, size, h.cursor, h.event);
      if (!h.event.ended) heads.push(h);
    }
    if (!put(latest, 0xFF, kEndData, 2)) return 0;
    return length;
  };
  const size_t length = merge(false);
  if (length == 0) return Refuse(kBadDelta), false;
  if (badTempi > 0)
    WriteLogTrace("Midi %s Init テンポ%ldは小さすぎる(既定のテンポ500000で演奏)", m_strName.c_str(), firstBadTempo);
  badTempi = 0;
  image.reserve(kImageStart + length);
  image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, bytes[12], bytes[13], 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  merge(true);
  for (int i = 0; i < 4; ++i) image[18 + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
  m_Image = std::move(image);
  return true;
}
