// headless: runs the player on a game folder with no window and no sound, from a
// scripted input or a replay file, and prints one line per frame: the frame, a hash
// of the simulation state and the random draws so far.
//
//   headless DIR [--frames N] [--input SCRIPT | --replay FILE] [--seed S] [--stage NAME]
//                [--shot K:OUT.png ...] [--record FILE] [--digest] [--d3d] [--bpp 8|16|32]
//
// DIR is the game folder.  SCRIPT is an input script (platform/input/scripted.h); FILE
// a replay file, played back as the replay mode plays it (the attempt restarts when
// the log runs out).  Without either nothing is held.  N frames shown end the run
// (default 60), those a waiting loop shows while a message waits included; a replay
// without --frames runs to its end (the frame that plays the log's last input, or the
// one that starts the attempt again before it).  S seeds the attempt (default 0; a
// replay brings its own).  NAME is the stage file to play (a project path such as
// data\stgz\c03-1.stgz, the highest numbered file of that name, typed in UTF-8), taken
// as the player takes its command line: a test play of that stage, or, without it (or
// with a name too long to be a path), System.ini's FreeStage or the title, and from there
// whatever the input leads to.  --shot
// writes the screen of frame K as a PNG file; --record writes the recorded attempt as
// a replay file; --digest ends with one hash over every frame.
//
// A frame is the game object's frame without its pacing: the input is read as the
// game object reads it, the current mode runs one frame (in stage play its states, the
// play step with its recording or playback, the drawing), the frame-rate display is
// drawn and the frame presented.  The line of a stage frame holds a hash of the
// simulation state (input, mode state, hero, camera, characters, items, random
// generator) and the hero's position and the camera for reading; that of a front-end
// frame ("frame F front H game mode M state S") the game mode and its state.  The project is
// loaded and the drawing layer, the fonts and the run-time tables are made as the
// player's start-up makes them, with the game folder's System.ini: its back end, window
// or full screen and colour depth, refused where the player refuses them.  --d3d and
// --bpp choose instead: a window at the desktop depth --bpp gives (32 unless told),
// drawn with Direct3D (--d3d) or DirectDraw, refused where the player could not open
// it.  A frame shows what the player shows.  Nothing is written into the game folder
// but what --shot and --record name.
//
// The run has the player's main window with the player's window procedure, served by
// the main thread, and runs its frames on the game thread, as the player does: every
// close the game asks for (the title's quit, a test play's pause-menu leave, an error
// box that closes the player, a bad index) and the run's own end (N frames, the
// replay's end) go through that window, and no frame is run while a close is underway,
// so the run ends on the frame that asked for it, where the player's ends.
//
// Exit status: the player's (0 after a normal close; 1 after a bad index or an error box
// that closes the player, each named on stderr), else 1 when the folder, the project or
// a file cannot be used or a shot cannot be written, 2 usage (an unknown option, a shot
// of a frame the run does not reach).
#include "../cli_usage.h"
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "draw/backend/init.h"
#include "draw/blit/present_capture.h"
#include "draw/palette/palette.h"
#include "draw/surface/surface.h"
#include "platform/gfx/hooks.h"
#include "platform/win/clock.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "foundation/thread.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/seed_source.h"
#include "data/project/database.h"
#include "data/records/game_refs.h"
#include "data/save/progress_data.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "digest.h"
#include "stage_run.h"
#include "foundation/bad_index.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"
#include "shell/startup/test_hooks.h"
#include "shell/ini/system_ini.h"
#include "shell/ranking/install_ranking.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "foundation/path.h"
#include "foundation/random.h"
#include "platform/fs/path.h"
#include "platform/input/scripted.h"
#include "platform/text/sjis.h"
#include "png.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"

