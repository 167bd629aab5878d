/*
 * Feeds a converted MIDI image to a Windows MIDI stream, one buffer at a time. Open starts a
 * thread and the stream and queues the first buffer; Play adds another, and after that each
 * position notice reaching MidiThreadProc makes OnPosition queue the next or, at the end marker,
 * rewind and perhaps loop. m_nPosition is the image offset of the next event to convert. Callers
 * and the thread share this state under m_Mutex, which is recursive because the locked methods
 * call one another.
 */
#include "audio/midi/midi_stream.h"

#include <cstring>

#include "foundation/log.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"

namespace {
uint32_t Le32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes one record at out: delta, stream id 0, event word.
void PutEvent(uint8_t* out, DWORD delta, DWORD event) {
  const DWORD words[3] = {delta, 0, event};
  std::memcpy(out, words, sizeof words);
}

// The end-of-track event's status 0xFF in the low byte and its type 0x2F above it; OnPosition
// recognises the end by it.
constexpr DWORD kEndMarker = 0x2FFF;
}  // namespace

cMidiStream::cMidiStream(const char* path) : cMidi(path) {
  if (HasImage()) Open();
}

cMidiStream::~cMidiStream() {
  {
    // The lock is given up before the wait below: the thread may be in OnPosition wanting this
    // mutex, and waiting with it held would never end.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_bClosing = true;
    if (m_hStream) Check(midiOutReset(m_hStream), "Reset");
  }
  // Notices still queued for the thread are dropped by m_bClosing; the stream posts no
  // more after the reset.
  if (m_hThread) {
    PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hStream) {
    // The headers are unprepared after the reset has handed the buffers back, and while the stream
    // handle is still valid.
    for (MIDIHDR& h : m_Headers) Check(midiOutUnprepareHeader(m_hStream, &h), "Unprepare");
    Check(midiStreamClose(m_hStream), "Close");
    m_hStream = nullptr;
  }
}

void cMidiStream::Check(MMRESULT result, const char* operation) {
  if (result == MMSYSERR_NOERROR) return;
  char text[512];
  midiErrorText(result, text, sizeof text);
  WriteLogTrace("Midi %s %s %s", m_strName.c_str(), operation, text);
}

void cMidiStream::Open() {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  for (int i = 0; i < kBuffers; ++i) {
    m_Headers[i].lpData = m_Buffers[i];
    m_Headers[i].dwBufferLength = m_nBufferSize;
    m_Headers[i].dwUser = static_cast<uintptr_t>(i);
  }
  m_nNext = 0;
  m_hThread = BeginThread(MidiThreadProc, this, &m_dwThreadId);
  if (!m_hThread) {
    Check(MMSYSERR_NOMEM, "Open");
    return;
  }
  while (!PostThreadMessage(m_dwThreadId, WM_APP, 0, 0)) plat::SleepParked(1);
  // A posted message has got through by now, so the thread has a message queue before the stream
  // is told to send notices to it.
  HMIDISTRM stream = nullptr;
  const MMRESULT opened = midiStreamOpen(&stream, m_dwThreadId);
  if (opened != MMSYSERR_NOERROR) {
    Check(opened, "Open");
    return;
  }
  m_hStream = stream;
  // The division is stored high byte first: bytes 01 E0 give 480 ticks a quarter note.
  Check(midiStreamProperty(m_hStream, static_cast<DWORD>(m_Image[12] << 8 | m_Image[13])), "Property");
  m_nPosition = kImageStart;
  m_nState = kStopped;
  QueueBuffer();
}

bool cMidiStream::IsOpen() {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  return m_hStream != nullptr;
}

int cMidiStream::State() {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  return m_nState;
}

void cMidiStream::QueueBuffer() {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (!m_hStream || m_nPosition >= ImageEnd()) return;
  MIDIHDR& h = m_Headers[m_nNext];
  // A buffer the stream still holds must not be rewritten; a later notice tries again.
  if (h.dwFlags & MHDR_INQUEUE) return;
  m_nPosition += FillBuffer(m_nPosition, h);
  Check(midiOutPrepareHeader(m_hStream, &h), "Prepare");
  Check(midiStreamOut(m_hStream, &h), "Out");
  m_nNext = (m_nNext + 1) % kBuffers;
}

