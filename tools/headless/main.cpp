// headless: runs the player on a game folder with no window and no sound, from a
// scripted input or a replay file, and prints one line per frame: the frame, a hash
// of the simulation state and the random draws so far.
//
//   headless DIR [--frames N] [--input SCRIPT | --replay FILE] [--seed S]
//                [--shot K:OUT.png ...] [--record FILE] [--digest]
//
// DIR is the game folder.  SCRIPT is an input script (platform/input/scripted.h); FILE
// a replay file, played back as the replay mode plays it (the attempt restarts when
// the log runs out).  Without either nothing is held.  N defaults to 60, or to the
// replay's length.  S seeds the attempt (default 0; a replay brings its own).  --shot
// writes the screen of frame K as a PNG file; --record writes the recorded attempt as
// a replay file; --digest ends with one hash over every frame.
//
// Today a frame runs the input layer and the replay log: the keyboard and joystick
// are read as the game object reads them, then the play frame's recording or playback
// step.  Nothing draws yet, so screenshots are black.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/records/game_refs.h"
#include "data/save/progress_data.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "digest.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "foundation/random.h"
#include "platform/fs/path.h"
#include "platform/input/scripted.h"
#include "png.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"

namespace {
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

struct Shot {
  int frame;
  std::string path;  // absolute OS path
};

struct Options {
  std::string dir;
  int frames = -1;
  std::string input, replay, record;  // absolute OS paths
  uint32_t seed = 0;
  std::vector<Shot> shots;
  bool digest = false;
};

int Usage() {
  std::fprintf(stderr,
               "usage: headless DIR [--frames N] [--input SCRIPT | --replay FILE] [--seed S]\n"
               "                [--shot K:OUT.png ...] [--record FILE] [--digest]\n");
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
    const bool hasValue = i + 1 < argc;
    long long v = 0;
    if (a == "--digest") {
      o.digest = true;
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
    } else if (a == "--record" && hasValue) {
      o.record = Absolute(argv[++i]);
    } else if (a == "--shot" && hasValue) {
      const std::string spec = argv[++i];
      const size_t colon = spec.find(':');
      if (colon == std::string::npos || colon + 1 == spec.size() ||
          !ParseInt(spec.substr(0, colon).c_str(), 0, 100000000, v))
        return false;
      o.shots.push_back(Shot{static_cast<int>(v), Absolute(spec.substr(colon + 1).c_str())});
    } else if (a.compare(0, 2, "--") != 0 && o.dir.empty()) {
      o.dir = a;
    } else {
      return false;
    }
  }
  return !o.dir.empty() && (o.input.empty() || o.replay.empty());
}

// The stage of a live run: the first stage the world map leads to, else challenge
// stage 1 (the file with the highest number of that name).
std::string ChooseStage() {
  for (cWorldEvent& e : g_WorldMap.m_Events) {
    for (cWorldStageLink& l : e.m_Links) {
      if (l.m_nKind == kWorldLinkStage && !l.m_strStage.empty()) return l.m_strStage;
    }
  }
  char name[64];
  std::snprintf(name, sizeof(name), "%s%02d-1.%s", PathTable[kPathChallengeStage], 1, FileKindTable[kFileKindStage]);
  return name;
}

// The project as start-up loads it: the database, the settings, the world map, the
// common palette and the key configuration.
bool LoadProject() {
  SetFlowRefs(&g_GameRefs);
  if (!g_Database.LoadAll()) return false;
  g_Database.ResetNoneEffects();
  if (!g_SystemData.LoadFile(PathTable[kPathSystem])) {
    std::fprintf(stderr, "headless: cannot read %s\n", PathTable[kPathSystem]);
    return false;
  }
  g_WorldMap.LoadFile(PathTable[kPathWorldMap]);
  g_CommonPalette.LoadFile(PathTable[kPathCommonPalette]);
  if (!ReadKeyConfig(PathTable[kPathKeyConfig], g_KeyConfig)) DefaultKeyConfig(g_KeyConfig);
  CreateInputs(1);
  g_Inputs.At(0).SetRepeat(18, 6);
  g_Inputs.At(0).SetButtonMasks();
  return true;
}

