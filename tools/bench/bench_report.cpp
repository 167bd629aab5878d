// bench_report: the player's figures in one run, each in milliseconds and as a share of
// the 16.7 ms frame, beside what a user would compare it with.  Run it on one core of
// a Release build:  taskset -c 3 build/rel/tools/bench/bench_report [--runs N]
// The stage play of each back end runs in a child process (this program with
// --stage-child dd|d3d); the player is started as a process of its own.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../cli_usage.h"
#include "bench_report.h"

namespace bench_report {
namespace {

// The command line as ParseOptions leaves it. An empty child means the whole report; any other
// value picks one piece of work in main, and runs applies to both.
struct Options {
  int runs = 5;
  std::string child;  // "dd" / "d3d" / "sdl-floor" / "sdl-frames"
  // Its meaning depends on child: the shot folder for sdl-floor, the frame count for sdl-frames,
  // the configuration for memory.
  std::string childArg;
  // Filled by --memory-child alone, which takes two values.
  std::string childStage;
};

// Formats a time and its fraction of a frame (1.0 is the whole frame, not a percentage): 8.35 ms
// gives 8.350 ms and 0.5010. A negative time marks a figure that was not measured and prints as
// "-". The usual result is 19 characters, which fits the 20-wide columns of the tables.
std::string Share(double ms) {
  char b[64];
  if (ms < 0) return "-";
  std::snprintf(b, sizeof(b), "%8.3f ms %7.4f", ms, ms / kFrameMs);
  return b;
}

int CurrentCore() { return sched_getcpu(); }

// Counts the cores in this process's affinity mask, which taskset narrows and child processes
// inherit. A failed query gives -1, so Report prints its pinning note then too.
int OneCoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return -1;
  return CPU_COUNT(&set);
}

// Runs this same program again for one back end and collects the stage lines it prints. The result
// is empty when the child cannot be started.
std::vector<StageFigures> RunStageChild(const Paths& paths, const std::string& backEnd, int runs) {
  std::vector<StageFigures> out;
  const std::string cmd = "'" + paths.self + "' --stage-child " + backEnd + " --runs " + std::to_string(runs);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char line[512];
  while (std::fgets(line, sizeof(line), p)) {
    StageFigures f;
    // Lines that do not parse as stage figures are dropped, so other output of the child does no
    // harm.
    if (ParseStageLine(line, f)) out.push_back(f);
  }
  // The exit status is known only after the output has been read to its end. A failed child is
  // reported on stderr, and the stages it had already printed are kept.
  if (pclose(p) != 0) std::fprintf(stderr, "bench_report: the %s stage run failed\n", backEnd.c_str());
  return out;
}

// Figures over several starts of one program. The times stay at -1 when no run succeeded, which
// Share prints as "-".
struct StartFigures {
  double firstMin = -1, firstMedian = -1, exitMedian = -1;
  long peakKb = 0;
  int failed = 0;
};

// Starts the program runs times, one after another, and sums up the good runs. The caller must
// make the program use the same shotDir, by argument or environment, as nothing here passes it on
// to the program itself.
StartFigures StartRuns(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& shotDir, int runs) {
  StartFigures out;
  std::vector<double> first, exit;
  for (int r = 0; r < runs; ++r) {
    // The picture of the run before is removed, so that each run begins without one in the folder.
    std::filesystem::remove(shotDir + "/shot_1.bmp");
    SpawnFigures s = Spawn(program, args, env, shotDir, 20000);
    // A failed run is counted but adds nothing to the times or to the peak memory.
    if (!s.ok || s.firstFrameMs < 0) {
      ++out.failed;
      continue;
    }
    first.push_back(s.firstFrameMs);
    exit.push_back(s.exitMs);
    out.peakKb = std::max(out.peakKb, s.peakKb);
  }
  if (first.empty()) return out;
  // The two lists are sorted apart, so the median first frame and the median exit may come from
  // different runs. With an even count the upper middle is taken: of 10 runs, index 5, the sixth
  // fastest.
  std::sort(first.begin(), first.end());
  std::sort(exit.begin(), exit.end());
  out.firstMin = first.front();
  out.firstMedian = first[first.size() / 2];
  out.exitMedian = exit[exit.size() / 2];
  return out;
}

const char* BackName(const std::string& b) { return b == "dd" ? "DirectDraw" : "Direct3D"; }

// Measures and prints section by section. The start-up section changes the working directory to a
// scratch copy of the game, and the sections after it run from there. At the end the status is 1
// if any start of the player failed; a failed stage child shows only on stderr.
int Report(const Paths& paths, int runs) {
  std::printf("bench_report: %s build, %d core(s) allowed (on core %d), %d runs each\n",
#ifdef NDEBUG
              "optimised",
#else
              "debug",
#endif
              OneCoreCount(), CurrentCore(), runs);
  std::printf("game folder %s\n", paths.game.c_str());
  if (OneCoreCount() != 1) std::printf("note: not pinned to one core (run under taskset -c N)\n");
  std::printf("figures: milliseconds, and the share of the 16.7 ms frame\n\n");

  // Taken first because both the stage table and the set-up table print some of these beside their
  // own figures.
  const ReferenceFigures refs = MeasureReferences(paths, runs);

  // --- stage play ---
  std::printf("Stage play: the heaviest play frame of each stage (fastest of %d runs of the same input)\n", runs);
  std::printf("%-6s %-10s %6s %5s %6s  %-20s %-20s %-20s %-20s\n", "stage", "back end", "frames", "ended", "frame",
              "simulation", "drawing", "whole frame", "mean frame");
  // The heaviest frame over all stages and both back ends, kept for the closing summary. Starting
  // at -1 lets any measured frame replace it, and a value still at -1 later means there was no
  // stage to name.
  struct Heaviest {
    double ms = -1, sim = 0, draw = 0;
    std::string what;
  } heaviest;
  std::vector<std::pair<std::string, std::vector<StageFigures>>> stages;
  // Both children finish before the first row is printed, and their figures are kept because the
  // set-up table goes through them again.
  for (const std::string backEnd : {"dd", "d3d"}) stages.emplace_back(backEnd, RunStageChild(paths, backEnd, runs));
  for (const auto& [backEnd, figures] : stages) {
    for (const StageFigures& f : figures) {
      const double whole = f.simMs + f.drawMs;
      const std::string ended = f.ended < 0 ? "-" : std::to_string(f.ended);
      std::printf("%-6s %-10s %6d %5s %6d  %-20s %-20s %-20s %-20s\n", f.stage.c_str(), BackName(backEnd), f.frames,
                  ended.c_str(), f.heavyFrame, Share(f.simMs).c_str(), Share(f.drawMs).c_str(), Share(whole).c_str(),
                  Share(f.meanMs).c_str());
      // Compared by the sum: simulation 3 ms and drawing 5 ms count as 8 ms and replace a frame of
      // 7.5 ms. On a tie the earlier one stays.
      if (whole > heaviest.ms) heaviest = {whole, f.simMs, f.drawMs, f.stage + " " + BackName(backEnd)};
    }
  }
  std::printf("  frames: play frames measured; ended: the frame play ended at (clear or miss); frame: the heaviest\n"
              "  drawing: the stage picture drawn again over the frame's state; simulation: the rest of the frame;\n"
              "  both in CPU time of the game thread\n");
  std::printf("  beside: SDL_BlitSurface of a 640 x 480 x 32 picture      %s\n", Share(refs.sdlBlitMs).c_str());
  std::printf("          the same picture colour-keyed                   %s\n", Share(refs.sdlKeyedMs).c_str());
  std::printf("          one full-screen pass of memory (640x480x4 B)    %s\n\n", Share(refs.memPassMs).c_str());

  // --- stage set-up ---
  std::printf("Stage set-up: entering stage play (the stage's graphics loaded, then SetStage), fastest of %d\n", runs);
  std::printf("%-6s %-10s  %-20s %-20s %-20s\n", "stage", "back end", "graphics", "SetStage", "together");
  double heaviestSetUp = -1;
  std::string heaviestSetUpWhat;
  for (const auto& [backEnd, figures] : stages) {
    for (const StageFigures& f : figures) {
      std::printf("%-6s %-10s  %-20s %-20s %-20s\n", f.stage.c_str(), BackName(backEnd), Share(f.graphicsMs).c_str(),
                  Share(f.setUpMs).c_str(), Share(f.graphicsMs + f.setUpMs).c_str());
      // The sum decides here as well, and the text names the larger part: graphics 30 ms and
      // SetStage 12 ms give 42 ms with graphics named. Equal parts are put down to SetStage.
      if (f.graphicsMs + f.setUpMs > heaviestSetUp) {
        heaviestSetUp = f.graphicsMs + f.setUpMs;
        heaviestSetUpWhat = f.stage + " " + BackName(backEnd) + (f.graphicsMs > f.setUpMs ? ", graphics" : ", SetStage") +
                            " the larger part";
      }
    }
  }
  std::printf("  beside: SDL_LoadBMP and conversion to 32 bits of the game's %d pictures %s\n\n", refs.pictures,
              Share(refs.sdlLoadBmpMs).c_str());

  // --- the player's frame ---
  ReportPlayerFrames(paths, runs);

  // --- start-up ---
  const int startRuns = std::max(3, runs * 2);
  // Both folders must last beyond the start-up runs: the memory section is handed lockDir too, so
  // they are removed only at the end.
  const std::string lockDir = ScratchFolder("lock");
  const std::string shotDir = ScratchFolder("shot");
  const std::vector<std::string> headless = {"PLAYER_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  std::vector<std::string> playerEnv = headless;
  // PLAYER_SHOT_DIR has to be the folder given to StartRuns, which clears and passes on that same
  // path.
  playerEnv.insert(playerEnv.end(), {"PLAYER_FRAMES=1", "PLAYER_SHOT_FRAME=1", "PLAYER_SHOT_DIR=" + shotDir,
                                     "PLAYER_LOCK_DIR=" + lockDir});
  // The player runs in a copy of the game folder, so that every run starts without the
  // player's own files (user_data) and the game folder is left as it was.
  const std::string playDir = ScratchFolder("game");
  std::error_code ec;
  std::filesystem::copy(paths.game, playDir, std::filesystem::copy_options::recursive, ec);
  std::filesystem::remove_all(playDir + "/user_data", ec);
  if (ec || chdir(playDir.c_str()) != 0) {
    std::fprintf(stderr, "bench_report: cannot copy the game folder to %s\n", playDir.c_str());
    return 1;
  }
  const StartFigures player = StartRuns(paths.player, {}, playerEnv, shotDir, startRuns);
  // The floor is this program in its --sdl-floor mode, started the same way and as often as the
  // player, so the two times compare. Both use shotDir, so they must run in turn.
  const StartFigures floor = StartRuns(paths.self, {"--sdl-floor", shotDir}, headless, shotDir, startRuns);
  std::printf("Start: process start to the end of the first title frame (median of %d; fastest)\n", startRuns);
  std::printf("  player                                    %s  (fastest %.1f ms; to its exit %.1f ms)%s\n",
              Share(player.firstMedian).c_str(), player.firstMin, player.exitMedian,
              player.failed ? "  FAILED RUNS" : "");
  std::printf("  beside: an SDL2 program opening a 640 x 480 window with sound, its first frame %s\n\n",
              Share(floor.firstMedian).c_str());

  // --- audio ---
  const AudioFigures audio = MeasureAudio(paths, runs);
  // Turns CPU per second of sound into CPU per frame at 60 frames a second: 30 ms/s is 0.5 ms a
  // frame, a share of 0.0300. A missing figure stays negative instead of becoming a small
  // fraction, so Share still shows "-".
  const auto perFrame = [](double msPerSecond) { return msPerSecond < 0 ? -1.0 : msPerSecond / 60.0; };
  std::printf("Audio: CPU for one second of playback, per frame and as the share of a core (fastest of %d)\n", runs);
  std::printf("  mixer, %d voices (every wave looping and the Ogg tune)  %.2f ms/s  per frame %s\n", audio.voices,
              audio.mixMs, Share(perFrame(audio.mixMs)).c_str());
  // midiNote serves two ends: the label beside the figures when the tune was measured, and the
  // whole message when it was not.
  if (audio.midiMs >= 0)
    std::printf("  MIDI tune %-20s                         %.2f ms/s  per frame %s\n", audio.midiNote.c_str(),
                audio.midiMs, Share(perFrame(audio.midiMs)).c_str());
  else
    std::printf("  MIDI tune: %s\n", audio.midiNote.c_str());
  std::printf("  beside: SDL_MixAudioFormat of %d 16-bit stereo streams  %.2f ms/s  per frame %s\n\n", audio.voices,
              audio.sdlMixMs, Share(perFrame(audio.sdlMixMs)).c_str());

  // --- memory ---
  ReportMemory(paths, lockDir, player.peakKb, floor.peakKb);

  // --- what dominates ---
  const double audioFrame = std::max(0.0, perFrame(audio.mixMs)) + std::max(0.0, perFrame(audio.midiMs));
  // In the audio sum above, a missing figure counts as nothing: a mixer at 30 ms/s without MIDI
  // gives 0.5 ms a frame.
  std::printf("Dominates\n");
  // Without any stage figures there is no frame to name, so the line is left out.
  if (heaviest.ms >= 0)
    std::printf("  per frame: the heaviest stage frame (%s) %.3f ms = %.4f of the frame, %s the larger part "
                "(simulation %.3f, drawing %.3f); the audio adds %.4f\n",
                heaviest.what.c_str(), heaviest.ms, heaviest.ms / kFrameMs,
                heaviest.draw >= heaviest.sim ? "drawing" : "simulation", heaviest.sim, heaviest.draw,
                audioFrame / kFrameMs);
  std::printf("  once: start to the title %.1f ms (%.1f frames); the heaviest stage set-up %.1f ms (%s)\n",
              player.firstMedian, player.firstMedian / kFrameMs, heaviestSetUp, heaviestSetUpWhat.c_str());
  // The process still stands in playDir, so it steps out before deleting it; if that fails the
  // copy is left in place.
  if (chdir("/") == 0) std::filesystem::remove_all(playDir, ec);
  std::filesystem::remove_all(shotDir);
  std::filesystem::remove_all(lockDir);
  return player.failed ? 1 : 0;
}

// The command line into o: "" when it is taken whole, else what is wrong with it.
std::string ParseOptions(int argc, char** argv, Options& o) {
  // Options that take a value advance i past it, so the value is not read as an option itself. A
  // repeated option overrides the earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--runs" && hasValue) {
      char* end = nullptr;
      // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
      // reject a good number.
      errno = 0;
      const long runs = std::strtol(argv[++i], &end, 10);
      // Refuses text without digits, trailing characters such as "5x", and numbers out of range.
      // The upper limit also keeps the narrowing to int, and the doubling for the start-up runs,
      // from overflowing.
      if (end == argv[i] || *end || errno == ERANGE || runs < 1 || runs > 1000000)
        return std::string("--runs ") + argv[i] + ": a whole number from 1 to 1000000 must follow";
      o.runs = static_cast<int>(runs);
    } else if (a == "--stage-child" && hasValue) {
      o.child = argv[++i];
    } else if (a == "--player-frames") {
      o.child = "player-frames";
    } else if (a == "--sdl-frames" && hasValue) {
      o.child = "sdl-frames";
      o.childArg = argv[++i];
    } else if (a == "--memory-child" && i + 2 < argc) {
      o.child = "memory";
      o.childArg = argv[++i];
      o.childStage = argv[++i];
    } else if (a == "--sdl-floor" && hasValue) {
      o.child = "sdl-floor";
      o.childArg = argv[++i];
    } else if (a == "--runs" || a == "--stage-child" || a == "--sdl-frames" || a == "--memory-child" ||
               a == "--sdl-floor") {
      // Reached when a known option lacks its value, since the branches above require one.
      // --memory-child with a single value ends here too.
      return a + ": a value must follow";
    } else {
      return "unknown option " + a;
    }
  }
  return "";
}

}  // namespace
}  // namespace bench_report

