// Appearance and start conditions: the evaluation of a condition list for a subject,
// and the checks of the four kinds of owner (a block, a character, an item, a flow),
// each with its list's mode, its once switch and its own latch.
#pragma once
#include <cstdint>

#include "foundation/safe_container.h"

class cCond;
class cCharaBase;
class cItem;

// Mode 0: 1 unless some condition fails (an empty list holds); mode 1: 1 when some
// condition holds (an empty list fails); any other mode: 0.  The subject (null when
// there is none) is the character whose variables, flags and states are tested.
int CheckConditions(const cSafeVector<cCond>& list, int mode, cCharaBase* subject);
// 1 when the condition holds for the subject.
int CheckCondition(const cCond& cond, cCharaBase* subject);

// The rule every owner shares: an empty list holds; with the once switch set and the
// latch set it holds; otherwise the list is evaluated and, when it holds, the latch is
// set.
template <class Latch>
int CheckLatchedConditions(const cSafeVector<cCond>& list, int mode, int once, Latch& latch, cCharaBase* subject) {
  if (list.empty()) return 1;
  if (once && latch) return 1;
  if (!CheckConditions(list, mode, subject)) return 0;
  latch = 1;
  return 1;
}

// A character's own conditions, tested on itself.
int CheckCharaConditions(cCharaBase& chara);
// An item's conditions, tested on the first hero.
int CheckItemConditions(cItem& item);
