// The parameter sets of character and screen effects: one per row of the CharaEffect
// and ScrEffect tables and per direction, built once at start-up (see
// BuildCharaEffectSlots and BuildScrEffectSlots) and copied by running effects.
//
// A set refers to the row it was built from: a normal set to the row of the table, a
// reversed set to the row of the table's copy, whose start and end parameters Init
// exchanges.  So far a set records what it is built from (index, row, direction); the
// values an effect steps through stay zero.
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
};

class cScreenEffectParam {
 public:
  // The same for the ScrEffect table and its copy.
  void Init(int index, int reversed);

  int m_nIndex = 0;
  cScrEffectData* m_pRow = nullptr;
  int m_bReversed = 0;
};

extern cSafeVector<cCharaEffectParam> g_CharaEffectParam;
extern cSafeVector<cCharaEffectParam> g_CharaEffectParamRev;
extern cSafeVector<cScreenEffectParam> g_ScrEffectParam;
extern cSafeVector<cScreenEffectParam> g_ScrEffectParamRev;
