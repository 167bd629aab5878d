/*
 * Copies a character's effect state by value, so later changes to the character don't reach it.
 */
#include "stage/end/carry_out.h"

#include "stage/chara/chara_base.h"

CARRIEDEFFECT RunningCharaEffect(const cCharaBase& chara) {
  const cCharaEffect& e = chara.m_Effect;
  return {e.m_nIndex, e.m_nPlayKind, e.m_bRepeat};
}