int main(int argc, char** argv) {
  using namespace bench_report;
  const char kUsage[] =
      "usage: bench_report [--runs N] [--player-frames]   (PLAYER_BENCH_GAME=DIR for another game folder;\n"
      "  PLAYER_BENCH_BEFORE=PLAYER for another build's player beside this one's frames)\n";
  // A result of zero or more is the exit status of a run that only asked for help; a negative one
  // lets the program go on.
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  Options o;
  const std::string wrong = ParseOptions(argc, argv, o);
  if (!wrong.empty()) {
    std::fprintf(stderr, "bench_report: %s\n%s", wrong.c_str(), kUsage);
    // Status 2 tells a wrong command line from a failed measurement, which gives 1.
    return 2;
  }
  // Set before any work starts, so that the children started through the shell inherit them. The
  // last argument replaces values from the user's environment, which keeps real windows and sound
  // devices out of the figures.
  setenv("PLAYER_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Paths paths = DefaultPaths();
  // The child modes return before Report is reached, so a child does its one piece of work and
  // never starts a report of its own.
  if (o.child == "dd" || o.child == "d3d") return StageChild(paths, o.child == "d3d", o.runs);
  if (o.child == "sdl-floor") return SdlFloorChild(o.childArg);
  if (o.child == "sdl-frames") return SdlFramesChild(std::atoi(o.childArg.c_str()));
  // Prints the player's frame section alone, without the rest of the report.
  if (o.child == "player-frames") {
    ReportPlayerFrames(paths, o.runs);
    return 0;
  }
  if (o.child == "memory") return MemoryChild(paths, o.childArg, o.childStage);
  return Report(paths, o.runs);
}
