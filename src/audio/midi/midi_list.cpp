/*
 * Holds at most one cMidiStream per channel and owns it. Play empties all channels before it fills
 * one, so no two files sound together, and even a refused path ends the old music.
 */
#include "audio/midi/midi_list.h"

#include <string>

#include "foundation/path.h"

void cMidiList::SetChannels(int n) {
  if (n < 0) n = 0;
  if (static_cast<int>(m_Players.size()) > n) {
    for (int i = n; i < static_cast<int>(m_Players.size()); ++i) m_Players.At(i).reset();
  }
  m_Players.resize(static_cast<size_t>(n));
  m_Values.resize(static_cast<size_t>(n), 0);
}

bool cMidiList::Play(int channel, const char* path, int loop) {
  StopAll(1);
  DeleteAll();
  std::string ext;
  if (!path || !GetExt(ext, path) || ext != "mid") return false;
  if (m_Players.empty()) {
    // No channel to hold a player: reported as a bad index, nothing plays.
    ReportBadIndex('V', channel, 0, static_cast<int>(sizeof(void*)));
    return false;
  }
  std::unique_ptr<cMidiStream>& slot = m_Players.At(channel);
  slot = std::make_unique<cMidiStream>(path);
  // The constructor has already read the file and tried to open the stream. A player that failed
  // stays in its slot, silent, until it is replaced or deleted.
  if (!slot->HasImage() || !slot->IsOpen()) return false;
  slot->Play(loop);
  return true;
}

void cMidiList::StopAll(int pause) {
  for (std::unique_ptr<cMidiStream>& p : m_Players)
    if (p) p->Stop(pause);
}

void cMidiList::DeleteAll() {
  for (std::unique_ptr<cMidiStream>& p : m_Players) p.reset();
}

void cMidiList::Clear() {
  DeleteAll();
  m_Players.clear();
  m_Values.clear();
}
