// Feeds arbitrary bytes to the replay reader as a replay file.  Nothing may crash, read
// out of bounds or allocate beyond what the file can hold; a refused file leaves the
// records as they were, and an accepted one plays to its end and saves again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_file.h"

#include "foundation/globals.h"
#include "stage/input/input.h"
#include "stage/replay/replay_file.h"

namespace {
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = MakeFuzzFile("fuzz-replay");
  g_nDataVersion = kDataVersion;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PutFuzzFile(g_path, data, size)) return 0;
  cReplay log;
  log.m_nSeed = 17;
  cStageData play, pristine;
  cProgressData progress;
  if (!ReadReplayFile(log, g_path.c_str(), play, pristine, progress)) {
    if (log.m_nSeed != 17 || !log.m_DirValues.empty()) __builtin_trap();
    return 0;
  }
  cInput in;
  for (int64_t frame = 0; frame <= log.FrameCount() && frame < 100000; ++frame) {
    if (log.ReadNext(in)) break;
  }
  WriteReplayFile(log, g_path.c_str(), play, pristine, progress);
  return 0;
}
