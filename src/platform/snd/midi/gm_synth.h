// The General MIDI synthesiser behind the MIDI streams: FluidSynth with a sound font
// found on a short list of the usual places.  The sound font is loaded once per run,
// on a thread of its own (PreloadGmSynth starts it; the first stream does too), and
// kept to the end; streams made before it is ready hold their place until it is.
// Without a sound font the synthesiser is silent and streams play on in time.
#pragma once
#include <memory>
#include <string>
#include <vector>

class cMidiSink;

namespace plat::snd {
// Starts loading the sound font unless it has been started already.  Returns at once.
void PreloadGmSynth();
// A sink on the shared synthesiser.  The newest sink has the synthesiser (which is
// reset for it); older ones go silent.
std::unique_ptr<cMidiSink> MakeGmSynthSink();

// A load under way gives up at its next read, and none starts any more: no sound font.
// The program's end does this instead of waiting for a load nobody needs.
void CancelGmSynthLoad();

// Tests and benchmarks.
// Waits for the load started by PreloadGmSynth (starting it if needed); true when a
// sound font was loaded.
bool WaitGmSynthLoaded();
// The sound font in use ("" without one), how many times a sound font was loaded, and
// how long the load took in seconds.
std::string GmSynthFontPath();
int GmSynthLoadCount();
double GmSynthLoadSeconds();
// The places searched, in order, before the load starts (empty: the default list).
void SetGmSynthSearchList(const std::vector<std::string>& paths);
}  // namespace plat::snd