namespace {

struct Shot {
  int frame;
  std::string path;  // absolute OS path
};

struct Options {
  std::string dir;
  int frames = -1;
  std::string input, replay, record;  // absolute OS paths
  std::string stage;                  // a project path
  uint32_t seed = 0;
  std::vector<Shot> shots;
  bool digest = false;
  cRunDrawMode drawing;  // from System.ini unless --d3d or --bpp is given
};

const char kUsage[] =
    "usage: headless DIR [--frames N] [--input SCRIPT | --replay FILE] [--seed S] [--stage NAME]\n"
    "                [--shot K:OUT.png ...] [--record FILE] [--digest] [--d3d] [--bpp 8|16|32]\n"
    "Plays the game folder DIR without a window or sound for N frames shown (default 60;\n"
    "a replay runs to its end) and prints one line per frame: NAME as the player's command\n"
    "line, else from the title.  --shot writes frame K (0 to N-1).  It draws as System.ini\n"
    "says unless --d3d or --bpp chooses a window.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 0);
  if (!*text || !end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string Absolute(const char* path) { return std::filesystem::absolute(path).string(); }

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    const bool hasValue = i + 1 < argc;
    long long v = 0;
    if (a == "--digest") {
      o.digest = true;
    } else if (a == "--d3d") {
      o.drawing.fromOptions = true;
      o.drawing.d3d = true;
    } else if (a == "--bpp" && hasValue &&
               (!std::strcmp(argv[i + 1], "8") || !std::strcmp(argv[i + 1], "16") || !std::strcmp(argv[i + 1], "32"))) {
      o.drawing.fromOptions = true;
      o.drawing.bpp = std::atoi(argv[++i]);
    } else if (a == "--frames" && hasValue && ParseInt(argv[i + 1], 0, 100000000, v)) {
      o.frames = static_cast<int>(v);
      ++i;
    } else if (a == "--seed" && hasValue && ParseInt(argv[i + 1], INT32_MIN, UINT32_MAX, v)) {
      o.seed = static_cast<uint32_t>(v);
      ++i;
    } else if (a == "--input" && hasValue) {
      o.input = Absolute(argv[++i]);
    } else if (a == "--replay" && hasValue) {
      o.replay = Absolute(argv[++i]);
    } else if (a == "--stage" && hasValue) {
      // A project path in code page 932, as the player converts its command line.
      o.stage = plat::Utf8ToSjis(argv[++i]);
    } else if (a == "--record" && hasValue) {
      o.record = Absolute(argv[++i]);
    } else if (a == "--shot" && hasValue) {
      const std::string spec = argv[++i];
      const size_t colon = spec.find(':');
      if (colon == std::string::npos || colon + 1 == spec.size() ||
          !ParseInt(spec.substr(0, colon).c_str(), 0, 100000000, v))
        return false;
      o.shots.push_back(Shot{static_cast<int>(v), Absolute(spec.substr(colon + 1).c_str())});
    } else if (a.compare(0, 1, "-") != 0 && o.dir.empty()) {
      o.dir = a;
    } else {
      const bool known = a == "--bpp" || a == "--frames" || a == "--seed" || a == "--input" || a == "--replay" ||
                         a == "--stage" || a == "--record" || a == "--shot";
      if (known)
        std::fprintf(stderr, "headless: %s needs a %s\n", a.c_str(), hasValue ? "valid value" : "value");
      else if (a[0] == '-')
        std::fprintf(stderr, "headless: unknown option %s\n", a.c_str());
      else
        std::fprintf(stderr, "headless: a second folder %s\n", a.c_str());
      return false;
    }
  }
  return !o.dir.empty() && (o.input.empty() || o.replay.empty()) && (o.stage.empty() || o.replay.empty());
}

void WriteShots(const Options& o, int frame, const std::vector<uint32_t>& screen, bool& ok) {
  for (const Shot& s : o.shots) {
    if (s.frame != frame) continue;
    std::string error;
    if (!WritePng(s.path, screen, kScreenW, kScreenH, error)) {
      std::fprintf(stderr, "headless: %s: %s\n", s.path.c_str(), error.c_str());
      ok = false;
    }
  }
}

template <class T>
void HashObject(cStateHash& h, const T& o) {
  h.Value(o.m_nKey);
  h.Value(o.m_dX);
  h.Value(o.m_dY);
  h.Value(o.m_dSpeedX);
  h.Value(o.m_dSpeedY);
}

