// The MIDI file player: the file's image is fed to a MIDI stream in two buffers that
// take turns.  The stream tells the player's own callback thread when it has played
// the last event of a buffer, and the player refills that buffer; at the end of the
// song the player goes back to the start and, when looping, plays again.
//
// The main thread and the callback thread both call the player; its methods are
// serialised.  Deleting the player stops the stream, ends the callback thread and
// waits for it, so no notice reaches a player that is gone.
#pragma once
#include <atomic>
#include <mutex>

#include "audio/midi/midi.h"
#include "platform/snd/midi/midi_stream_out.h"
#include "platform/win/types.h"

class cMidiStream : public cMidi {
 public:
  static constexpr int kBuffers = 2;
  static constexpr DWORD kBufferSize = 24000;
  enum { kStopped = 0, kPlaying = 1, kPaused = 2 };

  explicit cMidiStream(const char* path);
  ~cMidiStream() override;

  // True when the stream was opened (an image is needed for that).
  bool IsOpen();
  void Play(int loop);
  // pause 0: stop and go back to the start (the first buffer waits for the next Play);
  // pause 1: pause while playing.
  void Stop(int pause);
  void QueueBuffer();
  // Fills the header's buffer with the image's events from position on; returns the
  // image bytes used.
  DWORD FillBuffer(DWORD position, MIDIHDR& header);
  int State();
  HMIDISTRM Stream() const { return m_hStream; }
  // Position notices the callback thread has taken (tests wait for them).
  int NoticesTaken() const { return m_nNoticesTaken; }

  int m_nNext = 0;
  HMIDISTRM m_hStream = nullptr;
  MIDIHDR m_Headers[kBuffers];
  int m_nBuffers = kBuffers;
  DWORD m_nBufferSize = kBufferSize;
  DWORD m_nPosition = kImageStart;
  int m_nState = kStopped;
  HANDLE m_hThread = nullptr;
  int m_bLoop = 0;

 private:
  static unsigned MidiThreadProc(void* player);
  void Open();
  void OnPosition(const MIDIHDR* header);
  DWORD ImageEnd() const { return static_cast<DWORD>(m_Image.size()); }
  void Check(MMRESULT result, const char* operation);

  std::recursive_mutex m_Mutex;
  DWORD m_dwThreadId = 0;
  bool m_bClosing = false;
  std::atomic<int> m_nNoticesTaken{0};
  uint8_t m_Buffers[kBuffers][kBufferSize];
};
