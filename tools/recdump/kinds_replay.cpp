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
#include <vector>

#include "foundation/globals.h"
#include "kinds.h"
#include "platform/fs/path.h"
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
  if (!ReadReplayFile(log, path, stage, settings, progress)) return false;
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
  cReplay log;
  cStageData stage;
  cProgressData progress;
  return WriteReplayFile(log, path, stage, stage, progress);
}

bool DumpKeyConfig(const char* path, cRecordDumper& out) {
  KEYCONFIG c{};
  if (!ReadKeyConfig(path, c)) return false;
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
