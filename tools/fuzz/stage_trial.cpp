#include "stage_trial.h"

#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "data/project/stage_data.h"
#include "draw/backend/init.h"
#include "flow/run/flow_run.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/gfx/present/present.h"
#include "platform/input/scripted.h"
#include "platform/win/msgqueue.h"
#include "shell/game.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"
#include "stage/shot/formation.h"
#include "stage/shot/shot.h"
#include "stage_mutate.h"
#include "stage_run.h"

namespace {
namespace fs = std::filesystem;

// The stage file a trial is played from, and the one the mutator reads and writes.
constexpr const char* kTrialStage = "data\\stgz\\fuzz-1.stgz";
constexpr const char* kTrialFile = "data/stgz/fuzz-1.stgz_000";
constexpr const char* kMutateFile = "fuzz-mutate.stgz";
// The fade-in and the stage and start banners take some 160 frames.
constexpr int kMostBannerFrames = 200;
// How many times the trial's own frames the random keys last.
constexpr int kInputSpan = 8;

std::string g_scratch;
long long g_framesPlayed = 0;
bool g_d3d = false;

// --- The watchdog: a frame counts as ended once the input script's clock moves on (the
// game loop's frames and those of the waiting loops inside them).
std::atomic<bool> g_armed{false};
std::atomic<int> g_watchedFrame{-1};
// The characters, items and shots on the stage as the frame under way began.
std::atomic<size_t> g_watchedObjects{0};
// The script frame at which the trial's input ends: the waiting loops inside a frame
// that reach it wait on without end (no key comes any more).  A stage that waits as
// long as it asks is no finding: the game is then asked to end, as a close of its window
// does, and the trial ends there.  Waits that go on past that are a finding.
std::atomic<int> g_inputEnd{INT_MAX};
std::atomic<bool> g_closedAtInputEnd{false};
constexpr int kFramesAfterClose = 600;
long long g_trialsClosed = 0;
pthread_t g_gameThread;
DWORD g_gameThreadId = 0;

void OnStuck(int) {
  static const char kText[] = "stage fuzzer: a frame did not end in time; the game thread:\n";
  write(2, kText, sizeof kText - 1);
  __sanitizer_print_stack_trace();
  std::abort();
}

// The processor time of the whole process (a waiting loop's frames run on the pause
// thread), in seconds.
double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frame takes too long when it has used more than a second of processor time, or
// (stuck waiting) five seconds of real time: other work on a busy machine stretches the
// real time of a frame, not its processor time.  A frame may take longer by the commands
// its characters hold (the most seen in it) and by the objects on the stage as it began:
// a step costs about as much as what it holds (flows that multiply reach the stage's
// bound on commands, and the step that brings them all in builds their run states;
// characters that summon characters walk a growing list), while a cost that grows
// faster passes the allowance.
// The unoptimised build of the short pass runs some four times slower (entering a stage,
// which loads its pictures, takes over a second there): its limits are four times as long.
// PLAYER_FUZZ_FRAME_SECONDS sets another limit (for a machine whose processors other
// work shares so that a first frame, which converts the stage's pictures, takes more).
// There drawing an object on the screen costs more still (some 1.2 ms for each of 20,000
// characters in view, against 0.25 ms of allowance): an object there takes four times
// the share of the limit.
// A command's share covers the character it may make: characters that summon characters,
// each new one holding a command, take some 0.2 to 0.3 ms for each one made in the
// optimised build (the copies of its records; 4,634 made beside 2,506 in 1.5 s, 40,296
// beside 20,750 in 8.2 s) and 1.6 to 1.9 ms in the unoptimised one (7.6 s and 69 s).
#ifdef __OPTIMIZE__
constexpr double kDefaultFrameSeconds = 1.0;
constexpr double kObjectsPerFrameLimit = 16384;
#else
constexpr double kDefaultFrameSeconds = 4.0;
constexpr double kObjectsPerFrameLimit = 4096;
#endif
// The commands, and the objects (above), that double a frame's limit.
constexpr double kCmdsPerFrameLimit = 2048;
// The same for the objects a frame's summons ask for: characters summoned into a block
// or off the stage are made and removed at once, so they hold no command and are no
// object when the frame is looked at, yet each costs what a character that stays costs
// to make (some 0.3 ms in the optimised build, where the copies of its records are
// most of a frame's time); the summons of a frame stop at a firing's bound.
constexpr double kSummonsPerFrameLimit = 1024;
const double kFrameSeconds = [] {
  const char* v = std::getenv("PLAYER_FUZZ_FRAME_SECONDS");
  const double d = v ? std::atof(v) : 0.0;
  return d > 0 ? d : kDefaultFrameSeconds;
}();

// The memory a trial may take over what the process held as it began: a step that
// makes without bound (characters that summon themselves, surfaces of long messages)
// reaches it within a few frames, while the stage's bounds hold a trial below it (a
// stage at the bound on commands, of some 20,000 summoned characters, takes some 900 MB
// under the address sanitizer; the picture budget 1 GB at most).  PLAYER_FUZZ_TRIAL_MB
// sets another.
const size_t kTrialBytes = [] {
  const char* v = std::getenv("PLAYER_FUZZ_TRIAL_MB");
  const long mb = v ? std::atol(v) : 0;
  return static_cast<size_t>(mb > 0 ? mb : 1536) << 20;
}();
std::atomic<size_t> g_trialStartBytes{0};
// The most any trial took over its start, and the longest frame (processor time, in
// microseconds) of any trial.
std::atomic<size_t> g_peakTrialBytes{0};
std::atomic<long long> g_longestFrameMicros{0};

// The resident memory of the process.
size_t ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

template <class T>
void KeepMost(std::atomic<T>& most, T value) {
  for (T old = most.load(); value > old && !most.compare_exchange_weak(old, value);) {
  }
}

void Watch() {
  using clock = std::chrono::steady_clock;
  int frame = -1;
  clock::time_point since = clock::now();
  double cpuSince = 0;
  size_t mostCmds = 0, mostObjects = 0;
  uint64_t summonsSince = 0;
  int closedAt = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!g_armed.load()) {
      frame = -1;
      continue;
    }
    const int now = g_watchedFrame.load();
    if (now >= g_inputEnd.load()) {
      if (!g_closedAtInputEnd.exchange(true)) {
        closedAt = now;
        PostThreadMessage(g_gameThreadId, WM_QUIT, 0, 0);
      } else if (now > closedAt + kFramesAfterClose) {
        std::fprintf(stderr,
                     "stage fuzzer: the waits inside a frame went on %d frames after the game was closed at the end "
                     "of the input\n",
                     now - closedAt);
        pthread_kill(g_gameThread, SIGPROF);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::abort();
      }
    }
    const size_t resident = ResidentBytes(), start = g_trialStartBytes.load();
    const size_t grown = resident > start ? resident - start : 0;
    KeepMost(g_peakTrialBytes, grown);
    if (grown > kTrialBytes) {
      std::fprintf(stderr,
                   "stage fuzzer: the trial took %zu MB more than at its start (more than %zu MB) at frame %d\n",
                   grown >> 20, kTrialBytes >> 20, now);
      pthread_kill(g_gameThread, SIGPROF);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      std::abort();
    }
    if (now != frame) {
      if (frame >= 0)
        KeepMost(g_longestFrameMicros, static_cast<long long>((ProcessSeconds() - cpuSince) * 1e6));
      frame = now;
      since = clock::now();
      cpuSince = ProcessSeconds();
      mostCmds = cCmdRunCount::Live();
      mostObjects = g_watchedObjects.load();
      summonsSince = SummonsAsked();
      continue;
    }
    mostCmds = std::max(mostCmds, cCmdRunCount::Live());
    mostObjects = std::max(mostObjects, g_watchedObjects.load());
    const double summoned = static_cast<double>(SummonsAsked() - summonsSince);
    const double limit = kFrameSeconds * (1.0 + static_cast<double>(mostCmds) / kCmdsPerFrameLimit +
                                          static_cast<double>(mostObjects) / kObjectsPerFrameLimit +
                                          summoned / kSummonsPerFrameLimit);
    const double cpu = ProcessSeconds() - cpuSince;
    const double wall = std::chrono::duration<double>(clock::now() - since).count();
    if (cpu > limit || wall > 5.0 * limit) {
      std::fprintf(stderr,
                   "stage fuzzer: frame %d took more than %.1f s (%.2f s of processor time, %.2f s; %zu commands, "
                   "%zu objects)\n",
                   now, limit, cpu, wall, mostCmds, mostObjects);
      pthread_kill(g_gameThread, SIGPROF);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      std::abort();
    }
  }
}

