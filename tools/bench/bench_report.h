// bench_report: one run that measures the figures a user would weigh the player by
// (stage frames, stage set-up, start to the title, the audio's share of a core, resident
// memory) and prints them as milliseconds and as shares of the 16.7 ms frame, each
// beside the comparable work done by SDL2 or by the memory bus alone.
#pragma once
#include <string>
#include <vector>

#include "bench_spawn.h"

namespace bench_report {

constexpr double kFrameMs = 1000.0 / 60.0;

// Where the build put the player and the sample, where the clear scripts are.
struct Paths {
  std::string self;     // this program
  std::string player;   // tools/player/player
  std::string game;     // the sample game folder
  std::string clears;   // tests/fixtures/clears
  std::string heavySample;  // tools/bench/heavy_sample
};
Paths DefaultPaths();

// Milliseconds of this process's CPU time (every thread) and of the calling thread's (the
// monotonic clock's: bench_spawn.h).
double ProcessCpuMs();
double ThreadCpuMs();

// --- stage play (bench_report_stage.cpp), run in a child process per back end ---
struct StageFigures {
  std::string stage;       // c01-1
  int frames = 0;          // play frames measured
  int ended = -1;          // the frame at which play ended (clear or miss), -1 none
  int heavyFrame = -1;     // the heaviest play frame
  double simMs = 0, drawMs = 0;  // its simulation and its drawing
  double meanMs = 0;       // mean play frame
  double graphicsMs = 0, setUpMs = 0;  // loading the stage graphics; SetStage
};
// The child's work: every stage of the game folder with one back end; one line per stage
// on stdout.  Returns the exit status.
int StageChild(const Paths& paths, bool d3d, int runs);
std::string FormatStageLine(const StageFigures& f);
bool ParseStageLine(const std::string& line, StageFigures& f);

// --- processes (bench_spawn.h; the rest in bench_report_spawn.cpp) ---
// A new private (0700) scratch folder.
std::string ScratchFolder(const std::string& what);
// The child's work for the SDL2 floor: opens a 640 x 480 window with sound, shows one frame.
int SdlFloorChild(const std::string& shotDir);

// --- the player's frame beside bare SDL2 (bench_report_frame.cpp) ---
void ReportPlayerFrames(const Paths& paths, int runs);
// The child's work for the bare SDL2 frame: `frames` frames of fill, upload and present.
int SdlFramesChild(int frames);

// --- audio (bench_report_audio.cpp) ---
struct AudioFigures {
  int voices = 0;
  double mixMs = -1;        // CPU ms to mix one second: every wave of the game looping, and the Ogg tune
  double midiMs = -1;       // CPU ms to synthesise one second of the MIDI tune (-1: no sound font)
  double sdlMixMs = -1;     // SDL_MixAudioFormat of as many 16-bit stereo streams for one second
  std::string midiNote;
};
AudioFigures MeasureAudio(const Paths& paths, int runs);

// --- memory of stage play on each drawing configuration (bench_report_memory.cpp) ---
// The child's work: one configuration, one stage; one line on stdout.
int MemoryChild(const Paths& paths, const std::string& config, const std::string& stage);
// The table: the player's peak on each configuration, the breakdown, beside the first
// title frame's peak and the SDL2 program's.
void ReportMemory(const Paths& paths, const std::string& lockDir, long titleKb, long floorKb);

// The sample stages of a game folder (the names before ".stgz_"), sorted, each once.
std::vector<std::string> StageNames(const std::string& game);

// --- the things a user would compare (bench_report_refs.cpp) ---
struct ReferenceFigures {
  double sdlBlitMs = -1;     // SDL_BlitSurface of a 640 x 480 x 32 picture onto the screen surface
  double sdlKeyedMs = -1;    // the same picture colour-keyed
  double memPassMs = -1;     // one full-screen pass of memory (read and write 640 x 480 x 4 bytes)
  double sdlLoadBmpMs = -1;  // SDL_LoadBMP and conversion to 32 bits of every picture of the game
  int pictures = 0;
};
ReferenceFigures MeasureReferences(const Paths& paths, int runs);

}  // namespace bench_report
