#include "stage/solid/solid_list.h"

#include <algorithm>
#include <cstddef>
#include <deque>

#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/solid/solid_index.h"

namespace solid {
namespace {
std::vector<cCharaBase*> g_BlockCharas;
// The size of the character list that g_BlockCharas describes.
size_t g_nSeen = 0;
constexpr size_t kUnseen = static_cast<size_t>(-1);
// The rank of the last block character put at the end: ranks grow along the list.
uint64_t g_nRank = 0;

bool IsBlockChara(const cCharaBase& c) { return c.m_Data.m_cBlockChara != 0; }

void Append(cCharaBase* c) {
  g_BlockCharas.push_back(c);
  index::Add(*c, ++g_nRank);
}

// The buffers of the walks near a box, one a walk that is going on (walks nest).
std::deque<std::vector<cCharaBase*>> g_NearBuffers;
size_t g_nNearWalks = 0;
}  // namespace

const std::vector<cCharaBase*>& BlockCharas() {
  if (g_nSeen != g_Charas.size()) {
    g_BlockCharas.clear();
    index::Clear();
    for (cCharaBase* c : g_Charas)
      if (IsBlockChara(*c)) Append(c);
    g_nSeen = g_Charas.size();
  }
  return g_BlockCharas;
}

void NoteCharaJoined(cCharaBase* c) {
  if (g_nSeen + 1 != g_Charas.size()) {
    g_nSeen = kUnseen;
    return;
  }
  g_nSeen = g_Charas.size();
  if (IsBlockChara(*c)) Append(c);
}

void NoteCharaLeaving(const cCharaBase* c) {
  if (g_nSeen != g_Charas.size()) {
    g_nSeen = kUnseen;
    return;
  }
  g_nSeen = g_Charas.size() - 1;
  if (!IsBlockChara(*c)) return;
  // The list is in rank order: c is found by its rank.
  const uint64_t rank = c->m_SolidSlot.nRank;
  auto at = std::lower_bound(g_BlockCharas.begin(), g_BlockCharas.end(), rank,
                             [](const cCharaBase* b, uint64_t r) { return b->m_SolidSlot.nRank < r; });
  if (at != g_BlockCharas.end() && *at == c) {
    g_BlockCharas.erase(at);
    index::Remove(*const_cast<cCharaBase*>(c));
  } else {
    g_nSeen = kUnseen;
  }
}

void NoteCharasCleared() {
  g_BlockCharas.clear();
  index::Clear();
  g_nSeen = g_Charas.size();
}

cBlockCharasNear::cBlockCharasNear(const cDRect& box) {
  BlockCharas();
  if (g_nNearWalks == g_NearBuffers.size()) g_NearBuffers.emplace_back();
  std::vector<cCharaBase*>& buffer = g_NearBuffers[g_nNearWalks++];
  if (index::Near(box, buffer)) m_pNear = &buffer;
}

cBlockCharasNear::~cBlockCharasNear() { --g_nNearWalks; }

bool AnyBlockCharaOn(const cDRect& box, bool (*test)(void*, cCharaBase&), void* context) {
  BlockCharas();
  bool bFound = false;
  if (index::AnyOn(box, test, context, bFound)) return bFound;
  for (cCharaBase* s : BlockCharasNow())
    if (test(context, *s)) return true;
  return false;
}

}  // namespace solid