// Converts events from position on until the next record does not fit, and returns the image bytes
// used up, not the bytes written.
DWORD cMidiStream::FillBuffer(DWORD position, MIDIHDR& header) {
  uint8_t* out = header.lpData;
  const DWORD room = header.dwBufferLength;
  std::memset(out, 0, room);
  const uint8_t* image = m_Image.data();
  const DWORD end = ImageEnd();
  DWORD written = 0;
  long last = -1;        // offset of the last record written
  uint64_t carried = 0;  // delta of skipped events, given to the next record
  DWORD pos = position;
  // Skipped events after the last record do not count as used. If one with delta 10 is followed by
  // a note with delta 5 that no longer fits, the next buffer reads both again and gives the note
  // 15.
  DWORD used = position;  // image position after the last event written
  bool ended = false;
  auto fits = [&](DWORD size) { return room - written >= size; };
  auto put = [&](DWORD event, DWORD size) {
    PutEvent(out + written, static_cast<DWORD>(carried > 0xFFFFFFFF ? 0xFFFFFFFF : carried), event);
    last = static_cast<long>(written);
    written += size;
    carried = 0;
  };
  while (pos < end && !ended) {
    uint32_t delta;
    const int n = ReadVarLen(image + pos, end - pos, delta);
    if (n == 0 || pos + n >= end) break;
    const DWORD at = pos + static_cast<DWORD>(n);
    const uint8_t status = image[at];
    DWORD next;
    carried += delta;
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      const int m = ReadVarLen(image + at + 1, end - at - 1, length);
      if (m == 0 || length > end - at - 1 - static_cast<DWORD>(m)) break;
      const DWORD data = at + 1 + static_cast<DWORD>(m);
      next = data + length;
      // Adds the status byte and rounds up to whole 4-byte words: a length of 5 makes 6 bytes,
      // which take 8. The 64-bit sum cannot wrap.
      const uint64_t size = kMidiEventHead + ((static_cast<uint64_t>(length) + 1 + 3) & ~uint64_t{3});
      if (size > room) {  // can never be played: skipped, its delta goes on
        pos = next;
        continue;
      }
      if (!fits(static_cast<DWORD>(size))) break;
      const DWORD from = written;
      put(MEVT_F_LONG | (length + 1), static_cast<DWORD>(size));
      out[from + kMidiEventHead] = status;
      std::memcpy(out + from + kMidiEventHead + 1, image + data, length);
    } else if (status == 0xFF) {
      if (end - at < 2) break;
      const uint8_t type = image[at + 1];
      uint32_t length;
      const int m = ReadVarLen(image + at + 2, end - at - 2, length);
      if (m == 0 || length > end - at - 2 - static_cast<DWORD>(m)) break;
      const DWORD data = at + 2 + static_cast<DWORD>(m);
      next = data + length;
      if (type == 0x2F && length == 0) {
        if (!fits(kMidiEventHead)) break;
        put(MEVT_F_CALLBACK | kEndMarker, kMidiEventHead);
        last = -1;  // carries its own callback flag
        ended = true;
      } else if (type == 0x51 && length == 3) {
        if (!fits(kMidiEventHead)) break;
        // The three bytes are microseconds a quarter note, high byte first: 07 A1 20 gives 500000.
        put(static_cast<DWORD>(MEVT_TEMPO) << 24 | image[data] << 16 | image[data + 1] << 8 | image[data + 2],
            kMidiEventHead);
      } else {
        pos = next;
        continue;
      }
    } else {
      const DWORD k = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
      if (end - at - 1 < k) break;
      next = at + 1 + k;
      if (!fits(kMidiEventHead)) break;
      // Packed with the status lowest: 90 3C 40 becomes 0x403C90. The zero top byte marks a short
      // message.
      DWORD event = status | static_cast<DWORD>(image[at + 1]) << 8;
      if (k == 2) event |= static_cast<DWORD>(image[at + 2]) << 16;
      put(event, kMidiEventHead);
    }
    pos = next;
    used = pos;
  }
  // Only skipped events left: nothing of the image is left for another buffer.
  if (pos >= end) used = end;
  // The flag on the last record brings a notice when the stream reaches it, which is what gets the
  // next buffer queued.
  if (last >= 0) {
    DWORD event = Le32(out + last + 8);
    event |= MEVT_F_CALLBACK;
    std::memcpy(out + last + 8, &event, sizeof event);
  }
  header.dwBytesRecorded = written;
  header.dwFlags = 0;
  header.dwOffset = 0;
  return used - position;
}

void cMidiStream::Play(int loop) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (!HasImage() || !m_hStream) return;
  m_bLoop = loop;
  if (m_nState == kPlaying) return;
  Check(midiStreamRestart(m_hStream), "Restart");
  const int was = m_nState;
  m_nState = kPlaying;
  // A paused stream still has its buffers. After a stop only the first is queued, so a second
  // follows here to keep one ahead.
  if (was == kPaused) return;
  if (m_nPosition < ImageEnd()) QueueBuffer();
}

void cMidiStream::Stop(int pause) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (!HasImage() || !m_hStream) return;
  if (pause == 0) {
    // Stopping returns the queued buffers, so the start of the tune can be queued at once, ready
    // for the next Play.
    Check(midiStreamStop(m_hStream), "Stop");
    m_nState = kStopped;
    m_nPosition = kImageStart;
    QueueBuffer();
  } else if (m_nState == kPlaying) {
    Check(midiStreamPause(m_hStream), "Pause");
    m_nState = kPaused;
  }
}

void cMidiStream::OnPosition(const MIDIHDR* header) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (m_bClosing || !m_hStream) return;
  if (header != &m_Headers[0] && header != &m_Headers[1]) return;
  const DWORD offset = header->dwOffset;
  // The offset is compared first so that the subtraction cannot wrap below zero.
  if (offset > header->dwBytesRecorded || header->dwBytesRecorded - offset < kMidiEventHead) return;
  const DWORD event = Le32(header->lpData + offset + 8);
  // The mask removes the top byte, which holds the callback flag.
  if ((event & 0xFFFFFF) == kEndMarker) {
    Stop(0);
    if (m_bLoop) Play(1);
  } else if (m_nPosition < ImageEnd()) {
    QueueBuffer();
  }
}

unsigned cMidiStream::MidiThreadProc(void* player) {
  auto* self = static_cast<cMidiStream*>(player);
  MSG msg;
  // WM_QUIT from the destructor makes GetMessage return 0 and ends the loop.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message != MOM_POSITIONCB) continue;
    self->OnPosition(reinterpret_cast<const MIDIHDR*>(msg.lParam));
    self->m_nNoticesTaken++;
  }
  return 0;
}
