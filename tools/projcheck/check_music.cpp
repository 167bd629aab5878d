// A tune read as the player reads it when the music starts: a MIDI file through the
// MIDI reader (which refuses a file cut inside a track, or of a format it does not
// play, with its log line), an Ogg file through the Ogg Vorbis decoder's open (which
// takes nothing but Vorbis of one or two channels).  The player plays no music where
// either refuses.
#include <string>
#include <vector>

#include "audio/midi/midi.h"
#include "check.h"
#include "platform/snd/ogg.h"
#include "platform/snd/vox.h"
#include "platform/snd/wave.h"
#include "platform/text/sjis.h"

namespace {

// The first log line of the MIDI reader ("Midi NAME Init ..."), without its line end.
std::string MidiLine(const std::string& lines) {
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Midi ", 0) == 0) return line;
  }
  return "";
}

// An Ogg stream whose first packet is an Opus header.
bool IsOpus(const std::vector<uint8_t>& bytes) {
  static const char kHead[] = "OpusHead";
  return bytes.size() >= 36 && std::string(bytes.begin() + 28, bytes.begin() + 36) == kHead;
}

}  // namespace

void cProjectCheck::CheckTune(const std::string& file, bool midi, const std::string& role) {
  if (midi) {
    DiscardSideEffects();
    cMidi tune;
    tune.Create(file.c_str());
    const std::string line = MidiLine(TakeLogLines());
    DiscardSideEffects();
    if (tune.HasImage()) return;
    Warn(file, "the player's MIDI reader refuses it" +
                   (line.empty() ? std::string() : " (it logs \"" + plat::SjisToUtf8(line) + "\")") + ", named by " +
                   role + ": no music plays there");
    return;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  if (!plat::snd::ReadWholeFile(file, plat::snd::kMaxMusicFile, bytes, why)) {
    Warn(file, "cannot be read as music (" + why + "; " + role + "): no music plays there");
    return;
  }
  const bool opus = IsOpus(bytes);
  plat::snd::cOggDecoder decoder;
  if (decoder.Open(std::move(bytes), why)) return;
  Warn(file, std::string(opus ? "is an Ogg Opus stream; the player plays Ogg Vorbis only" : "the player cannot play it") +
                 " (" + why + "; " + role + "): no music plays there, and nothing is logged");
}
