/*
 * Keeps one screen effect running: Start copies a parameter set into the live state, and each Step
 * moves either the elapsed time or the value until its end is passed. The forward and the reversed
 * sets sit in two tables under the same index, and m_bReversed picks the table at the start and at
 * each restart. At the end an effect restarts from a fresh copy of its set, or Step returns 1 and
 * leaves clearing the index to the caller.
 */
#include "stage/screen/screen_effect.h"

#include <cmath>

#include "stage/object/trunc.h"

void cScreenEffect::Assign(const cScreenEffectParam& set) {
  m_pRow = set.m_pRow;
  m_dValue = set.m_dValue;
  m_dAux = set.m_dAux;
  m_dStep = set.m_dStep;
  m_nA = set.m_nA;
  m_nB = set.m_nB;
  m_bTimed = set.m_bTimed;
  m_dElapsed = set.m_dElapsed;
  m_nDuration = set.m_nDuration;
}

void cScreenEffect::Start(int index, int playKind, int repeat) {
  m_nIndex = index;
  m_nPlayKind = playKind;
  m_bRepeat = repeat;
  m_bReversed = playKind == 1 ? 1 : 0;
  m_nCounter = 0;
  if (index == 0) {
    m_pRow = nullptr;
    return;
  }
  Assign(m_bReversed ? g_ScrEffectParamRev.At(index) : g_ScrEffectParam.At(index));
}

void cScreenEffect::Restart() {
  if (m_nPlayKind == 2) m_bReversed ^= 1;
  if (m_nIndex != 0) Assign(m_bReversed ? g_ScrEffectParamRev.At(m_nIndex) : g_ScrEffectParam.At(m_nIndex));
  m_nCounter = 0;
}

int cScreenEffect::Step(int start, int end) {
  if (m_bTimed) {
    m_dElapsed += m_dStep;
    // A timed set ignores start and end, and its value stays still.
    if (m_dElapsed <= m_nDuration) return 0;
  } else if (end < start) {
    // The value truncated, compared as a double: it may pass the ends of int.
    m_dValue -= m_dStep;
    if (std::trunc(m_dValue) >= end) return 0;
  } else {
    m_dValue += m_dStep;
    // Being equal to the end is not yet over: from 0 to 60 by 1, the value 60 still runs and 61
    // ends it.
    if (std::trunc(m_dValue) <= end) return 0;
  }
  // Back and forth without repeat: the forward run ends with m_bReversed 0 and restarts reversed;
  // the reversed run then ends with 1 and falls through to the return.
  if (m_bRepeat || (m_nPlayKind == 2 && !m_bReversed)) {
    Restart();
    return 0;
  }
  return 1;
}

int cScreenEffect::Kind() const {
  if (m_nIndex == 0 || !m_pRow) return 0;
  const int kind = m_pRow->m_nKind;
  return kind >= 0 && kind < kScrEffectKindCount ? kind : 0;
}

int cScreenEffect::Param(int n) const {
  if (n < 0 || n >= kEffectParamCount || !m_pRow) return 0;
  return m_pRow->m_nParam[n];
}
