// The modal wait of stage play.  A step that must hold the game until something on the
// screen is over (a message waiting for the advance button, a game wait, an effect or
// a picture played to its end, the extra-life notice) fills m_PauseWait with Set and
// calls WaitInPauseLoop: the game thread hands its frame loop to the pause thread
// thPause, which draws the still stage frame by frame with its own copy of the input
// and its own random generator, and blocks until that loop has ended.
//
// Closing the program during a wait: the main window sets the mode's m_bQuit and posts
// WM_QUIT to thPause, so the loop ends at once (or by itself 2000 ms after it saw the
// flag); WaitInPauseLoop then returns 0 and the caller posts WM_CLOSE again.
#pragma once

class cModeStage;

// Kinds of wait (m_nMode).
enum ePauseWaitMode : int {
  PAUSEWAIT_GAME = 0,
  PAUSEWAIT_MESSAGE = 1,
  PAUSEWAIT_EFFECT = 2,
  PAUSEWAIT_PICTURE = 3,
  PAUSEWAIT_EXTRA_LIFE = 4
};

class cPauseWait {
 public:
  // Stores the kind, the button switch and the duration, clears the count, and gives a
  // message wait for the button (without noDelay) 10 frames in which nothing ends it.
  void Set(int mode, int waitButton, int duration, int noDelay);

  int m_nMode = 0;
  int m_nDelay = 0;       // frames at the start during which nothing ends the wait
  int m_bWaitButton = 0;  // 1: a new press of button 1 ends the wait
  int m_nDuration = 0;    // frames to wait without the button
  int m_nCount = 0;
};

// The frames a message wait for the button ignores the button.
constexpr int kMessageWaitDelay = 10;
// After the mode's quit flag is seen, the pause loop ends by itself this much later.
constexpr unsigned kPauseQuitGraceMs = 2000;

// Waits in the pause loop until the wait set in mode.m_PauseWait is over.  With
// postApp (the extra-life notice, the message command) the pause thread is handed
// WM_APP first, posted until it is accepted.  1 when the wait ran to its end; 0 when
// the program is closing (mode.m_bQuit set) or the pause thread could not start.
int WaitInPauseLoop(cModeStage& mode, bool postApp);

// One frame of the wait, with button 1 in the previous frame and now: true when the
// wait is over.  A wait ended by the button gives its sound (12 for a message, else 1)
// in *endSound, otherwise 0.
bool StepPauseWait(cPauseWait& w, bool buttonBefore, bool buttonNow, int* endSound);

// The pause thread's procedure (arg: the cModeStage): 0 when the quit flag was already
// set at its start, else 1 once the wait is over or WM_QUIT was taken.
unsigned PauseProc(void* arg);
