// The sample's title tune, composed here: "bgm\Title.mid", a Standard MIDI File of
// format 1 (a tempo track that slows the last two bars down, then melody, bass and
// drums), and "bgm\Title.ogg", the same tune rendered by a small synthesiser and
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

std::string Midi() {
  constexpr uint32_t kEighth = kDivision / 2;
  std::vector<Event> events;
  events.push_back({0, 0, {0xC0, 80}});  // lead: square
  events.push_back({0, 0, {0xC1, 33}});  // bass: finger bass
  events.push_back({0, 0, {0xB0, 7, 100}});
  events.push_back({0, 0, {0xB1, 7, 90}});
  uint32_t t = 0;
  for (const Note& n : kMelody) {
    const uint32_t len = n.eighths * kEighth;
    if (n.pitch) {
      events.push_back({t, 1, {0x90, static_cast<uint8_t>(n.pitch), 100}});
      events.push_back({t + len - 20, 0, {0x80, static_cast<uint8_t>(n.pitch), 0}});
    }
    t += len;
  }
  const uint32_t end = t;
  for (size_t i = 0; i < sizeof(kBass) / sizeof(kBass[0]); ++i) {
    const uint32_t at = static_cast<uint32_t>(i) * 4 * kEighth;
    events.push_back({at, 1, {0x91, static_cast<uint8_t>(kBass[i]), 90}});
    events.push_back({at + 4 * kEighth - 30, 0, {0x81, static_cast<uint8_t>(kBass[i]), 0}});
  }
  // Drums: bass drum on the beats, hi-hat on the off-beats.
  for (uint32_t at = 0; at < end; at += kEighth) {
    const bool beat = (at / kEighth) % 2 == 0;
    const uint8_t drum = beat ? 36 : 42;
    events.push_back({at, 1, {0x99, drum, static_cast<uint8_t>(beat ? 90 : 60)}});
    events.push_back({at + kEighth / 2, 0, {0x89, drum, 0}});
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