void StartWatchdog() {
  g_gameThread = pthread_self();
  g_gameThreadId = GetCurrentThreadId();
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnStuck;
  sigaction(SIGPROF, &sa, nullptr);
  std::thread(Watch).detach();
}

// Takes the request to end that the watchdog posted to the game thread; whether there
// was one.
bool TakeQuit() {
  MSG msg;
  bool taken = false;
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) taken = true;
  return taken;
}

// The script's frame as the watchdog reads it (polled, so that the script itself needs no
// hook): the game loop's own frames set it, and a thread samples the waiting loops'.
void PollScript() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (plat::input::ScriptedInput* s = plat::input::ActiveScript()) g_watchedFrame.store(s->Frame());
  }
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

uintmax_t LogSize() {
  struct stat st;
  return stat(kLogFileName, &st) == 0 ? static_cast<uintmax_t>(st.st_size) : 0;
}

// A random input: the hero's keys and buttons (the default key configuration), now and
// then the pause key, changing every 1 to 30 frames; walking right is the most common.
void MakeInput(plat::input::ScriptedInput& script, uint32_t seed, int frames) {
  std::mt19937 rng(seed);
  static const char* const kKeys[] = {"LEFT", "UP", "DOWN", "Z", "X", "C", "V", "A", "S", "D", "F"};
  std::string text;
  for (int f = 0; f < frames;) {
    text += std::to_string(f);
    bool any = false;
    if (rng() % 3 != 0) {
      text += " RIGHT";
      any = true;
    }
    for (const char* k : kKeys) {
      if (rng() % 6 == 0) {
        text += ' ';
        text += k;
        any = true;
      }
    }
    if (rng() % 50 == 0) {
      text += " SPACE";
      any = true;
    }
    if (!any) text += " -";
    text += '\n';
    f += 1 + static_cast<int>(rng() % 30);
  }
  std::string error;
  script.Parse(text, error);
}

