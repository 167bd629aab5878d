// One MIDI file player per music channel.  Starting a file replaces every player.
#pragma once
#include <memory>

#include "audio/midi/midi_stream.h"
#include "foundation/safe_container.h"

class cMidiList {
 public:
  // n channels; new ones have no player.
  void SetChannels(int n);
  // Pauses and deletes every player, then plays path on the channel.  The extension
  // must be exactly "mid".  False when the file was refused or its stream could not be
  // opened.
  bool Play(int channel, const char* path, int loop);
  // Stop (pause) on every player.
  void StopAll(int pause);
  // Deletes every player; the channels stay.
  void DeleteAll();
  // No channels.
  void Clear();

  cSafeVector<std::unique_ptr<cMidiStream>> m_Players;
  cSafeVector<int> m_Values;  // kept in step with m_Players
};
