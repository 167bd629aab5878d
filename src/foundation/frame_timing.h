// Frame timing: the work time of a frame, frames per second, frame pacing for both
// drawing back ends, and a counter for things that happen every n-th frame.
//
// All times are millisecond counts of timeGetTime.  They wrap at 2^32; every
// comparison is made on the unsigned difference of two times, so pacing goes on
// across the wrap.  The state of each function is its own and lives for the process.
// Only the thread that runs frames calls them (the game thread, or the pause thread
// while the game thread waits for it), so the state needs no lock.
#pragma once

// Remembers now as the start of the frame's work.
void StartTimer();
// update non-zero: stores and returns the milliseconds since StartTimer; update 0:
// returns the stored value (0 before the first update).
int GetTimer(int update);
// The ticks counted in the last completed second.  tick non-zero counts one; the
// tick that closes a second counts in neither second.
int CountFPS(int tick);
// Whether the next frame may start: a frame is due 1000 / fps ms (integer division)
// after the moment the previous one was released.  fps 0: always.
bool FrameReady(unsigned fps);
// Whether the Direct3D frame may be presented: fps frames per one-second window, due at
// even steps of 1000.0 / fps from the window's start; the next window starts when the
// last one ends (or now, when that is more than a period past).  Without the Direct3D back end, or
// with fps 0: always.
bool ShowFPS(unsigned fps);
// mode 0: resets the counter, 0.  mode 2: 1 when the counter is 0.  Other modes count:
// 1 (and the counter restarts) when the count reaches n, else 0.
int SkipCount(int mode, unsigned n);

// The drawing layer tells whether the Direct3D back end is up (default: it is not).
using Direct3DActiveHook = bool (*)();
void SetDirect3DActiveHook(Direct3DActiveHook hook);

// Test hook: forgets every clock and counter, as at process start.
void ResetFrameTiming();
