// The sample's title tune, composed here: "bgm\Title.mid", a Standard MIDI File of
// format 1 (a tempo track that slows the last two bars down, then the arrangement: lead,
// a string pad, a piano playing the chords' notes in turn, a brass answer, bass and
// drums), and "bgm\Title.ogg", its melody and bass rendered by a small synthesiser and
// encoded with libvorbisenc.  The tracks end at different times: the song, and so its
// loop, runs to the later end, an eighth after the last note.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sample.h"

namespace sample {

const NamedFile kBgmRows[kBgmRowCount] = {
    {"なし", ""},
    {"タイトル (Ogg)", "bgm\\Title.ogg"},
    {"タイトル (MIDI)", "bgm\\Title.mid"},
};

namespace {

// The tune: MIDI note numbers and lengths in eighths (0 = rest).  Eight bars of 4/4.
struct Note {
  int pitch;
  int eighths;
};
const Note kMelody[] = {
    {72, 2}, {76, 2}, {79, 2}, {76, 2},  {74, 2}, {77, 2}, {81, 4},  {79, 2}, {76, 2}, {72, 2}, {76, 2},
    {74, 6}, {0, 2},  {72, 2}, {76, 2},  {79, 2}, {84, 2}, {83, 2},  {81, 2}, {79, 4}, {77, 2}, {76, 2},
    {74, 2}, {71, 2}, {72, 6}, {0, 2},
};
// One bass note per half bar.
const int kBass[] = {48, 48, 53, 53, 48, 48, 55, 55, 48, 52, 53, 50, 55, 55, 48, 48};
constexpr int kBeatsPerMinute = 140;
// The last two bars are slower.
constexpr int kSlowBeatsPerMinute = 112;
constexpr uint32_t kDivision = 480;  // ticks per quarter
constexpr uint32_t kSlowFromTick = 6 * 4 * kDivision;

// Where a tick falls in seconds under the tune's two tempi.
double TickSeconds(uint32_t tick) {
  const double fast = 60.0 / kBeatsPerMinute / kDivision;
  const double slow = 60.0 / kSlowBeatsPerMinute / kDivision;
  return tick < kSlowFromTick ? tick * fast : kSlowFromTick * fast + (tick - kSlowFromTick) * slow;
}

// --- MIDI -------------------------------------------------------------------------------

struct Event {
  uint32_t tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

void VarLen(std::string& s, uint32_t v) {
  uint8_t buf[4];
  int n = 0;
  buf[n++] = static_cast<uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) s.push_back(static_cast<char>(buf[--n]));
}

void Be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::vector<uint8_t> TempoEvent(int beatsPerMinute) {
  const uint32_t tempo = 60000000u / static_cast<uint32_t>(beatsPerMinute);
  return {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
          static_cast<uint8_t>(tempo)};
}

std::string Chunk(const std::vector<Event>& events, uint32_t endTick) {
  std::string track;
  uint32_t last = 0;
  for (const Event& e : events) {
    VarLen(track, e.tick - last);
    last = e.tick;
    track.append(e.bytes.begin(), e.bytes.end());
  }
  VarLen(track, endTick - last);
  track += std::string("\xFF\x2F\x00", 3);
  std::string s = "MTrk";
  Be32(s, static_cast<uint32_t>(track.size()));
  return s + track;
}

// The chord of each half bar (its notes from the middle of the keyboard), on the bass.
const int kChords[16][3] = {{60, 64, 67}, {60, 64, 67}, {60, 65, 69}, {60, 65, 69}, {60, 64, 67}, {60, 64, 67},
                            {59, 62, 67}, {59, 62, 67}, {60, 64, 67}, {59, 64, 67}, {60, 65, 69}, {62, 65, 69},
                            {59, 62, 67}, {59, 62, 67}, {60, 64, 67}, {60, 64, 67}};

std::string Midi() {
  constexpr uint32_t kEighth = kDivision / 2;
  constexpr uint32_t kHalfBar = 4 * kEighth;
  std::vector<Event> events;
  auto note = [&events](int channel, uint32_t at, uint32_t len, int pitch, int velocity) {
    events.push_back({at, 1, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(pitch),
                              static_cast<uint8_t>(velocity)}});
    events.push_back({at + len, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(pitch), 0}});
  };
  // Per part (channels 1 to 5, and 10 for the drums): program (-1: the drum kit's own),
  // volume, pan, reverb send.
  // The volumes leave the six parts at about the level of the Ogg rendering.
  const int kParts[6][4] = {{80, 71, 64, 40}, {33, 78, 64, 10}, {48, 71, 40, 70},
                            {0, 71, 88, 50},  {61, 64, 76, 50},  {-1, 78, 64, 30}};
  for (int c = 0; c < 6; ++c) {
    const uint8_t channel = static_cast<uint8_t>(c == 5 ? 9 : c);
    const int program = kParts[c][0];
    if (program >= 0)
      events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel), 7, static_cast<uint8_t>(kParts[c][1])}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel), 10, static_cast<uint8_t>(kParts[c][2])}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel), 91, static_cast<uint8_t>(kParts[c][3])}});
  }
  // Lead.
  uint32_t t = 0;
  for (const Note& n : kMelody) {
    const uint32_t len = n.eighths * kEighth;
    if (n.pitch) note(0, t, len - 20, n.pitch, 110);
    t += len;
  }
  const uint32_t end = t;
  const size_t halves = sizeof(kBass) / sizeof(kBass[0]);
  for (size_t i = 0; i < halves; ++i) {
    const uint32_t at = static_cast<uint32_t>(i) * kHalfBar;
    const int* chord = kChords[i];
    // Bass: the root for a quarter, then its octave and its fifth for an eighth each.
    note(1, at, kEighth * 2 - 30, kBass[i], 112);
    note(1, at + 2 * kEighth, kEighth - 30, kBass[i] + 12, 100);
    note(1, at + 3 * kEighth, kEighth - 30, kBass[i] + 7, 104);
    // Strings: the chord, each note held on while the next chords keep it.
    for (int k = 0; k < 3; ++k) {
      if (i > 0 && kChords[i - 1][k] == chord[k]) continue;
      size_t last = i;
      while (last + 1 < halves && kChords[last + 1][k] == chord[k]) ++last;
      note(2, at, static_cast<uint32_t>(last - i + 1) * kHalfBar - 10, chord[k], 90);
    }
    // Piano: the chord's notes in turn, an octave up on the way back.
    const int arp[4] = {chord[0], chord[1], chord[2], chord[1] + 12};
    for (int k = 0; k < 4; ++k) note(3, at + static_cast<uint32_t>(k) * kEighth, kEighth - 20, arp[k], 96);
    // Brass: a short answer on the last eighth of every bar.
    if (i % 2 == 1) {
      note(4, at + 3 * kEighth, kEighth - 40, chord[1] - 12, 104);
      note(4, at + 3 * kEighth, kEighth - 40, chord[2] - 12, 104);
    }
  }
  // Drums: bass drum on one and three, snare on two and four, closed hi-hat on every
  // eighth, a crash at the top of the first and the fifth bar.
  for (uint32_t at = 0; at < end; at += kEighth) {
    const uint32_t eighth = at / kEighth;
    if (eighth % 4 == 0) note(9, at, kEighth / 2, 36, 120);
    if (eighth % 4 == 2) note(9, at, kEighth / 2, 38, 112);
    note(9, at, kEighth / 2, 42, eighth % 2 == 0 ? 96 : 72);
    if (eighth % 32 == 0) note(9, at, kEighth, 49, 100);
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  const std::vector<Event> tempo = {{0, 0, TempoEvent(kBeatsPerMinute)},
                                    {kSlowFromTick, 0, TempoEvent(kSlowBeatsPerMinute)}};
  std::string s = "MThd";
  Be32(s, 6);
  s += std::string("\x00\x01\x00\x02", 4);  // format 1, two tracks
  s.push_back(static_cast<char>(kDivision >> 8));
  s.push_back(static_cast<char>(kDivision & 0xFF));
  return s + Chunk(tempo, end) + Chunk(events, end + kEighth);
}

