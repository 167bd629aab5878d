#include "stage/solid/solid_list.h"

#include <algorithm>
#include <cstddef>

#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"

namespace solid {
namespace {
std::vector<cCharaBase*> g_BlockCharas;
// The size of the character list that g_BlockCharas describes.
size_t g_nSeen = 0;
constexpr size_t kUnseen = static_cast<size_t>(-1);

bool IsBlockChara(const cCharaBase& c) { return c.m_Data.m_cBlockChara != 0; }
}  // namespace

const std::vector<cCharaBase*>& BlockCharas() {
  if (g_nSeen != g_Charas.size()) {
    g_BlockCharas.clear();
    for (cCharaBase* c : g_Charas)
      if (IsBlockChara(*c)) g_BlockCharas.push_back(c);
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
  if (IsBlockChara(*c)) g_BlockCharas.push_back(c);
}

void NoteCharaLeaving(const cCharaBase* c) {
  if (g_nSeen != g_Charas.size()) {
    g_nSeen = kUnseen;
    return;
  }
  g_nSeen = g_Charas.size() - 1;
  if (!IsBlockChara(*c)) return;
  auto at = std::find(g_BlockCharas.begin(), g_BlockCharas.end(), c);
  if (at != g_BlockCharas.end()) {
    g_BlockCharas.erase(at);
  } else {
    g_nSeen = kUnseen;
  }
}

void NoteCharasCleared() {
  g_BlockCharas.clear();
  g_nSeen = g_Charas.size();
}

}  // namespace solid
