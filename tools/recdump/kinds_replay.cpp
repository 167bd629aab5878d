// "replay": a replay file, user_data\rplz\<name>.rplz_771, read the way the player reads
// one: dumped as {"version", "stage", "settings", "log", "frames", "progress"} (the stage
// with the palette and placements, the settings part as the pristine stage record holds
// it, the input log and the frames it plays, the progress at the attempt's start; null
// for files of version 172 and older).  --default writes the replay of an empty attempt
// on a new stage.
//
// "keyconfig": user_data\KeyConfig.dat, 108 bytes without a version, dumped as the
// configuration the player uses (counts bounded).  --default writes the default keys.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "kinds.h"
#include "platform/fs/path.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/replay/replay_file.h"

namespace {
bool IsReplayName(const std::string& n) {
  const size_t dot = n.rfind('.');
  return dot != std::string::npos && RecdumpNameIs(n.substr(dot, 6), ".rplz_");
}

bool DumpReplay(const char* path, cRecordDumper& out) {
  static cReplay log;
  static cStageData stage, settings;
  static cProgressData progress;
  progress.Reset();
  // The file read whole first, part by part as it is laid out, so that a file cut
  // short is named as such.  The player reads nothing after the progress part: bytes
  // there are named, and the replay is printed as the player plays it.
  uint64_t tail = 0;
  {
    static cStageData s;
    static cReplay r;
    static cProgressData p;
    p.Reset();
    const bool whole = RecdumpReadFile(path, [&](cDataFile* file) {
      const int version = g_nReadVersion;
      s.Load(file);
      r.Load(file);
      if (version > kReplayNoProgressVersion) p.Load(file);
      if (file->Ended()) return;
      tail = file->Remaining();
      char skipped[4096];
      for (uint64_t left = tail; left > 0 && !file->Ended();) {
        const size_t n = left < sizeof skipped ? static_cast<size_t>(left) : sizeof skipped;
        file->Read(skipped, n);
        left -= n;
      }
    });
    if (!whole) return false;
  }
  if (tail)
    RecdumpProblem(path, std::to_string(tail) + " bytes follow the end of the replay; the player reads no further "
                                               "and plays it as printed");
  if (!ReadReplayFile(log, path, stage, settings, progress)) {
    RecdumpProblem(path, "is not a replay the player plays (its input log holds no frame, or its runs and values "
                         "do not pair up)");
    return false;
  }
  const int version = g_nReadVersion;
  out.BeginObject();
  out.Number("version", version);
  out.Optional("stage", &stage);
  out.Optional("settings", &settings);
  out.Optional("log", &log);
  out.Number("frames", log.FrameCount());
  out.Optional("progress", version > kReplayNoProgressVersion ? &progress : nullptr);
  out.EndObject();
  return true;
}

bool WriteReplay(const char* path) {
  // One frame with nothing held: a log without a frame is no replay the player plays.
  cReplay log;
  log.Append(cInput());
  cStageData stage;
  cProgressData progress;
  return WriteReplayFile(log, path, stage, stage, progress);
}

bool DumpKeyConfig(const char* path, cRecordDumper& out) {
  // The file's own bytes, to tell which of its values the player does not use.
  KEYCONFIG stored{};
  size_t got = 0;
  if (FILE* f = plat::fs::OpenFile(path, "rb")) {
    got = std::fread(&stored, 1, sizeof stored, f);
    std::fclose(f);
  }
  KEYCONFIG c{};
  if (!ReadKeyConfig(path, c)) {
    RecdumpProblem(path, "cannot be opened");
    return false;
  }
  KEYCONFIG defaults{};
  DefaultKeyConfig(defaults);
  int replaced = 0;
  for (int i = 0; i < kKeyAssignCount; ++i) {
    if ((i + 1) * sizeof(KEYASSIGN) <= got && std::memcmp(&stored.Assign[i], &c.Assign[i], sizeof(KEYASSIGN)) != 0)
      ++replaced;
  }
  if (got < sizeof stored)
    RecdumpProblem(path, "holds " + std::to_string(got) + " of the " + std::to_string(sizeof stored) +
                             " bytes of a key configuration; what it lacks is printed as the player reads it");
  if (replaced)
    RecdumpProblem(path, std::to_string(replaced) +
                             " key assignments name no key or button; the player uses the default keys there, as "
                             "printed");
  if (got >= sizeof stored &&
      (stored.nAssignCount != c.nAssignCount || stored.nJoyCount != c.nJoyCount || stored.bUseAssign != c.bUseAssign))
    RecdumpProblem(path, "its counts (" + std::to_string(stored.nAssignCount) + " assignments, " +
                             std::to_string(stored.nJoyCount) + " joysticks, use " + std::to_string(stored.bUseAssign) +
                             ") are out of range; the player bounds them to the values printed");
  out.BeginObject();
  out.BeginArray("Assign");
  for (const KEYASSIGN& a : c.Assign) {
    out.BeginObject();
    out.Number("nDevice", a.nDevice);
    out.Number("wCode", a.wCode);
    out.Number("wUnused", a.wUnused);
    out.EndObject();
  }
  out.EndArray();
  out.Number("nAssignCount", c.nAssignCount);
  out.Number("nJoyCount", c.nJoyCount);
  out.Number("bUseAssign", c.bUseAssign);
  out.EndObject();
  return true;
}

bool WriteKeyConfig(const char* path) {
  KEYCONFIG c;
  DefaultKeyConfig(c);
  FILE* f = plat::fs::OpenFile(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(&c, sizeof c, 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

const RecdumpKindRegistrar regReplay({"replay", IsReplayName, DumpReplay, WriteReplay});
const RecdumpKindRegistrar regKeyConfig({"keyconfig", [](const std::string& n) { return RecdumpNameIs(n, "KeyConfig.dat"); },
                                         DumpKeyConfig, WriteKeyConfig});
}  // namespace
