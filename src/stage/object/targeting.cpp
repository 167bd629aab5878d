/*
 * Searches character lists through one shared filter. The searches pack their flat arguments into
 * a CHARAFILTER, and PassesFilter judges each candidate; they differ in the order of the walk and
 * in how the winner is picked. FindNearestChara turns its range into a test of the activity and
 * screen flags and leaves the distance comparison to NearestPass. A null result means that nobody
 * passed.
 */
#include "stage/object/targeting.h"

#include <climits>
#include <cstdlib>

#include "data/project/stage_data.h"
#include "flow/dispatch/calc_op.h"
#include "stage/chara/chara_base.h"
#include "stage/object/motion.h"

bool PassesFilter(const cCharaBase& c, const CHARAFILTER& f) {
  if (c.m_bRemoved) return false;
  if (f.bId && static_cast<int8_t>(c.m_Data.m_cId) != f.cId) return false;
  // The variable is read only with its switch on, so sVar needs to be a valid index only then.
  if (f.bVar && !CompareByOp(c.m_Vars.At(f.sVar), f.nValue, f.nOp)) return false;
  if (f.bKey && c.m_nKey == f.nKey) return false;
  if (f.bInvincible1 && c.m_Data.m_cInvincible == 1) return false;
  if (f.bInvincible2 && c.m_Data.m_cInvincible == 2) return false;
  if (f.bBlock && c.m_Data.m_cBlockChara) return false;
  return true;
}

namespace {
CHARAFILTER MakeFilter(int idSw, int8_t id, int varSw, int16_t var, int value, int op, int keySw, int inv1Sw,
                       int inv2Sw, int blockSw, int key) {
  // Filled by position: the order must follow the fields of CHARAFILTER, where the key comes last,
  // apart from its switch.
  return CHARAFILTER{idSw, id, varSw, var, value, op, keySw, inv1Sw, inv2Sw, blockSw, key};
}

// The nearest passing character among those that `take` admits; ties keep the first.
template <class Take>
cCharaBase* NearestPass(int x, int y, std::list<cCharaBase*>& list, const CHARAFILTER& f, Take take) {
  cCharaBase* best = nullptr;
  long long bestDist = INT_MAX;
  for (cCharaBase* c : list) {
    if (!c || !take(*c) || !PassesFilter(*c, f)) continue;
    // Widened before subtracting, as the difference of two ints can overflow. Centres (100, 50)
    // and (130, 90) give 30 + 40 = 70.
    const long long d = std::llabs(static_cast<long long>(PicCentreX(*c)) - x) +
                        std::llabs(static_cast<long long>(PicCentreY(*c)) - y);
    if (d < bestDist) {
      best = c;
      bestDist = d;
    }
  }
  return best;
}
}  // namespace

cCharaBase* FindChara(std::list<cCharaBase*>& list, int idSw, int8_t id, int varSw, int16_t var, int value, int op,
                      int keySw, int inv1Sw, int inv2Sw, int blockSw, int key) {
  const CHARAFILTER f = MakeFilter(idSw, id, varSw, var, value, op, keySw, inv1Sw, inv2Sw, blockSw, key);
  for (cCharaBase* c : list)
    if (c && PassesFilter(*c, f)) return c;
  return nullptr;
}

cCharaBase* FindChild(cSafeVector<CHARALINK>& links, int slot, int idSw, int8_t id, int varSw, int16_t var, int value,
                      int op, int keySw, int inv1Sw, int inv2Sw, int blockSw, int key) {
  const CHARAFILTER f = MakeFilter(idSw, id, varSw, var, value, op, keySw, inv1Sw, inv2Sw, blockSw, key);
  // Walks from the back, so among passing links of the same slot the one closest to the end wins.
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if (it->nSlot == slot && it->pHolder && PassesFilter(*it->pHolder, f)) return it->pHolder;
  return nullptr;
}

cCharaBase* FindNearestChara(int x, int y, std::list<cCharaBase*>& list, int range, int idSw, int8_t id, int varSw,
                             int16_t var, int value, int op, int keySw, int inv1Sw, int inv2Sw, int blockSw, int key) {
  const CHARAFILTER f = MakeFilter(idSw, id, varSw, var, value, op, keySw, inv1Sw, inv2Sw, blockSw, key);
  auto onScreen = [](const cCharaBase& c) { return c.m_bOnScreen && c.m_bActive; };
  switch (range) {
    case SEARCH_SCREEN_FIRST:
      // The second pass runs only if this one finds nobody: an on-screen character 500 dots away
      // beats an off-screen one at 40.
      if (cCharaBase* c = NearestPass(x, y, list, f, onScreen)) return c;
      return NearestPass(x, y, list, f, [](const cCharaBase& c) { return c.m_bActive && !c.m_bOnScreen; });
    case SEARCH_ACTIVE:
      return NearestPass(x, y, list, f, [](const cCharaBase& c) { return c.m_bActive != 0; });
    case SEARCH_SCREEN:
      return NearestPass(x, y, list, f, onScreen);
    default:
      return nullptr;
  }
}

cCharaBase* FindNearestAt(int x, int y, std::list<cCharaBase*>& list) {
  const int range = g_PlayStage.m_bOnScreenHits ? SEARCH_SCREEN : SEARCH_SCREEN_FIRST;
  // The single 1 is inv2Sw; block characters and invincible kind 1 stay eligible.
  return FindNearestChara(x, y, list, range, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0);
}

cCharaBase* cStageObj::FindNearestToCentre(std::list<cCharaBase*>& list) const {
  // No key is left out, so a character that is in the list itself can be its own result at
  // distance 0.
  return FindNearestAt(PicCentreX(*this), PicCentreY(*this), list);
}
