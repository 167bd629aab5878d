// One sub-step of every plain character in the character list, in the play step's
// order: the block characters that fly first, then the others, each riding its
// carrier, moving against the blocks and then against the block characters; a
// character that a block kills or that is squeezed between two sides is erased.
#pragma once
#include <iterator>
#include <vector>

#include "stage/scenarios/fresh_stage.h"
#include "stage/solid/solid_charas.h"
#include "stage/stage_support.h"
#include "stage/solid/solid_list.h"

namespace scenariotest {

// A stage whose characters live in the character list alone, so that erasing one
// frees it; those left are freed at the end.
class ScenarioWorld {
 public:
  explicit ScenarioWorld(const stagetest::StageSpec& spec = {20, 12}) : world(spec) {}
  ~ScenarioWorld() {
    for (cCharaBase* c : g_Charas) c->UnlinkRefs();
    for (cCharaBase* c : g_Charas) delete c;
    g_Charas.clear();
    solid::NoteCharasCleared();
  }
  ScenarioWorld(const ScenarioWorld&) = delete;
  ScenarioWorld& operator=(const ScenarioWorld&) = delete;

  // A character with its box's top-left corner at (x, y); a solid one is a block
  // character, a flying one glides.
  stagetest::PlainChara& Add(double x, double y, int w, int h, bool solid = false, bool flying = false) {
    stagetest::CharaSpec spec;
    spec.width = w;
    spec.height = h;
    spec.moveType = flying ? MOVETYPE_FLY_HIT : MOVETYPE_WALK;
    auto* c = new stagetest::PlainChara(spec, ++keys);
    c->m_Data.m_cBlockChara = solid ? 1 : 0;
    c->m_bFlying = flying ? 1 : 0;
    c->m_bActive = 1;
    c->Place(x, y);
    c->SavePos();
    g_Charas.push_back(c);
    return *c;
  }

  FreshPlayStage fresh;  // made before the world, which fills it in
  stagetest::StageWorld world;
  int keys = 0;
};

inline bool MovesFirst(const cCharaBase& c) { return c.m_Data.m_cBlockChara != 0 && c.m_bFlying; }

// The keys of the characters erased.
inline std::vector<int> StepCharas(cModeStage& m) {
  std::vector<int> erased;
  for (cCharaBase* c : g_Charas) c->SavePos();
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = g_Charas.begin(); it != g_Charas.end();) {
      auto& c = static_cast<stagetest::PlainChara&>(**it);
      const bool first = MovesFirst(c);
      if (first != (pass == 0)) {
        ++it;
        continue;
      }
      if (c.m_bOnChara) m.RideCarrier(c);
      bool dead = c.SubStep(m) == 2;
      if (!first) {
        if (m.HitSolidCharas(c) == 2) dead = true;
        m.HitBlocksXBoth(c);
        m.HitBlocksYBoth(c);
        if ((c.m_Contact[CONTACT_LEFT] && c.m_Contact[CONTACT_RIGHT]) ||
            (c.m_Contact[CONTACT_TOP] && c.m_Contact[CONTACT_BOTTOM]))
          dead = true;
      }
      if (dead) {
        erased.push_back(c.m_nKey);
        it = m.EraseChara(it);
      } else {
        ++it;
      }
    }
  }
  return erased;
}

}  // namespace scenariotest
