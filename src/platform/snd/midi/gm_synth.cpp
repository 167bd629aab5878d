#include "platform/snd/midi/gm_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/snd/midi/midi_sink.h"
#include "platform/snd/mixer.h"

namespace {
// FluidSynth and the many libraries under it are loaded by the sound font's loader, not
// at the program's start: a run without MIDI music never waits for them.
#define PLAYER_FLUID_FUNCTIONS(X)                                                                         \
  X(fluid_set_log_function) X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum)       \
  X(fluid_settings_setint) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)                 \
  X(fluid_synth_system_reset) X(fluid_synth_all_sounds_off)                                               \
  X(fluid_synth_noteoff) X(fluid_synth_noteon) X(fluid_synth_key_pressure) X(fluid_synth_cc)              \
  X(fluid_synth_program_change) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)                 \
  X(fluid_synth_sysex) X(fluid_synth_set_sample_rate) X(fluid_synth_write_float) X(new_fluid_defsfloader) \
  X(fluid_sfloader_set_callbacks) X(fluid_synth_add_sfloader) X(fluid_synth_set_channel_type)             \
  X(fluid_synth_get_program) X(fluid_synth_bank_select)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct FluidApi {
#define PLAYER_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
  PLAYER_FLUID_FUNCTIONS(PLAYER_FLUID_MEMBER)
#undef PLAYER_FLUID_MEMBER
};
#pragma GCC diagnostic pop

