// The animation-step sequencer of stage objects and menus.
//
// A sequence is a list of steps, each naming a picture frame and how many updates it
// lasts, ended by a control step:
//   -1  hold: back to the step before (it is shown again for its duration),
//   -2  loop: back to step 0,
//   -3  jump: the sequence whose index the step's duration holds starts at step 0,
//   below -3: the end; the code is returned as the frame (owners read -4 as finished).
// A step whose flag is non-zero may not be interrupted by an unforced Set or Change.
#pragma once
#include "foundation/safe_container.h"

struct ANIMESTEP {
  int nFrame;     // picture frame, or a control code (negative)
  int nDuration;  // updates the step lasts; for -3 the sequence to jump to
  int nFlag;      // 0 to 255; non-zero: not interruptible
};

typedef cSafeVector<ANIMESTEP> AnimeStepList;

class cAnimeSeq {
 public:
  cAnimeSeq();

  // tables: step tables ended by a null pointer; each table is a run of int triples
  // {frame, duration, flag} read up to and including the first with a negative frame
  // (the flag is the low byte of the third int).  Replaces every sequence with one
  // per table and starts at sequence 0, step 0.  Null changes nothing.
  void Build(const int* const* tables);
  // Starts sequence seq at step 0, tick 0; refused (0) while the current step's flag
  // is set unless force is non-zero.  Setting the running sequence restarts it.
  int Set(int seq, int force);
  // 1 at once (nothing changes) when seq is the current sequence, else as Set.
  int Change(int seq, int force);
  // Advances one tick and returns the frame to show; 0 without sequences.  On a
  // control step (an empty animation, or one that has ended) it returns that step's
  // code and stays there.
  int Update();
  // The frame of the current step, without advancing.
  int GetFrame();

  cSafeVector<AnimeStepList> m_Seqs;  // the owner may also fill these directly
  int m_nSeq;   // current sequence
  int m_nStep;  // current step
  int m_nTick;  // updates spent on the current step
};
