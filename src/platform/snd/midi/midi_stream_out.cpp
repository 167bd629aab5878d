/*
 * Plays queued buffers of timed MIDI events on a sink, placed to the sample, behind functions
 * shaped like the Windows midiStream calls. The client prepares and queues buffers and restarts
 * the stream; the mixer then pulls sound through MixInto, where Play renders up to each event and
 * Dispatch acts on it. A used-up buffer goes back through its flags, while an event that asks for
 * a notice posts a message to the client's thread. The stream's mutex keeps the queue and clock
 * consistent between the two sides.
 */
#include "platform/snd/midi/midi_stream_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/snd/midi/gm_synth.h"
#include "platform/snd/midi/midi_sink.h"
#include "platform/snd/mixer.h"
#include "platform/win/msgqueue.h"

namespace {
// Microseconds per quarter note and ticks per quarter note: 120 beats a minute until the data or
// the client says otherwise.
constexpr DWORD kDefaultTempo = 500000;
constexpr DWORD kDefaultDivision = 96;

std::atomic<plat::snd::MidiSinkFactory> g_factory{nullptr};
std::atomic<int> g_failOpens{0};
std::atomic<bool> g_mixed{true};

DWORD ReadDword(const uint8_t* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Ticks to samples: samples = ticks x m_perTick / m_den (m_perTick holds the rate).
struct Clock {
  // perTickAtRate1 / den is the length of a tick in seconds, kept as a fraction so that nothing is
  // rounded. 128 bits are needed: a 32-bit delta times a 24-bit tempo times the rate can pass 64
  // bits.
  unsigned __int128 perTickAtRate1 = 0;  // numerator for one tick at rate 1
  unsigned __int128 den = 1;
};

Clock MakeClock(DWORD division, DWORD tempo) {
  Clock c;
  // Bit 15 chooses frame-based time, where the tempo plays no part: 0xE728 is 25 frames of 40
  // ticks, so 1/1000 s a tick.
  if (division & 0x8000) {
    // Frames per second (negated) and ticks per frame; 29 stands for 29.97.
    const int fps = -static_cast<int8_t>(static_cast<uint8_t>(division >> 8));
    const unsigned tpf = division & 0xFF;
    if (fps == 29) {
      // 29.97 frames a second is taken as 30000/1001.
      c.perTickAtRate1 = 1001;
      c.den = static_cast<unsigned __int128>(30000) * tpf;
    } else {
      c.perTickAtRate1 = 1;
      c.den = static_cast<unsigned __int128>(fps) * tpf;
    }
  } else {
    // The defaults give 500000 / 96000000 = 1/192 s a tick, or 229.6875 samples at 44100 Hz.
    c.perTickAtRate1 = tempo;
    c.den = static_cast<unsigned __int128>(division) * 1000000u;
  }
  return c;
}

// Guards MakeClock: a zero division or zero ticks per frame would make den zero.
bool UsableDivision(DWORD division) {
  if (division == 0 || division > 0xFFFF) return false;
  if (!(division & 0x8000)) return true;
  const int fps = -static_cast<int8_t>(static_cast<uint8_t>(division >> 8));
  return (fps == 24 || fps == 25 || fps == 29 || fps == 30) && (division & 0xFF) != 0;
}
}  // namespace

struct MidiStreamOut final : public cMixSource {
  std::mutex mutex;
  std::unique_ptr<cMidiSink> sink;
  DWORD callbackThread = 0;
  // The client's own headers, not copies: each must stay in place until FinishFront marks it done.
  std::deque<MIDIHDR*> queue;
  DWORD offset = 0;  // of the next event in the first queued buffer
  bool playing = false;
  DWORD tempo = kDefaultTempo;
  DWORD division = kDefaultDivision;
  bool waitKnown = false;  // wait holds the samples until the next event
  uint64_t wait = 0;
  unsigned __int128 carry = 0;  // fraction of a sample carried to the next delta
  // The choice made at opening, so that closing removes the stream from the mixer only if it was
  // added.
  bool mixed = true;
  std::atomic<int> noticesPosted{0};
  // Frames rendered ahead of the mix (stereo), at aheadRate.
  std::vector<int32_t> ahead;
  int aheadFrames = 0;
  int aheadRate = 0;

