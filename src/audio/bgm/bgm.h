// The background-music manager: five music slots, each with a file for the Ogg player
// and one for the MIDI player; the file's extension decides which player a slot uses,
// and only one of the two sounds at a time.  Main thread only.
#pragma once
#include <string>

#include "audio/midi/midi_list.h"
#include "audio/vox_player.h"
#include "foundation/safe_container.h"

// Music slots: 0 title, 1 world map and save menu, 2 stage select, 3 options, 4 stage.
constexpr int kBgmSlots = 5;
// The slots' files before any SetFile: "bgm\Title.ogg" / "bgm\Title.mid" and so on.
extern std::string g_BgmOggFiles[kBgmSlots];
extern std::string g_BgmMidiFiles[kBgmSlots];

class cBgm {
 public:
  enum { kEither = 0, kOgg = 1, kMidi = 2 };  // slot kinds; playing kinds use 0 for none

  cBgm() = default;
  ~cBgm();
  cBgm(const cBgm&) = delete;
  cBgm& operator=(const cBgm&) = delete;

  // Every operation but Init does nothing (and succeeds) until Init has succeeded.
  // The name tables hold slots entries and stay the caller's.
  bool Init(int channels, std::string* oggNames, std::string* midiNames, int slots);
  bool SetChannels(int n);
  // By the path's extension: "mid"/"MID" a MIDI slot (the extension written "mid"),
  // "ogg"/"OGG" an Ogg slot; any other gives both players the path and false; none
  // empties both names and false.
  bool SetFile(int slot, const char* path);
  // Plays the slot on the channel (loop: Ogg loops for 1, MIDI for any non-zero).
  // The slot that plays already is not restarted unless force is set.  pauseMidi:
  // an Ogg start of an either-kind slot pauses the MIDI players instead of stopping.
  // False (and all music stopped) when neither player could start the file.
  bool Play(int channel, int slot, int loop, int pauseMidi, int force);
  void Stop();
  // Releases both players; Init is needed again.
  void Release();

  int m_bInit = 0;
  cVoxPlayer m_Vox;
  std::string* m_pOggNames = nullptr;
  cMidiList m_Midi;
  std::string* m_pMidiNames = nullptr;
  int m_nCurrent = -1;
  cSafeVector<int> m_SlotKinds;
  cSafeVector<int> m_PlayingKinds;

 private:
  bool StartOgg(int channel, int slot, int loop, int pauseMidi);
  bool StartMidi(int channel, int slot, int loop);
  bool ValidSlot(int slot);
};
extern cBgm g_Bgm;
