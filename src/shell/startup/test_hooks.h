// The player's test hooks, each on only when its test option (startup.h) asks for it:
// the scripted input and its frame clock, a fixed seed and date, frames without pacing,
// the screenshot of one frame, the frame limit, and the digest of every frame shown.
// Whatever a hook writes goes under the folder its option names.
//
// The digest (PLAYER_DIGEST=1 with PLAYER_SHOT_DIR) is one line per frame shown:
//   frame F mode M state S[ wait] screen H
// F is the frame of the input script (the frames shown so far without a script), M the
// game mode, S the state of that mode, "wait" marks a frame of a waiting loop (a
// message, a game wait, the ranking pages), H a hash of the back buffer's picture.
#pragma once
#include <string>

// At start-up, before the game thread: reads the scripted input PLAYER_INPUT names.
// False, with what is wrong (the file cannot be opened, a line names an unknown key),
// when the script cannot be used: the player then does not start.
bool LoadTestInput(std::string& error);

// On the game thread, before its first frame.
void StartTestHooks();
// After each frame of the game loop (frames: the frames run so far); true, once, when
// the frame limit has been reached and the player is to close.
bool TestHooksAfterFrame(int frames);
// True once the frame limit has asked the player to close: the game loop runs no frame
// more while the close goes its way.
bool TestFrameLimitPassed();
// After each present, on whichever thread presented (frames past the frame limit are
// not counted, written or digested); a waiting loop's frame that
// reaches the frame limit asks the main window to close.
void TestHooksPresented();
// A tool that runs the player's frames counts what is shown: the observer is called at
// each present, on whichever thread presented (null: none), in place of the hooks of
// TestHooksPresented (the tool has its own frame limit and output).
using PresentObserver = void (*)();
void SetPresentObserver(PresentObserver observer);
