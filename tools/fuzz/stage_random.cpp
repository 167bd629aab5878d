// stage_random: the stage fuzzer without libFuzzer, for a short check.  It changes the
// stage files of a game folder at random (as fuzz_stage's mutator does) and plays
// each trial for a few hundred frames, the two back ends in turn (DirectDraw, then
// Direct3D, trial by trial), until the time is up or a trial fails.
//
//   stage_random GAME [--seconds N] [--seed S] [--last FILE]
//   stage_random GAME --play FILE [--d3d]
//
// N defaults to 20 (no trial starts that would likely end after it); S (default: from
// the clock) is printed, so that a run can be repeated.  Before each trial its input (a
// fuzz_stage input) is written to FILE (default stage-random-last in the current
// folder), so that a trial that crashes can be played again with --play (which ends
// with a line giving the trial's longest frame) or given to fuzz_stage; a sanitizer report that ends the run is followed by a line naming the
// trial, its back end and the seconds since the start.  Ends with a line of figures:
// trials, trials a second, frames, the most memory a trial took and the longest frame,
// and 0 on success.  PLAYER_FUZZ_GROWTH=items,summons,messages (or a part of it, or
// "none") names the kinds of growth the changes write (flow_mutator.h): all by default.
#include <sanitizer/common_interface_defs.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../cli_usage.h"
#include "stage_trial.h"

namespace {

// What a sanitizer report that ends the run names: the trial, its back end, the seconds
// since the start and where its input is.
long long g_trial = 0;
bool g_d3dTrial = false;
std::chrono::steady_clock::time_point g_start;
std::string g_lastPath;

void OnDeath() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
  std::fprintf(stderr, "stage_random: trial %lld (%s) ended the run after %.0f s; the input is in %s\n", g_trial,
               g_d3dTrial ? "Direct3D" : "DirectDraw", seconds, g_lastPath.c_str());
}

const char kUsage[] =
    "usage: stage_random GAME [--seconds N] [--seed S] [--last FILE]\n"
    "       stage_random GAME --play FILE [--d3d]\n"
    "Plays random changes of the stages of the game folder GAME for N seconds.\n";

int Usage() { return tool_cli::Usage(kUsage); }

bool Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  if (argc >= 2 && tool_cli::IsOption(argv[1])) return tool_cli::Unknown("stage_random", argv[1], kUsage);
  if (argc < 2) return Usage();
  const std::string game = std::filesystem::absolute(argv[1]).string();
  double seconds = 20;
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string last = std::filesystem::absolute("stage-random-last").string(), play;
  bool d3d = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 0);
    } else if (a == "--last" && i + 1 < argc) {
      last = std::filesystem::absolute(argv[++i]).string();
    } else if (a == "--play" && i + 1 < argc) {
      play = std::filesystem::absolute(argv[++i]).string();
    } else if (a == "--d3d") {
      d3d = true;
    } else if (a != "--seconds" && a != "--seed" && a != "--last" && a != "--play" && tool_cli::IsOption(argv[i])) {
      return tool_cli::Unknown("stage_random", argv[i], kUsage);
    } else {
      return Usage();
    }
  }
  const std::vector<StageTrial> samples = SampleTrials(game);
  if (samples.empty()) {
    std::fprintf(stderr, "stage_random: %s has no stage files\n", game.c_str());
    return 2;
  }
  if (!StartStagePlay(game, d3d)) return 2;

  if (!play.empty()) {
    std::ifstream in(play, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    StageTrial trial;
    if (!DecodeTrial(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), trial)) return Usage();
    const std::string found = PlayTrial(trial);
    if (!found.empty()) std::fprintf(stderr, "stage_random: %s\n", found.c_str());
    std::fprintf(stderr, "stage_random: longest frame %.3f s\n", LongestFrameSeconds());
    return found.empty() ? 0 : 1;
  }

  std::printf("stage_random: seed %llu\n", static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  g_start = start;
  g_lastPath = last;
  __sanitizer_set_death_callback(OnDeath);
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long long trials = 0;
  // A trial starts while it is likely to end within the time (the first always does).
  while (trials == 0 || elapsed() + elapsed() / static_cast<double>(trials) <= seconds) {
    // The back ends take turns.
    const bool useD3D = trials % 2 == 1;
    if (!SwitchBackEnd(useD3D)) {
      std::fprintf(stderr, "stage_random: the %s back end did not open\n", useD3D ? "Direct3D" : "DirectDraw");
      return 1;
    }
    StageTrial trial = samples[rng() % samples.size()];
    trial.seed = static_cast<uint32_t>(rng());
    for (int rounds = 1 + static_cast<int>(rng() % 6); rounds > 0; --rounds) MutateTrial(trial, rng);
    Put(last, EncodeTrial(trial));
    g_trial = trials + 1;
    g_d3dTrial = useD3D;
    const std::string found = PlayTrial(trial);
    ++trials;
    if (!found.empty()) {
      std::fprintf(stderr, "stage_random: %s (%s, trial %lld); the input is in %s\n", found.c_str(),
                   useD3D ? "Direct3D" : "DirectDraw", trials, last.c_str());
      return 1;
    }
  }
  std::printf("stage_random: trials %lld, %.2f a second, frames %lld, closed at the end of their input %lld, "
              "peak memory of a trial %zu MB, longest frame %.3f s, findings 0\n",
              trials, trials / elapsed(), FramesPlayed(), TrialsClosedAtInputEnd(), PeakTrialBytes() >> 20,
              LongestFrameSeconds());
  std::remove(last.c_str());
  return 0;
}
