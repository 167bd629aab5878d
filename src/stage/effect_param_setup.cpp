#include "stage/effect_param_setup.h"

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"

cSafeVector<cCharaEffectParam> g_CharaEffectParam;
cSafeVector<cCharaEffectParam> g_CharaEffectParamRev;
cSafeVector<cScreenEffectParam> g_ScrEffectParam;
cSafeVector<cScreenEffectParam> g_ScrEffectParamRev;

void cCharaEffectParam::Init(int index, int reversed) {
  cCharaEffectData& row = reversed ? g_Database.m_CharaEffectCopy.At(index) : g_Database.m_CharaEffect.At(index);
  if (reversed) ReverseCharaEffectRow(row);
  m_nIndex = index;
  m_pRow = &row;
  m_bReversed = reversed ? 1 : 0;
}

void cScreenEffectParam::Init(int index, int reversed) {
  cScrEffectData& row = reversed ? g_Database.m_ScrEffectCopy.At(index) : g_Database.m_ScrEffect.At(index);
  if (reversed) ReverseScrEffectRow(row);
  m_nIndex = index;
  m_pRow = &row;
  m_bReversed = reversed ? 1 : 0;
}
