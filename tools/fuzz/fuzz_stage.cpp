// Plays stages: each input is a trial (stage_trial.h), a seed and a stage file, played
// for a few hundred frames with a random input on a scratch copy of the game folder.
// The inputs are changed by a mutator of its own that keeps the stage readable: it
// reads the stage with the stage record, changes a few of its values within their
// field types or a few of its commands and flows as a whole, and writes it again
// (stage_mutate.h).
//
//   fuzz_stage -sample=GAME [-backend=d3d] [libFuzzer flags] CORPUS...
//       plays with DirectDraw, or with Direct3D.
//   fuzz_stage -write_seeds=DIR -sample=GAME
//       writes one seed per stage file of GAME, then exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "stage_trial.h"

namespace {

const char* FlagValue(int argc, char** argv, const char* flag) {
  const size_t n = std::strlen(flag);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, n) == 0) return argv[i] + n;
  }
  return nullptr;
}

void WriteSeeds(const std::filesystem::path& dir, const char* game) {
  std::filesystem::create_directories(dir);
  int n = 0;
  for (StageTrial& t : SampleTrials(game)) {
    // Each stage with two inputs.
    for (uint32_t seed : {0u, 1234567u}) {
      t.seed = seed;
      std::ofstream out(dir / ("stage-" + std::to_string(n++)), std::ios::binary);
      out << EncodeTrial(t);
    }
  }
}

// The trials run in a scratch folder: the corpus folders, inputs and artifact paths of
// the command line become absolute first (libFuzzer reads its flags after this).
void MakePathsAbsolute(int argc, char** argv) {
  static std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      const size_t n = std::strlen(flag);
      if (a.compare(0, n, flag) == 0) {
        const std::string path = a.substr(n);
        const bool folder = !path.empty() && path.back() == '/';
        a = flag + std::filesystem::absolute(path).string() + (folder ? "/" : "");
      }
    }
    if (!a.empty() && a[0] != '-') a = std::filesystem::absolute(a).string();
    kept.push_back(a);
    argv[i] = kept.back().data();
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* game = FlagValue(*argc, *argv, "-sample=");
  if (!game) {
    std::fprintf(stderr, "fuzz_stage: -sample=GAME names the game folder to play in\n");
    std::exit(2);
  }
  const std::string folder = std::filesystem::absolute(game).string();
  if (const char* seeds = FlagValue(*argc, *argv, "-write_seeds=")) {
    WriteSeeds(seeds, folder.c_str());
    std::exit(0);
  }
  MakePathsAbsolute(*argc, *argv);
  const char* backend = FlagValue(*argc, *argv, "-backend=");
  if (!StartStagePlay(folder, backend && std::strcmp(backend, "d3d") == 0)) std::exit(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StageTrial trial;
  if (!DecodeTrial(data, size, trial)) return 0;
  const std::string found = PlayTrial(trial);
  if (!found.empty()) {
    std::fprintf(stderr, "fuzz_stage: %s (%s, seed %u)\n", found.c_str(), UsingD3D() ? "Direct3D" : "DirectDraw",
                 trial.seed);
    std::abort();
  }
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  StageTrial trial;
  std::mt19937_64 rng(seed);
  if (!DecodeTrial(data, size, trial) || !MutateTrial(trial, rng)) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string bytes = EncodeTrial(trial);
  if (bytes.size() > maxSize) return size;
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}
