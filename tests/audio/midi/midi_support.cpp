/*
 * Builds MIDI files as byte strings and records what streams play from them. While a Recorder
 * lives, the factory it installs hands out recording sinks, which stamp each message with the
 * frames they have rendered so far. The sinks share one mutex-guarded record, which Take empties,
 * as does NoteOns through it. Pull drives a stream block by block and waits for its notices to be
 * taken before the next block.
 */
#include "audio/midi/midi_support.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/snd/midi/midi_sink.h"
#include "platform/snd/mixer.h"
#include "support/test_support.h"

namespace midi_support {
namespace {
std::mutex g_mutex;
std::vector<Played> g_played;
int g_notesOff = 0;

class RecordingSink final : public cMidiSink {
 public:
  void ShortMsg(uint32_t m) override {
    const uint8_t status = m & 0xFF;
    // Program change and channel pressure carry one data byte, other channel messages two.
    const int n = (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
    std::vector<uint8_t> bytes;
    // The status is in the low byte: 0x00403C90 becomes 90 3C 40.
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(m >> (8 * i)));
    Record(std::move(bytes));
  }
  void LongMsg(const uint8_t* data, size_t size) override { Record(std::vector<uint8_t>(data, data + size)); }
  void AllNotesOff(bool) override {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_notesOff++;
  }
  // Nothing is written to the mix; the count alone moves the time, separately for each sink.
  void Render(int32_t*, int frames, int) override { m_frames += frames; }

 private:
  void Record(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_played.push_back(Played{m_frames, std::move(bytes)});
  }
  int64_t m_frames = 0;
};

std::unique_ptr<cMidiSink> MakeRecordingSink() { return std::make_unique<RecordingSink>(); }
}  // namespace

std::string Vl(uint32_t v) {
  // The last byte has its top bit clear and the bytes put before it have it set: 480 gives 83 60.
  std::string s(1, static_cast<char>(v & 0x7F));
  while ((v >>= 7) != 0) s.insert(s.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return s;
}

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Smf(int format, int division, const std::vector<std::string>& tracks) {
  const size_t n = tracks.size();
  std::string s = "MThd" + B({0, 0, 0, 6, 0, format, static_cast<int>(n >> 8), static_cast<int>(n & 0xFF),
                               division >> 8, division & 0xFF});
  for (const std::string& t : tracks) {
    const size_t len = t.size();
    s += "MTrk" + B({static_cast<int>(len >> 24), static_cast<int>((len >> 16) & 0xFF),
                     static_cast<int>((len >> 8) & 0xFF), static_cast<int>(len & 0xFF)}) + t;
  }
  return s;
}

std::string End(uint32_t delta) { return Vl(delta) + B({0xFF, 0x2F, 0x00}); }

Recorder::Recorder() {
  // Drops what earlier streams left, as the record outlives any Recorder.
  Take();
  plat::snd::SetMidiSinkFactory(MakeRecordingSink);
  plat::snd::SetMidiStreamsMixed(false);
}

Recorder::~Recorder() {
  plat::snd::SetMidiSinkFactory(nullptr);
  plat::snd::SetMidiStreamsMixed(true);
}

std::vector<Played> Recorder::Take() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<Played> out;
  out.swap(g_played);
  // The count is cleared with the messages, so NotesOffCount must be read before Take or NoteOns.
  g_notesOff = 0;
  return out;
}

std::vector<std::pair<int64_t, int>> Recorder::NoteOns() {
  std::vector<std::pair<int64_t, int>> out;
  for (const Played& p : Take())
    if (p.bytes.size() == 3 && (p.bytes[0] & 0xF0) == 0x90 && p.bytes[2] > 0) out.emplace_back(p.sample, p.bytes[1]);
  return out;
}

int Recorder::NotesOffCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_notesOff;
}

void Pull(cMidiStream& player, int64_t frames, int block) {
  cMixSource* source = plat::snd::MidiStreamSource(player.Stream());
  std::vector<int32_t> acc(static_cast<size_t>(block) * 2);
  while (frames > 0) {
    // The last block may be shorter: 60000 frames in blocks of 512 end with one of 96.
    const int n = static_cast<int>(std::min<int64_t>(frames, block));
    source->MixInto(acc.data(), n, kRate);
    frames -= n;
    // (at most a minute: against a hang only)
    for (int wait = 0; wait < 300000 && player.NoticesTaken() < plat::snd::MidiStreamNoticesPosted(player.Stream());
         ++wait)
      usleep(200);
  }
}

void WriteFile(const std::string& name, const std::string& bytes) { testing_support::WriteFileBytes(name, bytes); }
}  // namespace midi_support