// The simulation state of a frame: the mode, the camera, the hero, every character and
// item, and the random generator.
void HashStage(cStateHash& h, const cModeStage& m) {
  h.Value(m.m_nState);
  h.Value(m.m_nSubState);
  h.Value(m.m_nFrame);
  h.Value(m.m_nTimeLimit);
  h.Value(m.m_nPlayTime);
  h.Value(m.m_ScrollX.m_dPos);
  h.Value(m.m_ScrollY.m_dPos);
  for (const cCharaBase* c : g_Heroes) {
    HashObject(h, *c);
    h.Value(c->m_nHP);
    h.Value(c->m_bRemoved);
  }
  for (const cCharaBase* c : g_Charas) {
    HashObject(h, *c);
    h.Value(c->m_nHP);
  }
  // Placed items still waiting as records count as the items they stand for.
  for (const cItemView& i : g_ItemStore.AllItems()) {
    h.Value(i.nKey);
    h.Value(i.dX);
    h.Value(i.dY);
    h.Value(i.dSpeedX);
    h.Value(i.dSpeedY);
  }
  h.Value(RandomState());
  h.Value(RandomDrawCount());
}
// Frames shown so far, on any thread, and the limit (-1: none).
std::atomic<int> g_nShownFrames{0};
int g_nFrameLimit = -1;

void CountShownFrame() {
  const int shown = ++g_nShownFrames;
  // A waiting loop's frame that reaches the limit asks the main window to close, as the
  // player's frame limit does (the run's own loop closes after its frame).
  if (g_nFrameLimit >= 0 && shown == g_nFrameLimit && GetCurrentThreadId() != thGame.m_dwThreadId.load())
    PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0);
}

// What the run's thread, the player's game thread, hands back.
struct cRun {
  const Options* pOptions = nullptr;
  plat::input::ScriptedInput* pScript = nullptr;
  bool bToReplayEnd = false;
  cStateHash all;
  bool bOk = true;           // no shot failed, the surfaces were kept
  bool bNoted = false;       // a close after an error or a bad index was named
  int nFrames = 0;           // frames run
};

// The line of one frame: the simulation state (with the input the simulation reads;
// the menus' key repeat is left out, since a replay feeds the play step and not the
// devices) in stage play, else the game mode and its state.
void PrintFrame(cRun& r, int frame) {
  cStateHash h;
  const cInput& in = g_Inputs.At(0);
  h.Value(in.m_wDir);
  h.Value(in.m_wButtons);
  h.Value(in.m_wDirHistory);
  h.Value(in.m_nDirNum);
  cModeStage* mode = g_Game.m_nMode == GAMEMODE_STAGE ? g_Game.m_pStage : nullptr;
  if (mode) {
    HashStage(h, *mode);
    r.all.Value(h.value());
    const cCharaBase* hero = g_Heroes.empty() ? nullptr : g_Heroes[0];
    std::printf("frame %d state %016llx draws %llu mode %d hero %.4f %.4f camera %.4f %.4f\n", frame,
                static_cast<unsigned long long>(h.value()), static_cast<unsigned long long>(RandomDrawCount()),
                mode->m_nState, hero ? hero->m_dX : 0.0, hero ? hero->m_dY : 0.0, mode->m_ScrollX.m_dPos,
                mode->m_ScrollY.m_dPos);
  } else {
    const cMode* front = g_Game.ModeObject(g_Game.m_nMode);
    h.Value(g_Game.m_nMode);
    h.Value(front ? front->m_nState : -1);
    r.all.Value(h.value());
    std::printf("frame %d front %016llx game mode %d state %d\n", frame, static_cast<unsigned long long>(h.value()),
                g_Game.m_nMode, front ? front->m_nState : -1);
  }
}

// The run's end: the main window is asked to close, as the player's frame limit asks it.
void CloseRun() { PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0); }