  void MixInto(int32_t* acc, int frames, int rate) override;
  // Plays frames into acc: the events that fall in them, the last frame's included.
  void Play(int32_t* acc, int frames, int rate);
  // Frames until the last queued event has been played, when that event asks for a
  // notice and comes within limit frames; otherwise more than limit.
  uint64_t FramesToNotice(uint64_t limit, int rate) const;
  // The size of the event at the front (0 when the first buffer holds no whole event,
  // which then is finished).
  size_t FrontEventSize() const;
  // Drops finished buffers from the front; false when nothing is left to play.
  bool NextEvent();
  void Dispatch();
  void FinishFront();
  void ReturnAll(bool reset);
};

size_t MidiStreamOut::FrontEventSize() const {
  const MIDIHDR* h = queue.front();
  const DWORD used = std::min(h->dwBytesRecorded, h->dwBufferLength);
  // An event has its delta at 0, its code at 8 and, after the head, any long data padded to 4
  // bytes: length 5 takes 8. The test offset > used comes first because the subtraction is
  // unsigned.
  if (h->lpData == nullptr || offset > used || used - offset < kMidiEventHead) return 0;
  const DWORD event = ReadDword(h->lpData + offset + 8);
  size_t size = kMidiEventHead;
  if (event & MEVT_F_LONG) size += ((event & 0xFFFFFF) + 3u) & ~3u;
  return size <= used - offset ? size : 0;
}

void MidiStreamOut::FinishFront() {
  MIDIHDR* h = queue.front();
  queue.pop_front();
  offset = 0;
  // One store swaps the two flags, so a client polling them never sees a state in between.
  h->dwFlags = (h->dwFlags.load() & ~MHDR_INQUEUE) | MHDR_DONE;
}

bool MidiStreamOut::NextEvent() {
  while (!queue.empty() && FrontEventSize() == 0) FinishFront();
  return !queue.empty();
}

void MidiStreamOut::Dispatch() {
  MIDIHDR* h = queue.front();
  const DWORD at = offset;
  const DWORD event = ReadDword(h->lpData + at + 8);
  const size_t size = FrontEventSize();
  if (event & MEVT_F_LONG) {
    const size_t length = event & 0xFFFFFF;
    if (length > 0) sink->LongMsg(h->lpData + at + kMidiEventHead, length);
  } else {
    const BYTE type = static_cast<BYTE>((event >> 24) & 0x3F);
    const DWORD value = event & 0xFFFFFF;
    if (type == MEVT_SHORTMSG) {
      // Messages without a status byte, and status 0xFF, do not reach the sink.
      const DWORD status = value & 0xFF;
      if (status >= 0x80 && status != 0xFF) sink->ShortMsg(value);
    } else if (type == MEVT_TEMPO) {
      // Applies from the next delta on. The carry stays valid, because the tempo changes only the
      // numerator of the clock.
      tempo = value;
    }
  }
  offset += static_cast<DWORD>(size);
  // The buffer is finished with its last event and before the notice, so that a client answering
  // it finds the buffer done.
  if (FrontEventSize() == 0) FinishFront();
  if ((event & MEVT_F_CALLBACK) && callbackThread != 0) {
    h->dwOffset = at;
    noticesPosted++;
    PostThreadMessage(callbackThread, MOM_POSITIONCB, reinterpret_cast<WPARAM>(this),
                      reinterpret_cast<LPARAM>(h));
  }
}

// A dry run of Play's timing over the queue, with copies of tempo and carry so that the stream
// itself does not move. The result limit + 1 stands for too far away or no notice.
uint64_t MidiStreamOut::FramesToNotice(uint64_t limit, int rate) const {
  if (queue.empty() || callbackThread == 0) return limit + 1;
  DWORD t = tempo;
  unsigned __int128 c = carry;
  uint64_t total = 0;
  DWORD last = 0;
  bool first = true;
  for (const MIDIHDR* h : queue) {
    if (h->lpData == nullptr) continue;
    const DWORD used = std::min(h->dwBytesRecorded, h->dwBufferLength);
    DWORD pos = h == queue.front() ? offset : 0;
    while (pos <= used && used - pos >= kMidiEventHead) {
      const DWORD event = ReadDword(h->lpData + pos + 8);
      size_t size = kMidiEventHead;
      if (event & MEVT_F_LONG) size += ((event & 0xFFFFFF) + 3u) & ~3u;
      if (size > used - pos) break;
      // The front event's delta may be partly played already; wait holds what is left, and carry
      // already includes its fraction.
      if (first && waitKnown) {
        total += wait;
      } else {
        const Clock k = MakeClock(division, t);
        const unsigned __int128 sum =
            c + static_cast<unsigned __int128>(ReadDword(h->lpData + pos)) * k.perTickAtRate1 * rate;
        total += static_cast<uint64_t>(sum / k.den);
        c = sum % k.den;
      }
      first = false;
      if (total > limit) return limit + 1;
      if (!(event & MEVT_F_LONG) && ((event >> 24) & 0x3F) == MEVT_TEMPO) t = event & 0xFFFFFF;
      last = event;
      pos += static_cast<DWORD>(size);
    }
  }
  // Only the last event counts: after an earlier notice there is still something queued to play.
  return !first && (last & MEVT_F_CALLBACK) ? total : limit + 1;
}

void MidiStreamOut::Play(int32_t* acc, int frames, int rate) {
  int done = 0;
  while (playing && sink->Ready() && NextEvent()) {
    if (!waitKnown) {
      const DWORD delta = ReadDword(queue.front()->lpData + offset);
      const Clock c = MakeClock(division, tempo);
      // Whole samples to wait, with the rest carried so that rounding does not add up: two deltas
      // of 229.6875 samples wait 229, then 230 with 0.375 carried.
      const unsigned __int128 total = carry + static_cast<unsigned __int128>(delta) * c.perTickAtRate1 * rate;
      wait = static_cast<uint64_t>(total / c.den);
      carry = total % c.den;
      waitKnown = true;
    }
    // Events due exactly at the end of the block (wait 0) are still sent in this call.
    if (wait > 0 && done == frames) break;
    const uint64_t n = std::min<uint64_t>(wait, static_cast<uint64_t>(frames - done));
    if (n > 0) {
      sink->Render(acc + 2 * done, static_cast<int>(n), rate);
      done += static_cast<int>(n);
      wait -= n;
    }
    if (wait == 0) {
      waitKnown = false;
      Dispatch();
    }
  }
  // Rendered also when no event is left, so that sounding notes ring on. This time is not taken
  // off the next delta.
  if (done < frames) sink->Render(acc + 2 * done, frames - done, rate);
}

// The client answers a notice on its own thread, and the stream's last queued event
// (the song's end, or a buffer's end that was not refilled in time) leaves nothing to
// play until it has.  When that event falls within the next pull the stream plays up to
// it now, a pull ahead: the client has until that pull to answer, and what it queues
// then goes on at the very sample.  Otherwise the stream plays in step with the mix.
void MidiStreamOut::MixInto(int32_t* acc, int frames, int rate) {
  std::lock_guard<std::mutex> lock(mutex);
  int done = 0;
  // Sound made ahead goes out first; at another rate it is dropped.
  if (aheadFrames > 0 && aheadRate == rate) {
    done = std::min(aheadFrames, frames);
    for (int i = 0; i < 2 * done; ++i) acc[i] += ahead[static_cast<size_t>(i)];
    std::copy(ahead.begin() + 2 * done, ahead.begin() + 2 * aheadFrames, ahead.begin());
    aheadFrames -= done;
  } else {
    aheadFrames = 0;
  }
  if (done < frames) Play(acc + 2 * done, frames - done, rate);
  if (aheadFrames > 0 || !playing || !sink->Ready()) return;
  const uint64_t toNotice = FramesToNotice(static_cast<uint64_t>(frames), rate);
  if (toNotice > static_cast<uint64_t>(frames)) return;
  // With 512-frame pulls and the notice 300 frames on, 300 frames are rendered and the notice
  // posted now; the next pull adds them and plays 212 more from the queue.
  const int n = static_cast<int>(toNotice);
  if (ahead.size() < static_cast<size_t>(2 * n)) ahead.resize(static_cast<size_t>(2 * n));
  // Render adds to what is there, so the reused space is cleared.
  std::fill(ahead.begin(), ahead.begin() + 2 * n, 0);
  Play(ahead.data(), n, rate);
  aheadFrames = n;
  aheadRate = rate;
}

// The caller holds the mutex. Buffers go back as done without notices, and the stream stays halted
// until midiStreamRestart; the division is kept.
void MidiStreamOut::ReturnAll(bool reset) {
  sink->AllNotesOff(reset);
  while (!queue.empty()) FinishFront();
  playing = false;
  waitKnown = false;
  carry = 0;
  tempo = kDefaultTempo;
}

namespace plat::snd {
// Read by midiStreamOpen, so a change touches only streams opened later; a null factory means the
// FluidSynth sink.
void SetMidiSinkFactory(MidiSinkFactory factory) { g_factory = factory; }
cMixSource* MidiStreamSource(HMIDISTRM stream) { return stream; }
void FailMidiStreamOpens(int count) { g_failOpens = count; }
void SetMidiStreamsMixed(bool mixed) { g_mixed = mixed; }
int MidiStreamNoticesPosted(HMIDISTRM stream) { return stream ? stream->noticesPosted.load() : 0; }
}  // namespace plat::snd

MMRESULT midiStreamOpen(HMIDISTRM* stream, DWORD callbackThread) {
  if (stream == nullptr) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  if (g_failOpens > 0) {
    g_failOpens--;
    return MMSYSERR_NOMEM;
  }
  auto out = std::make_unique<MidiStreamOut>();
  const plat::snd::MidiSinkFactory factory = g_factory;
  out->sink = factory ? factory() : plat::snd::MakeGmSynthSink();
  if (!out->sink) return MMSYSERR_NOMEM;
  out->callbackThread = callbackThread;
  out->mixed = g_mixed;
  *stream = out.release();
  // Added once the sink and settings are in place. The stream starts halted and needs
  // midiStreamRestart.
  if ((*stream)->mixed) MixerAdd(*stream);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, DWORD timeDivision) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (!UsableDivision(timeDivision)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->division = timeDivision;
  // The fraction is counted in units of the old division's den and means nothing in the new one.
  stream->carry = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  // The queue still points at the header, so the client may not free it yet.
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lock(stream->mutex);
  const DWORD flags = header->dwFlags;
  if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags = (flags & ~MHDR_DONE) | MHDR_INQUEUE;
  stream->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->playing = true;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lock(stream->mutex);
  // Queue, offset and remaining wait are kept, so a restart goes on from here; notes cut off now
  // are not struck again.
  if (stream->playing) stream->sink->AllNotesOff(false);
  stream->playing = false;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->ReturnAll(false);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> lock(stream->mutex);
  stream->ReturnAll(true);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> lock(stream->mutex);
    // Stops further notices, whose WPARAM would point at a deleted stream.
    stream->callbackThread = 0;
    stream->ReturnAll(true);
  }
  // The lock is released by now: the mixer can still call MixInto, which takes it, until the
  // removal, and a locked mutex must not be destroyed.
  if (stream->mixed) MixerRemove(stream);
  delete stream;
  return MMSYSERR_NOERROR;
}

void midiErrorText(MMRESULT code, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  const char* s = "unknown MIDI error";
  switch (code) {
    case MMSYSERR_NOERROR: s = "no error"; break;
    case MMSYSERR_ERROR: s = "unspecified MIDI error"; break;
    case MMSYSERR_INVALHANDLE: s = "the MIDI stream handle is invalid"; break;
    case MMSYSERR_NOMEM: s = "the MIDI stream cannot be opened (no memory or synthesiser)"; break;
    case MMSYSERR_INVALPARAM: s = "a MIDI stream parameter is invalid"; break;
    case MIDIERR_UNPREPARED: s = "the MIDI buffer has not been prepared"; break;
    case MIDIERR_STILLPLAYING: s = "the MIDI buffer is still queued"; break;
    default: break;
  }
  // Text too long for size is cut and still ends in a zero byte.
  std::snprintf(text, size, "%s", s);
}
