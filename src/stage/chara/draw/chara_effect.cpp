/*
 * Moves a character effect from its start to its end, one step per call, and tells when it has
 * finished. Start copies a row's values from the forward or the reversed table, Step advances
 * them, and Restart reloads them for another round. An index of 0 means no effect; the drawing
 * code sets it once a renderer reports 1.
 */
#include "stage/chara/draw/chara_effect.h"

#include <cstdint>

#include "data/project/database.h"
#include "stage/chara/chara_base.h"
#include "stage/object/object_calls.h"

void cCharaEffect::Assign(const cCharaEffectParam& set) {
  m_pRow = set.m_pRow;
  m_nStart = set.m_nStart;
  m_nEnd = set.m_nEnd;
  m_dValue = set.m_dValue;
  m_dStep = set.m_dStep;
  m_nDuration = set.m_nDuration;
  m_dElapsed = set.m_dElapsed;
  m_nPhaseCount = set.m_nPhaseCount;
  m_nPhase = set.m_nPhase;
}

void cCharaEffect::Start(int index, int playKind, int repeat) {
  m_nIndex = static_cast<int16_t>(index);
  m_nPlayKind = playKind;
  m_bRepeat = repeat;
  m_bReversed = playKind == 1 ? 1 : 0;
  m_nCounter = 0;
  if (m_nIndex == 0) {
    m_pRow = nullptr;
    return;
  }
  Assign(m_bReversed ? g_CharaEffectParamRev.At(m_nIndex) : g_CharaEffectParam.At(m_nIndex));
}

void cCharaEffect::Restart() {
  if (m_nPlayKind == 2) m_bReversed ^= 1;
  if (m_nIndex != 0) Assign(m_bReversed ? g_CharaEffectParamRev.At(m_nIndex) : g_CharaEffectParam.At(m_nIndex));
  m_nCounter = 0;
}

int cCharaEffect::Step() {
  if (IsTimed()) {
    m_dElapsed += m_dStep;
    if (m_dElapsed <= m_nDuration) return 0;
  } else if (m_nEnd < m_nStart) {
    m_dValue -= m_dStep;
    if (m_dValue >= m_nEnd) return 0;
  } else {
    // Reaching the end still counts as running: from 0 to 10 by 5, the third step passes 10 and
    // finishes.
    m_dValue += m_dStep;
    if (m_dValue <= m_nEnd) return 0;
  }
  // Play kind 2 runs forward, then reversed, and ends after the reversed leg unless it repeats.
  if (m_bRepeat || (m_nPlayKind == 2 && !m_bReversed)) {
    Restart();
    return 0;
  }
  return 1;
}

int cCharaEffect::Kind() const {
  if (m_nIndex == 0 || !m_pRow) return 0;
  const int kind = m_pRow->m_nKind;
  // RunEffect indexes the renderer table with this, so a kind out of range becomes 0.
  return kind >= 0 && kind < kCharaEffectKindCount ? kind : 0;
}

int cCharaEffect::Param(int n, bool fromNormal) const {
  if (n < 0 || n >= kEffectParamCount || m_nIndex == 0) return 0;
  if (fromNormal) return g_Database.m_CharaEffect.At(m_nIndex).m_nParam[n];
  return m_pRow ? m_pRow->m_nParam[n] : 0;
}

void StartCharaEffect(cCharaBase& chara, int number, int playKind, int repeat) {
  chara.m_Effect.Start(number, playKind, repeat);
}
