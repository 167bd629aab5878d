// Windows stand-in: the MIDI stream output.
//
// A stream plays buffers of timed MIDI events in the order they were handed to it.
// Time is counted in samples of the output mixer (the stream is one of its sources):
// a delta of t ticks lasts t x tempo / division microseconds, turned into samples at
// the mix rate with the fractions carried on, so events fall on exact samples and
// nothing depends on the wall clock.  The events go to a synthesiser sink (a General
// MIDI synthesiser with a sound font, or a test sink) whose sound is mixed in.  A stream
// whose last queued event asks for a notice and falls within the next pull plays up to
// it a pull ahead of the mix: what its client queues in answer before that pull goes
// on at the very sample (a song's loop has no gap).
//
// Buffers hold MIDIEVENT records: delta ticks, stream id (0), event word, and for long
// events the bytes padded to 4.  Event word: the low 24 bits are the short message
// (status | data1 << 8 | data2 << 16) or the tempo (microseconds per quarter note) or
// the long event's length; the top byte is the type (0 short, 1 tempo, 2 nothing) with
// the flags MEVT_F_LONG and MEVT_F_CALLBACK.  A short message with status 0xFF never
// reaches the synthesiser: it only marks a place (the stream's end).
//
// After an event with MEVT_F_CALLBACK has been played, MOM_POSITIONCB is posted to the
// stream's callback thread: wParam the stream, lParam the buffer's header, whose
// dwOffset then holds the event's offset in the buffer.  A buffer that has been played
// to its end is marked done (and not queued) before that notice is posted.
//
// All calls may come from any thread; each stream serialises them itself.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win/types.h"

class cMidiSink;
class cMixSource;

struct MidiStreamOut;
typedef MidiStreamOut* HMIDISTRM;
typedef UINT MMRESULT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

constexpr UINT MOM_POSITIONCB = 970;

constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;

// Header flags.
constexpr DWORD MHDR_DONE = 0x1;
constexpr DWORD MHDR_PREPARED = 0x2;
constexpr DWORD MHDR_INQUEUE = 0x4;

// Layout of one record in a buffer (the data bytes of a long event follow dwEvent).
struct MIDIEVENT {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
};
constexpr size_t kMidiEventHead = 12;

struct MIDIHDR {
  uint8_t* lpData = nullptr;
  DWORD dwBufferLength = 0;  // bytes of lpData
  DWORD dwBytesRecorded = 0; // bytes of events in it
  uintptr_t dwUser = 0;
  // The stream changes these while the buffer plays; read them any time.
  std::atomic<DWORD> dwFlags{0};
  std::atomic<DWORD> dwOffset{0};
};

// Opens a stream on the synthesiser, paused, at the default tempo (500000
// microseconds per quarter note) and division (96 ticks per quarter note).
// callbackThread receives the position notices (0: none).
MMRESULT midiStreamOpen(HMIDISTRM* stream, DWORD callbackThread);
// The time division as a MIDI file gives it: ticks per quarter note, or with the top
// bit set the frames per second (negated, in the high byte) and ticks per frame.
// 0 and unusable frame rates are refused (MMSYSERR_INVALPARAM).
MMRESULT midiStreamProperty(HMIDISTRM stream, DWORD timeDivision);
MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header);
// MIDIERR_STILLPLAYING while the buffer is queued.
MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header);
// Queues a prepared buffer (MIDIERR_UNPREPARED otherwise, MIDIERR_STILLPLAYING when
// it is queued already).
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header);
// Plays, or goes on after a pause.
MMRESULT midiStreamRestart(HMIDISTRM stream);
// Keeps the place; every voice ends and the pedals are lifted.
MMRESULT midiStreamPause(HMIDISTRM stream);
// Ends every voice and lifts the pedals, returns every buffer (marked done, not
// queued) before it returns, goes back to time 0 and the default tempo, and pauses.
MMRESULT midiStreamStop(HMIDISTRM stream);
// As midiStreamStop, and the synthesiser's controllers are reset.
MMRESULT midiOutReset(HMIDISTRM stream);
// Returns the buffers and closes the stream; no notice is posted afterwards.
MMRESULT midiStreamClose(HMIDISTRM stream);
// A text for a result code (at most size - 1 characters and a terminating zero).
void midiErrorText(MMRESULT code, char* text, size_t size);

namespace plat::snd {
// Makes the synthesiser of a new stream.  The default makes the General MIDI sound
// font synthesiser; tests put in their own sinks (null: back to the default).
using MidiSinkFactory = std::unique_ptr<cMidiSink> (*)();
void SetMidiSinkFactory(MidiSinkFactory factory);
// Tests: the stream as a mixer source, to pull its samples directly.
cMixSource* MidiStreamSource(HMIDISTRM stream);
// Tests: the next count calls of midiStreamOpen fail with MMSYSERR_NOMEM.
void FailMidiStreamOpens(int count);
// Tests: streams opened from now on are not added to the mixer (false), so only the
// test pulls their samples.
void SetMidiStreamsMixed(bool mixed);
// Tests: how many position notices the stream has posted.
int MidiStreamNoticesPosted(HMIDISTRM stream);
}  // namespace plat::snd
