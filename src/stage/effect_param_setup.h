// The parameter sets of character and screen effects: one per row of the CharaEffect
// and ScrEffect tables and per direction, built once at start-up (see
// BuildCharaEffectSlots and BuildScrEffectSlots) and copied by running effects.
//
// A set refers to the row it was built from: a normal set to the row of the table, a
// reversed set to the row of the table's copy, whose start and end parameters Init
// exchanges.  Besides what it is built from (index, row, direction) a set holds the
// range its value runs through, the value and step it starts with, and for timed
// sets (start equal to end) the duration.
#pragma once
#include "data/tables/chara_effect_table.h"
#include "foundation/safe_container.h"

class cCharaEffectParam {
 public:
  // Row index of the CharaEffect table, or of its copy when reversed is non-zero (the
  // copy row is reversed here, exactly once per row at start-up).
  void Init(int index, int reversed);

  int m_nIndex = 0;                     // row (0 = no effect)
  cCharaEffectData* m_pRow = nullptr;   // the row of the table or of its copy
  int m_bReversed = 0;                  // built from the reversed copy
  int m_nCounter = 0;
  int m_nStart = 0, m_nEnd = 0;         // value range
  double m_dValue = 0;                  // current value
  double m_dStep = 0;                   // per frame
  double m_dElapsed = 0;                // timed sets: tenths of a second elapsed
  int m_nDuration = 0;                  // p0, tenths of a second
  int m_nPhaseCount = 0;                // wave phase 0..359, or the blinking kinds' frame counter
  int m_nPhase = 0;                     // blinking kinds: 0 first half, 1 second half
  // Timed sets keep their value and end by time.
  bool IsTimed() const { return m_nStart == m_nEnd; }
};

class cScreenEffectParam {
 public:
  // The same for the ScrEffect table and its copy.
  void Init(int index, int reversed);

  int m_nIndex = 0;
  cScrEffectData* m_pRow = nullptr;
  int m_bReversed = 0;
  int m_nCounter = 0;
  double m_dValue = 0;  // the varying quantity
  double m_dAux = 0;    // shake offset in dots
  double m_dStep = 0;   // added to or taken from the value each frame
  int m_nA = 0;         // move: x offset; shake: direction; wave: phase; blink: frame counter
  int m_nB = 0;         // move: y offset; blink: phase (0 = stage hidden)
  int m_bTimed = 0;     // the value is constant and the effect ends by time
  double m_dElapsed = 0;
  int m_nDuration = 0;
};

extern cSafeVector<cCharaEffectParam> g_CharaEffectParam;
extern cSafeVector<cCharaEffectParam> g_CharaEffectParamRev;
extern cSafeVector<cScreenEffectParam> g_ScrEffectParam;
extern cSafeVector<cScreenEffectParam> g_ScrEffectParamRev;