bool Finite(double v) { return std::isfinite(v); }

template <class T>
bool Moving(const T& o) {
  return Finite(o.m_dX) && Finite(o.m_dY) && Finite(o.m_dSpeedX) && Finite(o.m_dSpeedY);
}

// What is not finite after a frame, or "".
std::string NonFinite(const cModeStage& m) {
  if (!Finite(m.m_ScrollX.m_dPos) || !Finite(m.m_ScrollY.m_dPos)) return "the camera";
  for (const cCharaBase* c : g_Heroes) {
    if (c && !Moving(*c)) return "the hero's position or speed";
  }
  for (const cCharaBase* c : g_Charas) {
    if (c && !Moving(*c)) return "a character's position or speed";
  }
  for (const cItem& i : g_Items) {
    if (!Moving(i)) return "an item's position or speed";
  }
  for (const cShot& s : m.m_Shots) {
    if (!Moving(s)) return "a shot's position or speed";
  }
  return "";
}

}  // namespace

// Every finding of the undefined-behaviour checks ends the trial (the fuzz build lets
// them go on otherwise).
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

bool DecodeTrial(const uint8_t* data, size_t size, StageTrial& out) {
  if (size < 4) return false;
  out.seed = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
             static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  out.stage.assign(reinterpret_cast<const char*>(data + 4), size - 4);
  return true;
}

std::string EncodeTrial(const StageTrial& t) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(t.seed >> (8 * i));
  return bytes + t.stage;
}

bool StartStagePlay(const std::string& game, bool d3d) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("PLAYER_HEADLESS", "1", 0);
  std::string tmpl = (fs::temp_directory_path() / "fuzz-stage-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return false;
  g_scratch = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_scratch, ec);
  });
  std::error_code ec;
  fs::copy(game, g_scratch, fs::copy_options::recursive, ec);
  if (ec || chdir(g_scratch.c_str()) != 0) {
    std::fprintf(stderr, "stage fuzzer: cannot copy %s to %s\n", game.c_str(), g_scratch.c_str());
    return false;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  OpenLog(kLogFileName);
  if (!LoadProject()) return false;
  plat::gfx::SetUnpaced(true);
  g_d3d = d3d;
  if (!OpenDrawing(d3d, 32)) return false;
  StartWatchdog();
  std::thread(PollScript).detach();
  return true;
}