// The game thread's loop, as the player's: it ends on WM_QUIT (the main window's close
// stops it), and runs no frame while a close is underway, so that the run ends on the
// frame that asked for the close, where the player's ends.
unsigned RunFrames(void* arg) {
  cRun& r = *static_cast<cRun*>(arg);
  const Options& o = *r.pOptions;
  bool closing = false;      // the run's own end has asked for the close
  bool replayMoved = false;  // playback has read the log since the attempt started
  // The script's clock counts every frame: one for each frame of this loop and one for
  // each frame a waiting loop runs inside it.
  for (int frame = 0;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 1;
      continue;
    }
    if (closing || plat::CloseUnderway(g_hMainWnd.load())) {
      Sleep(1);
      continue;
    }
    // Every frame shown counts, those of a waiting loop too.
    if (!r.bToReplayEnd && g_nShownFrames >= o.frames) {
      closing = true;
      CloseRun();
      continue;
    }
    const int badIndexes = BadIndexCount(), failedEnds = FailedEndCount();
    // The player's frame: its input, its mode (the title, the world map, stage play ...),
    // the frame-rate display and the present.
    if (!g_Game.Frame()) {
      std::fprintf(stderr, "headless: frame %d: lost surfaces cannot be restored; the player ends here\n", frame);
      r.bOk = false;
      closing = true;
      CloseAfterError();
      continue;
    }
    r.nFrames = frame + 1;
    PrintFrame(r, frame);
    bool shot = false;
    for (const Shot& s : o.shots) shot = shot || s.frame == frame;
    if (shot) {
      std::vector<uint32_t> shown;
      DDTakeShownFrame(shown);
      WriteShots(o, frame, shown, r.bOk);
    }
    // The closes the player asks for in play, named: they end the run here through the
    // main window.
    const cModeStage* mode = g_Game.m_nMode == GAMEMODE_STAGE ? g_Game.m_pStage : nullptr;
    if (BadIndexCount() > badIndexes && BadIndexCount() > BadIndexesBeforeWindow()) {
      std::fprintf(stderr, "headless: frame %d met a bad index; the player logs \"err ...\" and ends here\n", frame);
      r.bNoted = true;
    } else if (FailedEndCount() > failedEnds) {
      std::fprintf(stderr, "headless: frame %d: the player shows an error and ends here%s\n", frame,
                   mode && mode->IsFailed() ? " (the stage could not be set up)" : "");
      r.bNoted = true;
    }
    if (r.bToReplayEnd) {
      const bool atStart = g_Replay.m_nDirIndex == 0 && g_Replay.m_nDirPos == 0 && g_Replay.m_nBtnIndex == 0 &&
                           g_Replay.m_nBtnPos == 0;
      const bool exhausted = static_cast<size_t>(g_Replay.m_nDirIndex) >= g_Replay.m_DirValues.size() ||
                             static_cast<size_t>(g_Replay.m_nBtnIndex) >= g_Replay.m_BtnValues.size();
      // The log's last input has been played, or the attempt started again first.
      if (exhausted || (replayMoved && atStart)) {
        closing = true;
        CloseRun();
      }
      replayMoved = replayMoved || !atStart;
    }
    ++frame;
    r.pScript->Advance();
  }
}

