/*
 * Plays music slots through an Ogg or a MIDI player and quiets the other once one has started.
 * SetFile writes into the caller's name tables and notes the slot's kind in m_SlotKinds; Play
 * reads both to choose between StartOgg and StartMidi. m_nCurrent remembers the slot last asked
 * for, so that Play can ignore a repeat. Init must come first, because the table pointers are null
 * until then.
 */
#include "audio/bgm/bgm.h"

#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/snd/midi/gm_synth.h"

std::string g_BgmOggFiles[kBgmSlots] = {"bgm\\Title.ogg", "bgm\\WorldMap.ogg", "bgm\\Challenge.ogg",
                                        "bgm\\Option.ogg", "bgm\\Stage.ogg"};
std::string g_BgmMidiFiles[kBgmSlots] = {"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid",
                                         "bgm\\Option.mid", "bgm\\Stage.mid"};
cBgm g_Bgm;

cBgm::~cBgm() { Release(); }

bool cBgm::Init(int channels, std::string* oggNames, std::string* midiNames, int slots) {
  // Set before SetChannels is called below, which returns early while this is 0; a failed
  // m_Vox.Init takes it back.
  m_bInit = 1;
  m_Midi.Clear();
  if (!m_Vox.Init()) {
    WriteLogTrace("m_Vox.Init失敗！");
    m_bInit = 0;
    return false;
  }
  // The sound font loads meanwhile; the first MIDI music waits for it, nothing else.
  plat::snd::PreloadGmSynth();
  SetChannels(channels);
  m_pOggNames = oggNames;
  m_pMidiNames = midiNames;
  m_SlotKinds.assign(static_cast<size_t>(slots > 0 ? slots : 0), kEither);
  m_nCurrent = -1;
  return true;
}

bool cBgm::SetChannels(int n) {
  if (!m_bInit) return true;
  m_Midi.SetChannels(n);
  m_Vox.Create(n);
  m_PlayingKinds.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
  return true;
}

// The name tables are plain pointers without a length, so this check against m_SlotKinds is what
// keeps a slot number inside them.
bool cBgm::ValidSlot(int slot) {
  if (slot >= 0 && slot < static_cast<int>(m_SlotKinds.size())) return true;
  ReportBadIndex('V', slot, static_cast<int>(m_SlotKinds.size()), static_cast<int>(sizeof(int)));
  return false;
}

bool cBgm::SetFile(int slot, const char* path) {
  if (!m_bInit) return true;
  if (!ValidSlot(slot)) return false;
  const std::string name = path ? path : "";
  std::string ext;
  if (!GetExt(ext, name)) {
    m_pOggNames[slot].clear();
    m_pMidiNames[slot].clear();
    m_SlotKinds.At(slot) = kEither;
    return false;
  }
  if (ext == "mid" || ext == "MID") {
    // cMidiList::Play accepts only a lower-case "mid", so "a.MID" must be stored as "a.mid" to be
    // playable.
    ChangeExt(m_pMidiNames[slot], name, "mid");
    m_SlotKinds.At(slot) = kMidi;
    return true;
  }
  if (ext == "ogg" || ext == "OGG") {
    m_pOggNames[slot] = name;
    m_SlotKinds.At(slot) = kOgg;
    return true;
  }
  m_pOggNames[slot] = name;
  m_pMidiNames[slot] = name;
  m_SlotKinds.At(slot) = kEither;
  return false;
}

bool cBgm::StartOgg(int channel, int slot, int loop, int pauseMidi) {
  if (!m_Vox.Play(channel, m_pOggNames[slot].c_str(), loop)) return false;
  m_PlayingKinds.At(channel) = kOgg;
  m_Midi.StopAll(pauseMidi);
  return true;
}

bool cBgm::StartMidi(int channel, int slot, int loop) {
  if (!m_Midi.Play(channel, m_pMidiNames[slot].c_str(), loop)) return false;
  m_PlayingKinds.At(channel) = kMidi;
  m_Vox.Stop();
  return true;
}

bool cBgm::Play(int channel, int slot, int loop, int pauseMidi, int force) {
  if (!m_bInit) return true;
  if (slot == m_nCurrent && !force) return true;
  m_nCurrent = slot;
  if (!ValidSlot(slot)) {
    m_nCurrent = -1;
    return false;
  }
  bool started = false;
  switch (m_SlotKinds.At(slot)) {
    case kEither:
      // MIDI is tried only when the Ogg file did not start; a failed StartOgg leaves the MIDI
      // players untouched.
      started = StartOgg(channel, slot, loop, pauseMidi) || StartMidi(channel, slot, loop);
      break;
    case kOgg:
      started = StartOgg(channel, slot, loop, 0);
      break;
    case kMidi:
      started = StartMidi(channel, slot, loop);
      break;
    default:
      break;
  }
  if (started) return true;
  m_PlayingKinds.At(channel) = 0;
  // With the slot forgotten, the next Play of it tries again instead of being taken for a repeat.
  m_nCurrent = -1;
  m_Vox.Stop();
  m_Midi.StopAll(0);
  return false;
}

void cBgm::Stop() {
  if (!m_bInit) return;
  m_Midi.StopAll(0);
  m_Vox.Stop();
}

void cBgm::Release() {
  // The destructor calls this too; after an explicit Release it ends here.
  if (!m_bInit) return;
  m_Vox.Release();
  m_Midi.DeleteAll();
  m_Midi.Clear();
  m_bInit = 0;
}