bool SwitchBackEnd(bool d3d) {
  if (d3d == g_d3d) return true;
  DDUnInit();
  g_d3d = d3d;
  return OpenDrawing(d3d, 32);
}

bool UsingD3D() { return g_d3d; }

long long FramesPlayed() { return g_framesPlayed; }

long long TrialsClosedAtInputEnd() { return g_trialsClosed; }

size_t PeakTrialBytes() { return g_peakTrialBytes.load(); }

double LongestFrameSeconds() { return static_cast<double>(g_longestFrameMicros.load()) * 1e-6; }

std::vector<StageTrial> SampleTrials(const std::string& game) {
  std::vector<StageTrial> out;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(game) / "data" / "stgz", ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.find(".stgz_") != std::string::npos && name.rfind("fuzz-", 0) != 0)
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) out.push_back(StageTrial{0, FileBytes(p)});
  return out;
}

std::string PlayTrial(const StageTrial& trial, int frames) {
  if (!PutFile(kTrialFile, trial.stage)) return "";
  OpenLog(kLogFileName);
  g_PlayStage = cStageData();
  if (!LoadStageFile(kTrialStage)) return "";
  plat::input::ScriptedInput script;
  // The keys go on well past the trial's frames: a message or a wait that asks for a
  // button near the end still gets one, and the trial ends after it.
  MakeInput(script, trial.seed, kInputSpan * (frames + kMostBannerFrames));
  g_inputEnd.store(kInputSpan * (frames + kMostBannerFrames));
  TakeQuit();
  g_closedAtInputEnd.store(false);
  plat::input::InstallScript(&script);
  g_watchedFrame.store(0);
  g_trialStartBytes.store(ResidentBytes());
  g_armed.store(true);
  std::string found;
  // Three trials in four play as a test play from the editing tool does, which shows no
  // stage and start banners (some 160 frames that only draw); the fourth as the game does.
  const int editToolStart = g_bFromEditTool;
  g_bFromEditTool = trial.seed % 4 != 0;
  cModeStage* mode = EnterFreeStage(trial.seed);
  // The frames are counted from the end of the set-up and the banners (at most
  // kMostBannerFrames), which no key shortens.
  int end = frames + kMostBannerFrames;
  bool playing = false;
  for (int frame = 0; mode && script.Frame() < end; ++frame, script.Advance()) {
    if (!playing && mode->m_nState >= STAGE_PLAY) {
      playing = true;
      end = script.Frame() + frames;
    }
    const uintmax_t logBefore = LogSize();
    const int first = script.Frame();
    g_watchedObjects.store(g_Heroes.size() + g_Charas.size() + g_Items.size() + mode->m_Shots.size());
    g_watchedFrame.store(first);
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    // A waiting loop inside the frame ran frames of its own.
    const int ran = script.Frame() - first + 1;
    const uintmax_t grown = LogSize() - std::min(LogSize(), logBefore);
    if (grown > kLogBytesPerFrame * static_cast<uintmax_t>(ran)) {
      found = "the log grew by " + std::to_string(grown) + " bytes in " + std::to_string(ran) + " frame(s) at frame " +
              std::to_string(first);
      break;
    }
    const std::string bad = NonFinite(*mode);
    if (!bad.empty()) {
      found = bad + " is not finite after frame " + std::to_string(first);
      break;
    }
    if (mode->IsFailed()) break;
  }
  g_armed.store(false);
  g_inputEnd.store(INT_MAX);
  if (TakeQuit() || g_closedAtInputEnd.load()) ++g_trialsClosed;
  g_framesPlayed += script.Frame();
  g_Game.DeleteModes();
  g_bFromEditTool = editToolStart;
  plat::input::InstallScript(nullptr);
  return found;
}

bool MutateTrial(StageTrial& trial, std::mt19937_64& rng) {
  if (!PutFile(kMutateFile, trial.stage)) return false;
  // The stage is read into the play record, as the player reads it: its references are
  // checked against the palettes of the play record.
  g_PlayStage = cStageData();
  if (!g_PlayStage.LoadFile(kMutateFile)) return false;
  if (rng() % 8 == 0) trial.seed = static_cast<uint32_t>(rng());
  const int changes = 1 + static_cast<int>(rng() % 4);
  MutateStage(g_PlayStage, rng, changes);
  if (!g_PlayStage.SaveFile(kMutateFile)) return false;
  trial.stage = FileBytes(kMutateFile);
  return true;
}