// The main thread's loop, as the player's, until WM_QUIT: it serves the game thread's
// requests and closes.
int MessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// Milliseconds the end waits for a game thread the close gave up while it was busy.
constexpr DWORD kGivenUpWaitMs = 5000;
}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return Usage();
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;

  plat::input::ScriptedInput script;
  if (!o.input.empty()) {
    std::string error;
    if (!script.LoadFile(o.input, error)) {
      std::fprintf(stderr, "headless: %s: %s\n", o.input.c_str(), error.c_str());
      return 1;
    }
  }
  if (chdir(o.dir.c_str()) != 0) {
    std::fprintf(stderr, "headless: the folder %s cannot be opened: %s\n", o.dir.c_str(), std::strerror(errno));
    return 1;
  }
  // The player's main window, with the player's procedure: the closes the game asks for
  // (a quit, a leave, an error) and its requests (sounds, music, files, the name dialog)
  // go to it as they go to the player's, served by this thread's message loop.
  HWND window = CreateMainWindow();
  // Whatever the way out, the window, the modes and the drawing layer are released before
  // the globals under them are.
  struct Release {
    HWND window;
    ~Release() {
      if (IsWindow(window)) DestroyWindow(window);
      g_Game.DeleteModes();
      CloseDrawing();
    }
  } release{window};
  // The player's ranking tables (its result window, its places), saving nothing.
  InstallRankingHooks(false);
  // The stage named is taken as the player takes its command line.
  if (!LoadProject(&o.drawing, o.stage.c_str(), window)) return 1;
  // Every attempt is recorded, so that --record can write it.
  g_SystemData.m_bReplaySave = 1;
  // The game runs as the active application (waits for a key in the pause loop would
  // otherwise wait for the window to come back).
  g_bActive = 1;

  cRun run;
  run.pOptions = &o;
  run.pScript = &script;
  const bool playback = !o.replay.empty();
  // A replay without --frames runs to its end, however long its banners take.
  run.bToReplayEnd = playback && o.frames < 0;
  if (playback) {
    g_Progress.Reset();
    const std::string path = plat::fs::FromOsPath(o.replay);
    if (!ReadReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, g_Progress)) {
      std::fprintf(stderr, "headless: %s is not a replay file that can be played\n", o.replay.c_str());
      return 1;
    }
    g_PlayStage.m_strPath = path;
    g_Game.m_nGameType = GAMETYPE_REPLAY;
    g_Game.m_nGameKind = GAMEKIND_REPLAY;
    g_Game.m_nPrevMode = GAMEMODE_WORLDMAP;
    g_Game.m_nMode = GAMEMODE_STAGE;
  } else {
    // The player's last start-up step: the free stage (--stage or System.ini's FreeStage)
    // as a test play, else the title.
    SetSeedOverride(true, o.seed);
    if (!StartFreeStage(o.stage.c_str())) {
      std::fprintf(stderr, "headless: the player would not play the stage %s\n",
                   plat::SjisToUtf8(g_SystemIni.FreeStage).c_str());
      return 1;
    }
    if (o.frames < 0) o.frames = 60;
  }
  // A shot of a frame the run never reaches would be silently missing.
  for (const Shot& s : o.shots) {
    if (!run.bToReplayEnd && s.frame >= o.frames) {
      std::fprintf(stderr, "headless: --shot %d:%s names a frame the run does not reach (frames 0 to %d)\n", s.frame,
                   s.path.c_str(), o.frames - 1);
      return 2;
    }
  }
  // The scripted source answers every key and joystick question (in playback too, so
  // that a stray device of the machine cannot reach the run).
  plat::input::InstallScript(&script);
  // Every frame shown counts, those of a waiting loop (a message, a game wait, the
  // ranking pages) too: a wait that reaches the limit is ended as a close ends it.
  g_nFrameLimit = run.bToReplayEnd ? -1 : o.frames;
  SetPresentObserver(CountShownFrame);

  // The frames run on the game thread, as the player's; this thread serves the window
  // until the close has stopped them.
  if (!thGame.Start(RunFrames, &run)) {
    std::fprintf(stderr, "headless: the game thread cannot be started\n");
    return 1;
  }
  const int code = MessageLoop();
  for (DWORD waited = 0; plat::AbandonedThreadsRunning() > 0 && waited < kGivenUpWaitMs; ++waited) Sleep(1);
  if (plat::AbandonedThreadsRunning() > 0) {
    // The game thread still runs: what it uses cannot be released from under it.
    std::fflush(stdout);
    std::fprintf(stderr, "headless: the game thread did not end after the close; ending without releasing\n");
    _Exit(1);
  }
  SetPresentObserver(nullptr);
  plat::input::InstallScript(nullptr);
  if (o.digest)
    std::printf("digest %016llx frames %d\n", static_cast<unsigned long long>(run.all.value()), run.nFrames);
  // The player's exit status: the close's, but 1 after a bad index or an error it has
  // shown and closed on.
  int status = code != 0 || !run.bOk || BadIndexReported() || FailedEndAsked() ? 1 : 0;
  // One met before the window: the player has played on, and its end fails all the same.
  if (!run.bNoted && BadIndexReported())
    std::fprintf(stderr, "headless: a bad index was met while the project loaded; the player logs \"err ...\", "
                         "plays on and ends with status 1\n");
  else if (!run.bNoted && FailedEndAsked())
    std::fprintf(stderr, "headless: the player showed an error and ended with status 1\n");
  // A replay that ended before a shot's frame: the shot is missing.
  for (const Shot& s : o.shots) {
    if (status == 0 && run.bToReplayEnd && s.frame >= run.nFrames) {
      std::fprintf(stderr, "headless: --shot %d:%s names a frame the run does not reach (frames 0 to %d)\n", s.frame,
                   s.path.c_str(), run.nFrames - 1);
      status = 2;
    }
  }

  bool written = true;
  if (!o.record.empty()) {
    const std::string path = plat::fs::FromOsPath(o.record);
    written = WriteReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, g_ReplayProgress);
    if (!written) std::fprintf(stderr, "headless: cannot write %s\n", o.record.c_str());
  }
  return status == 0 && !written ? 1 : status;
}