bool LoadLiveStage() {
  const std::string file = FindNumberedFileStr(ChooseStage(), FileKindTable[kFileKindStage]);
  if (file.empty() || !g_PlayStage.LoadFile(file.c_str())) {
    std::fprintf(stderr, "headless: the project has no stage file to play\n");
    return false;
  }
  g_PlayStage.m_strPath = file;
  g_StageSettings = g_PlayStage;
  g_StageSettings.ClearDefinitions();
  return true;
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
    std::fprintf(stderr, "headless: cannot enter %s\n", o.dir.c_str());
    return 1;
  }
  if (!LoadProject()) return 1;

  cProgressData progress;
  const bool playback = !o.replay.empty();
  if (playback) {
    const std::string path = plat::fs::FromOsPath(o.replay);
    if (!ReadReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, progress)) {
      std::fprintf(stderr, "headless: %s is not a replay file that can be played\n", o.replay.c_str());
      return 1;
    }
    g_Replay.RewindCursors();
    SeedRandom(static_cast<uint32_t>(g_Replay.m_nSeed));
    if (o.frames < 0) o.frames = static_cast<int>(std::min<int64_t>(g_Replay.FrameCount(), 100000000));
  } else {
    if (!LoadLiveStage()) return 1;
    ClearReplayLog(g_Replay);
    g_Replay.m_nSeed = static_cast<int32_t>(o.seed);
    SeedRandom(o.seed);
    if (o.frames < 0) o.frames = 60;
  }
  // The scripted source answers every key and joystick question (in playback too, so
  // that a stray device of the machine cannot reach the run).
  plat::input::InstallScript(&script);

  const std::vector<uint32_t> screen(static_cast<size_t>(kScreenW) * kScreenH, 0xFF000000u);
  cStateHash all;
  bool ok = true;
  for (int frame = 0; frame < o.frames; ++frame) {
    script.SetFrame(frame);
    cInput& in = g_Inputs.At(0);
    if (g_KeyConfig.bUseAssign) {
      in.ReadAssigned(1, 60);
    } else {
      in.ReadFixed(0, 3, 60);
    }
    if (playback) {
      in.ClearDirection();
      in.ClearButtons();
      if (g_Replay.ReadNext(in)) {
        // The log ran out: the attempt starts again from the replay's beginning.
        g_Replay.RewindCursors();
        SeedRandom(static_cast<uint32_t>(g_Replay.m_nSeed));
      } else {
        in.m_nDirNum = GetDirection(in.m_wDir);
        in.RecordHistory();
        in.UpdateEdgeLists();
      }
    } else {
      in.RecordHistory();
      in.UpdateEdgeLists();
      g_Replay.Append(in);
    }
    cStateHash h;
    h.Value(frame);
    HashInput(h, in);
    const uint32_t randState = RandomState();
    const unsigned long long draws = RandomDrawCount();
    h.Value(randState);
    h.Value(draws);
    all.Value(h.value());
    std::printf("frame %d state %016llx draws %llu\n", frame, static_cast<unsigned long long>(h.value()), draws);
    WriteShots(o, frame, screen, ok);
  }
  plat::input::InstallScript(nullptr);
  if (o.digest) std::printf("digest %016llx frames %d\n", static_cast<unsigned long long>(all.value()), o.frames);

  if (!o.record.empty()) {
    const std::string path = plat::fs::FromOsPath(o.record);
    if (!WriteReplayFile(g_Replay, path.c_str(), g_PlayStage, g_StageSettings, progress)) {
      std::fprintf(stderr, "headless: cannot write %s\n", o.record.c_str());
      return 1;
    }
  }
  return ok ? 0 : 1;
}
