// The character- and screen-effect tables of a test: rows set in code, the normal and
// reversed parameter sets built from them as start-up builds them, all put back after.
#pragma once
#include <algorithm>
#include <vector>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "stage/effect_param_setup.h"

namespace effecttest {

struct ROW {
  int kind;
  std::vector<int> params;  // p0 .. p4
};

class EffectTables {
 public:
  // Row i + 1 of each table from the lists (row 0 is "none").
  EffectTables(const std::vector<ROW>& chara, const std::vector<ROW>& screen) {
    g_Database.m_CharaEffect.resize(chara.size() + 1);
    g_Database.m_ScrEffect.resize(screen.size() + 1);
    for (size_t i = 0; i < chara.size(); ++i) Set(g_Database.m_CharaEffect[i + 1], chara[i]);
    for (size_t i = 0; i < screen.size(); ++i) Set(g_Database.m_ScrEffect[i + 1], screen[i]);
    g_Database.ResetNoneEffects();
    g_Database.FillEffectCopies();
    BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
    BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
  }
  ~EffectTables() {
    g_Database.SetDefault();
    g_Database.m_CharaEffectCopy.clear();
    g_Database.m_ScrEffectCopy.clear();
    g_CharaEffectParam.clear();
    g_CharaEffectParamRev.clear();
    g_ScrEffectParam.clear();
    g_ScrEffectParamRev.clear();
  }
  EffectTables(const EffectTables&) = delete;
  EffectTables& operator=(const EffectTables&) = delete;

 private:
  template <class Row>
  static void Set(Row& row, const ROW& r) {
    row.m_nKind = r.kind;
    std::fill(row.m_nParam, row.m_nParam + 5, 0);
    std::copy(r.params.begin(), r.params.end(), row.m_nParam);
  }
};

}  // namespace effecttest
