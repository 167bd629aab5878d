// One trial of the stage fuzzer: a stage file played with a random input for a number
// of frames of play, through the headless runner's stage code (tools/headless/stage_run.h),
// on a scratch copy of a game folder; three trials in four (by their seed) as a test
// play from the editing tool, without the stage and start banners.  A trial fails on a
// crash or sanitizer finding (the process ends), a frame that takes more than a second
// (more by the commands the stage holds) or whose waiting loops go on after the game was
// closed at the end of the input (the process ends with the stack of the game thread), a
// position, speed or camera value that is not finite, a log that grows by more than
// kLogBytesPerFrame in a frame, or a trial that takes more memory than a bound over what
// the process held as it began (1.5 GB; PLAYER_FUZZ_TRIAL_MB sets another).  A trial
// whose waits run to the end of its input ends there, the game closed as its window's
// close does.
//
// The fuzzer's input, a trial: the seed (four bytes, little-endian) of the random input
// and of the attempt, then the stage file's bytes.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

constexpr size_t kLogBytesPerFrame = 4096;
// Frames of play (after the banners) of a trial.
constexpr int kTrialFrames = 240;

struct StageTrial {
  uint32_t seed = 0;
  std::string stage;  // a stage file
};

bool DecodeTrial(const uint8_t* data, size_t size, StageTrial& out);
std::string EncodeTrial(const StageTrial& trial);

// Copies the game folder to a scratch folder (removed at exit), enters it, loads the
// project as start-up does and opens the drawing layer with the back end.  False with a
// message on stderr when that fails.
bool StartStagePlay(const std::string& game, bool d3d);
// Closes the drawing layer and opens it with the other back end.
bool SwitchBackEnd(bool d3d);
bool UsingD3D();

// The stage files of the game folder (the scratch copy once started), as trials with
// seed 0.
std::vector<StageTrial> SampleTrials(const std::string& game);

// Plays the trial; "" when nothing was found, else what failed (the caller ends the
// run).  A stage file that the player refuses to load plays nothing.
std::string PlayTrial(const StageTrial& trial, int frames = kTrialFrames);
// The frames played by every trial so far (those of the waiting loops included).
long long FramesPlayed();
// The trials whose waits ran to the end of their input, where the game was closed.
long long TrialsClosedAtInputEnd();
// The most memory any trial took over what the process held as it began, and the
// longest frame of any trial (processor time, in seconds).
size_t PeakTrialBytes();
double LongestFrameSeconds();

// Makes a few changes to the trial's stage, within the field types and by whole commands
// and flows (stage_mutate.h), and at times a new seed; the stage is read and written
// again by its record class.
// False when the stage cannot be read.
bool MutateTrial(StageTrial& trial, std::mt19937_64& rng);
