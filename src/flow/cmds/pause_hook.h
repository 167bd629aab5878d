// The one door from the blocking commands into the pause loop: the game thread hands
// the frame loop to the pause thread with a wait request and waits until it ends.
#pragma once

// What a blocking command asked the pause loop to wait for.
struct PAUSEWAITREQUEST {
  int nMode = 0;      // ePauseWaitMode: 0 a plain wait, 1 a message, 2 an effect, 3 a picture
  int bButton = 0;    // wait for a new press of the advance button
  int nDuration = 0;  // frames; 0 with a button: until the press
  int bNoDelay = 0;   // no 10-frame delay before the button counts
  int bPostApp = 0;   // the message command posts WM_APP to the pause thread
};

// Sets the stage's pause wait and runs the pause loop until it ends.
void WaitInPauseLoop(const PAUSEWAITREQUEST& request);

// The requests of the waits run since the last reset, newest last (tests).
int PauseWaitCount();
const PAUSEWAITREQUEST& LastPauseWait();
// Tests: forgets the recorded requests; from then on a wait is only recorded (and
// handed to observer, with the stage as it is during the wait) and the command goes on
// at once.
using PauseWaitObserver = void (*)(const PAUSEWAITREQUEST& request);
void ResetPauseWaits(PauseWaitObserver observer = nullptr);
