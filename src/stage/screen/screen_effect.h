// The screen effect of the stage-play mode: a distortion of the whole stage picture
// (move, shake, split, wave, blink, rotation, circle, zoom, lens, mosaic) running for a
// while from a copy of one parameter set, played normally, reversed or back and forth,
// once or repeating.  The handlers that draw it are members of cModeStage
// (screen_handlers.cpp).
#pragma once
#include "stage/effect_param_setup.h"

class cScreenEffect {
 public:
  // Copies the row, value, auxiliary, step, a, b, timed state, elapsed time and
  // duration of a set.
  void Assign(const cScreenEffectParam& set);
  // Starts row index (0 stops the effect) with play kind 0 normal, 1 reversed or
  // 2 back and forth; repeat 1 starts again at the end.
  void Start(int index, int playKind, int repeat);
  // Back to the start of the current direction (back and forth: the other direction).
  void Restart();
  // Advances the value from start toward end, compared truncated; 1 when over.
  int Step(int start, int end);
  // The kind of the running row (0 without an effect or for an unknown kind).
  int Kind() const;
  // Parameter n (0 to 4) of the running row.
  int Param(int n) const;

  int m_nIndex = 0;  // 0 = none
  cScrEffectData* m_pRow = nullptr;
  int m_nPlayKind = 0;
  int m_bRepeat = 0;
  int m_bReversed = 0;
  int m_nCounter = 0;
  double m_dValue = 0;
  double m_dAux = 0;
  double m_dStep = 0;
  int m_nA = 0;
  int m_nB = 0;
  int m_bTimed = 0;
  double m_dElapsed = 0;
  int m_nDuration = 0;
};
