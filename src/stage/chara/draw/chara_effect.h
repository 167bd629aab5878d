// The running character effect of a character: a copy of one parameter set (normal or
// reversed) that advances a value once per drawn or hidden-stepped frame, played
// normally, reversed or back and forth, once or repeating.
#pragma once
#include "stage/effect_param_setup.h"

class cCharaEffect {
 public:
  // Copies the row, range, value, step, duration, elapsed time and phases of a set.
  void Assign(const cCharaEffectParam& set);
  // Starts row index (0 stops the effect) with play kind 0 normal, 1 reversed or
  // 2 back and forth; repeat 1 starts again at the end.
  void Start(int index, int playKind, int repeat);
  // Back to the start of the current direction (back and forth: the other direction).
  void Restart();
  // Advances the value; 1 when the effect is over.
  int Step();
  // The kind of the running row (0 without an effect).
  int Kind() const;
  // Parameter n (0 to 4) of the running row as stored, or of the row of the normal
  // table with fromNormal.
  int Param(int n, bool fromNormal = false) const;
  bool IsTimed() const { return m_nStart == m_nEnd; }
  // Whether the running effect comes to an end by itself: not when it repeats, nor when
  // its row draws plainly (kind 0, also the kinds past the table, which map to it).
  bool CanEnd() const { return m_nIndex != 0 && Kind() != 0 && !m_bRepeat; }

  int m_nIndex = 0;  // row, kept to 16 bits (0 = no effect)
  cCharaEffectData* m_pRow = nullptr;
  int m_nPlayKind = 0;
  int m_bRepeat = 0;
  int m_bReversed = 0;
  int m_nCounter = 0;
  int m_nStart = 0, m_nEnd = 0;
  double m_dValue = 0;
  double m_dStep = 0;
  double m_dElapsed = 0;
  int m_nDuration = 0;
  int m_nPhaseCount = 0;  // wave phase 0..359, or the blinking kinds' frame counter
  int m_nPhase = 0;       // blinking kinds: 0 first half, 1 second half
};