// --- Ogg --------------------------------------------------------------------------------

constexpr int kRate = 22050;

double NoteHz(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// Adds one note: a soft square for the lead, a triangle for the bass.
void AddNote(std::vector<float>& pcm, double start, double seconds, int pitch, bool bass) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(seconds * kRate);
  const double f = NoteHz(pitch);
  for (size_t i = 0; i < count && first + i < pcm.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double phase = t * f;
    phase -= std::floor(phase);
    const double env = std::min(1.0, t / 0.01) * std::exp(-t * (bass ? 2.0 : 3.0));
    const double v = bass ? (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase) * 0.28 : (phase < 0.5 ? 0.16 : -0.16);
    pcm[first + i] += static_cast<float>(v * env);
  }
}

std::vector<float> Render() {
  constexpr uint32_t kEighth = kDivision / 2;
  uint32_t total = 0;
  for (const Note& n : kMelody) total += n.eighths * kEighth;
  std::vector<float> pcm(static_cast<size_t>((TickSeconds(total) + 0.5) * kRate), 0.0f);
  uint32_t t = 0;
  for (const Note& n : kMelody) {
    const uint32_t len = n.eighths * kEighth;
    if (n.pitch) AddNote(pcm, TickSeconds(t), (TickSeconds(t + len) - TickSeconds(t)) * 0.95, n.pitch, false);
    t += len;
  }
  for (size_t i = 0; i < sizeof(kBass) / sizeof(kBass[0]); ++i) {
    const uint32_t at = static_cast<uint32_t>(i) * 4 * kEighth;
    AddNote(pcm, TickSeconds(at), (TickSeconds(at + 4 * kEighth) - TickSeconds(at)) * 0.9, kBass[i], true);
  }
  return pcm;
}

bool Ogg(std::string& out) {
  const std::vector<float> pcm = Render();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    std::fprintf(stderr, "make-sample: the Vorbis encoder refused its settings\n");
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Sample title tune");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x53414D50);  // a fixed serial: the same file on every run
  ogg_page og;
  ogg_packet op;
  auto emit = [&out](const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og) != 0) emit(og);

  auto drain = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) emit(og);
      }
    }
  };
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < pcm.size(); at += kChunk) {
    const size_t n = std::min(kChunk, pcm.size() - at);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i];
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og) != 0) emit(og);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return !out.empty();
}

}  // namespace

bool WriteMusic() {
  std::string ogg;
  return WriteBytes(kBgmRows[kBgmTitleMidi].file, Midi()) && Ogg(ogg) && WriteBytes(kBgmRows[kBgmTitleOgg].file, ogg);
}

}  // namespace sample