// The library's functions, or null when it cannot be loaded; looked up once, by the
// loader thread.  The library stays loaded to the end.
const FluidApi* LoadFluid() {
  static const FluidApi* api = [] () -> const FluidApi* {
    void* lib = dlopen(PLAYER_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    auto f = std::make_unique<FluidApi>();
#define PLAYER_FLUID_LOOKUP(name)                                     \
  f->name = reinterpret_cast<decltype(f->name)>(dlsym(lib, #name));   \
  if (!f->name) return nullptr;
    PLAYER_FLUID_FUNCTIONS(PLAYER_FLUID_LOOKUP)
#undef PLAYER_FLUID_LOOKUP
    return f.release();
  }();
  return api;
}

// The sound font is read through these, so that a load nobody waits for any more (the
// program is ending) gives up at its next read instead of holding the exit.  The name
// given to the synthesiser is the path behind a prefix that only OpenFont opens.
std::atomic<bool> g_bCancelLoad{false};
constexpr char kFontPrefix[] = "player-font:";
constexpr fluid_long_long_t kReadChunk = 256 * 1024;

void* OpenFont(const char* name) {
  const size_t n = sizeof kFontPrefix - 1;
  if (std::strncmp(name, kFontPrefix, n) != 0) return nullptr;
  return std::fopen(name + n, "rb");
}

int ReadFont(void* buf, fluid_long_long_t count, void* handle) {
  auto* out = static_cast<char*>(buf);
  while (count > 0) {
    if (g_bCancelLoad) return FLUID_FAILED;
    const size_t n = static_cast<size_t>(std::min(count, kReadChunk));
    if (std::fread(out, 1, n, static_cast<FILE*>(handle)) != n) return FLUID_FAILED;
    out += n;
    count -= static_cast<fluid_long_long_t>(n);
  }
  return FLUID_OK;
}

int SeekFont(void* handle, fluid_long_long_t offset, int origin) {
  return fseeko(static_cast<FILE*>(handle), static_cast<off_t>(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t TellFont(void* handle) { return ftello(static_cast<FILE*>(handle)); }

int CloseFont(void* handle) { return std::fclose(static_cast<FILE*>(handle)) == 0 ? FLUID_OK : FLUID_FAILED; }

// FluidSynth's errors, but not those of a load given up on purpose.
void FluidError(int, const char* message, void*) {
  if (!g_bCancelLoad) std::fprintf(stderr, "fluidsynth: %s\n", message);
}

const char* const kDefaultFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

enum State { kIdle, kLoading, kLoaded, kNoFont };

struct Synth {
  std::mutex mutex;  // guards the synthesiser and the owner
  std::condition_variable loadedCv;
  std::thread loader;
  std::atomic<int> state{kIdle};
  std::vector<std::string> searchList;
  const FluidApi* api = nullptr;  // set with synth
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int rate = 0;
  const void* owner = nullptr;
  std::string fontPath;
  int loads = 0;
  double loadSeconds = 0;

  ~Synth() {
    plat::snd::CancelGmSynthLoad();
    if (loader.joinable()) loader.join();
    if (synth) api->delete_fluid_synth(synth);
    if (settings) api->delete_fluid_settings(settings);
  }
  void Load();
};

Synth& TheSynth() {
  static Synth s;
  return s;
}

// The synthesiser's gain brings General MIDI arrangements as games ship them to the
// level of Ogg music (mastered at about -18 dB of full scale): over forty packaged tunes
// of free games, ten of them with Ogg recordings of the same pieces, the MIDI median
// comes within 1 dB of the Ogg.  A dense arrangement (sixteen parts of four-note chords
// at velocity 100) then reaches full scale, and the mixer's limiter turns its peaks
// down instead of clipping them.  No option scales the music: the options' sound volume
// is that of the sound effects, music has only its switch (on or off), and a tune's own
// volume messages set the levels of its parts.
constexpr double kSynthGain = 0.5;

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Synth::Load() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> list;
  {
    std::lock_guard<std::mutex> lock(mutex);
    list = searchList;
  }
  if (list.empty()) list.assign(std::begin(kDefaultFonts), std::end(kDefaultFonts));
  auto found = std::find_if(list.begin(), list.end(), IsFile);
  fluid_settings_t* s = nullptr;
  fluid_synth_t* fs = nullptr;
  std::string path;
  const int mixRate = MixerRate();
  const FluidApi* fl = found != list.end() ? LoadFluid() : nullptr;
  if (fl) {
    // FluidSynth's own messages would go to the terminal; a missing font is seen in
    // GmSynthFontPath.
    fl->fluid_set_log_function(FLUID_ERR, FluidError, nullptr);
    fl->fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fl->fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fl->fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    s = fl->new_fluid_settings();
    if (s) {
      fl->fluid_settings_setnum(s, "synth.sample-rate", mixRate);
      fl->fluid_settings_setnum(s, "synth.gain", kSynthGain);
      fl->fluid_settings_setint(s, "synth.cpu-cores", 1);
      fs = fl->new_fluid_synth(s);
    }
    fluid_sfloader_t* reader = fs ? fl->new_fluid_defsfloader(s) : nullptr;
    if (reader) {
      fl->fluid_sfloader_set_callbacks(reader, OpenFont, ReadFont, SeekFont, TellFont, CloseFont);
      fl->fluid_synth_add_sfloader(fs, reader);
    }
    if (reader && fl->fluid_synth_sfload(fs, (kFontPrefix + *found).c_str(), 1) != FLUID_FAILED) {
      path = *found;
    } else {
      if (fs) fl->delete_fluid_synth(fs);
      if (s) fl->delete_fluid_settings(s);
      fs = nullptr;
      s = nullptr;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::lock_guard<std::mutex> lock(mutex);
  api = fl;
  settings = s;
  synth = fs;
  rate = mixRate;
  fontPath = path;
  if (fs) loads++;
  loadSeconds = seconds;
  state = fs ? kLoaded : kNoFont;
  loadedCv.notify_all();
}

constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;

// The GS "use for rhythm part" message, F0 41 dd 42 12 40 1x 15 0m cs F7, for device
// dd 10 (the first) or 7F (every device): part x (0 the tenth channel, 1-9 the first
// nine, A-F the eleventh to the sixteenth) plays drums (map m 1 or 2) or notes (m 0).
bool GsRhythmPart(const uint8_t* d, size_t size, int& channel, bool& drums) {
  if (size != 11 || d[1] != 0x41 || (d[2] != 0x10 && d[2] != 0x7F) || d[3] != 0x42 || d[4] != 0x12) return false;
  if (d[5] != 0x40 || (d[6] & 0xF0) != 0x10 || d[7] != 0x15 || d[8] > 2) return false;
  const int part = d[6] & 0x0F;
  channel = part == 0 ? 9 : part <= 9 ? part - 1 : part;
  drums = d[8] != 0;
  return true;
}

// The channel's kind, keeping the program it has: a drum channel takes the kit of that
// number, a melodic one the instrument of the first bank.
void SetRhythmPart(Synth& s, int channel, bool drums) {
  int font = 0;
  int bank = 0;
  int program = 0;
  if (s.api->fluid_synth_get_program(s.synth, channel, &font, &bank, &program) != FLUID_OK) program = 0;
  s.api->fluid_synth_set_channel_type(s.synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
  if (!drums) s.api->fluid_synth_bank_select(s.synth, channel, 0);
  s.api->fluid_synth_program_change(s.synth, channel, program);
}

class cGmSynthSink final : public cMidiSink {
 public:
  cGmSynthSink() {
    plat::snd::PreloadGmSynth();
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.owner = this;
    if (s.synth) s.api->fluid_synth_system_reset(s.synth);
  }
  ~cGmSynthSink() override {
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.owner != this) return;
    s.owner = nullptr;
    if (s.synth) s.api->fluid_synth_all_sounds_off(s.synth, -1);
  }

  bool Ready() override { return TheSynth().state >= kLoaded; }

  void ShortMsg(uint32_t message) override {
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.owner != this || !s.synth) return;
    const int status = message & 0xF0;
    const int chan = message & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    switch (status) {
      case 0x80: s.api->fluid_synth_noteoff(s.synth, chan, d1); break;
      case 0x90: s.api->fluid_synth_noteon(s.synth, chan, d1, d2); break;
      case 0xA0: s.api->fluid_synth_key_pressure(s.synth, chan, d1, d2); break;
      case 0xB0: s.api->fluid_synth_cc(s.synth, chan, d1, d2); break;
      case 0xC0: s.api->fluid_synth_program_change(s.synth, chan, d1); break;
      case 0xD0: s.api->fluid_synth_channel_pressure(s.synth, chan, d1); break;
      case 0xE0: s.api->fluid_synth_pitch_bend(s.synth, chan, d1 | (d2 << 7)); break;
      default: break;  // system messages have no meaning for the synthesiser here
    }
  }

  void LongMsg(const uint8_t* data, size_t size) override {
    // Only complete system-exclusive messages: F0 ... F7.
    if (size < 3 || data[0] != 0xF0 || data[size - 1] != 0xF7) return;
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.owner != this || !s.synth) return;
    s.api->fluid_synth_sysex(s.synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 2), nullptr,
                      nullptr, nullptr, 0);
    int channel = -1;
    bool drums = false;
    if (GsRhythmPart(data, size, channel, drums)) SetRhythmPart(s, channel, drums);
  }

  // Stop, pause and loop end every voice at once, those the sustain or sostenuto pedal
  // holds too, and lift the pedals; the reset also sets every controller and program
  // back.
  void AllNotesOff(bool reset) override {
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.owner != this || !s.synth) return;
    if (reset) {
      s.api->fluid_synth_system_reset(s.synth);
      return;
    }
    for (int chan = 0; chan < 16; ++chan) {
      s.api->fluid_synth_cc(s.synth, chan, kSustainPedal, 0);
      s.api->fluid_synth_cc(s.synth, chan, kSostenutoPedal, 0);
    }
    s.api->fluid_synth_all_sounds_off(s.synth, -1);
  }

  void Render(int32_t* acc, int frames, int rate) override {
    Synth& s = TheSynth();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.owner != this || !s.synth) return;
    if (rate != s.rate && rate > 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      s.api->fluid_synth_set_sample_rate(s.synth, static_cast<float>(rate));
#pragma GCC diagnostic pop
      s.rate = rate;
    }
    constexpr int kChunk = 256;
    float left[kChunk];
    float right[kChunk];
    while (frames > 0) {
      const int n = std::min(frames, kChunk);
      s.api->fluid_synth_write_float(s.synth, n, left, 0, 1, right, 0, 1);
      for (int i = 0; i < n; ++i) {
        acc[2 * i] += static_cast<int32_t>(left[i] * 32767.0f);
        acc[2 * i + 1] += static_cast<int32_t>(right[i] * 32767.0f);
      }
      acc += 2 * n;
      frames -= n;
    }
  }
};
}  // namespace

namespace plat::snd {
void PreloadGmSynth() {
  Synth& s = TheSynth();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.state != kIdle) return;
  s.state = kLoading;
  s.loader = std::thread([&s] { s.Load(); });
}

void CancelGmSynthLoad() { g_bCancelLoad = true; }

std::unique_ptr<cMidiSink> MakeGmSynthSink() { return std::make_unique<cGmSynthSink>(); }

bool WaitGmSynthLoaded() {
  PreloadGmSynth();
  Synth& s = TheSynth();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.loadedCv.wait(lock, [&s] { return s.state >= kLoaded; });
  return s.state == kLoaded;
}

std::string GmSynthFontPath() {
  Synth& s = TheSynth();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fontPath;
}

int GmSynthLoadCount() {
  Synth& s = TheSynth();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.loads;
}

double GmSynthLoadSeconds() {
  Synth& s = TheSynth();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.loadSeconds;
}

void SetGmSynthSearchList(const std::vector<std::string>& paths) {
  Synth& s = TheSynth();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.searchList = paths;
}
}  // namespace plat::snd
