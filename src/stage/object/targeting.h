// Searches over character lists: the first character that passes a set of filters,
// the newest linked one, and the nearest one to a point.
//
// The filters, each a switch with its operand (a switch of 0 filters nothing): the
// character id (compared as bytes), a variable compared with a value by a CompareOp,
// a key to leave out, the two invincible kinds, and block characters.  A removed
// character never passes.  Distances are |dx| + |dy| between picture centres on the
// screen, from m_rcScreen as it stands.
#pragma once
#include <cstdint>
#include <list>

#include "foundation/safe_container.h"

class cCharaBase;
struct CHARALINK;

struct CHARAFILTER {
  int bId = 0;
  int8_t cId = 0;
  int bVar = 0;
  int16_t sVar = 0;
  int nValue = 0;
  int nOp = 0;  // CompareOp
  int bKey = 0;
  int bInvincible1 = 0;
  int bInvincible2 = 0;
  int bBlock = 0;
  int nKey = 0;
};

// SearchRange of FindNearestChara.
enum eSearchRange : int {
  SEARCH_SCREEN_FIRST = 0,  // on-screen characters first, then the other active ones
  SEARCH_ACTIVE = 1,        // every active character
  SEARCH_SCREEN = 2         // on-screen characters only
};

bool PassesFilter(const cCharaBase& c, const CHARAFILTER& f);

cCharaBase* FindChara(std::list<cCharaBase*>& list, int idSw, int8_t id, int varSw, int16_t var, int value, int op,
                      int keySw, int inv1Sw, int inv2Sw, int blockSw, int key);
cCharaBase* FindChild(cSafeVector<CHARALINK>& links, int slot, int idSw, int8_t id, int varSw, int16_t var, int value,
                      int op, int keySw, int inv1Sw, int inv2Sw, int blockSw, int key);
cCharaBase* FindNearestChara(int x, int y, std::list<cCharaBase*>& list, int range, int idSw, int8_t id, int varSw,
                             int16_t var, int value, int op, int keySw, int inv1Sw, int inv2Sw, int blockSw, int key);
// Range 2 when the stage searches on-screen objects only, else 0; only the
// invincible-2 filter.
cCharaBase* FindNearestAt(int x, int y, std::list<cCharaBase*>& list);
