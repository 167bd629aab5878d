// The group hits through the grids of their lists beside the walk of whole lists: the
// grid finds every box that overlaps a query (boxes turned inside out, far off, not
// finite, wide), and crowds of characters and shots of three groups, moved between
// passes, take the same hits in the same order either way, also when a death moves
// boxes and adds characters in the middle of a pass.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../shot/shot_support.h"
#include "stage/chara/chara.h"
#include "stage/hits/contact_walk.h"

namespace shottest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ContactGrid, FindsEveryOverlappingBoxInListOrder) {
  std::mt19937 rng(7);
  auto coord = [&](int range) { return static_cast<double>(static_cast<int>(rng() % (2 * range)) - range); };
  std::vector<cDRect> boxes;
  for (int i = 0; i < 3000; ++i) {
    const double x = coord(2000), y = coord(1000);
    switch (i % 10) {
      case 0: boxes.emplace_back(x, y, x - 1, y + 31); break;             // no width: right left of left
      case 1: boxes.emplace_back(x, y, x + 600, y + 400); break;          // wide
      case 2: boxes.emplace_back(x * 1e7, y, x * 1e7 + 31, y + 31); break;  // far off
      case 3: boxes.emplace_back(kNaN, y, x, y + 31); break;
      case 4: boxes.emplace_back(-kInf, y, kInf, y + 1); break;
      default: boxes.emplace_back(x, y, x + 31, y + 31); break;
    }
  }
  hits::cContactGrid grid;
  grid.Build(boxes);
  std::vector<uint32_t> found;
  int asked = 0;
  for (int q = 0; q < 400; ++q) {
    const double x = coord(2200), y = coord(1100);
    const cDRect r = q % 7 == 0 ? cDRect(x + 40, y + 40, x, y) : cDRect(x, y, x + static_cast<double>(rng() % 80), y + 20);
    if (!grid.Query(r, found)) continue;
    ++asked;
    for (size_t k = 1; k < found.size(); ++k) ASSERT_LT(found[k - 1], found[k]) << "ascending, each once";
    size_t at = 0;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
      if (!boxes[i].IsOverlap(r)) continue;
      while (at < found.size() && found[at] < i) ++at;
      ASSERT_TRUE(at < found.size() && found[at] == i) << "query " << q << " misses box " << i;
    }
  }
  EXPECT_GT(asked, 300) << "narrow queries are answered";
  EXPECT_FALSE(grid.Query({0, 0, 1e9, 1e9}, found)) << "a query over the whole stage walks the list";
}

// A character whose death moves another onto its place and puts a new character
// there into a group list, as a death's flows can.
class Mover : public PlainChara {
 public:
  using PlainChara::PlainChara;
  int Update(int dying) override {
    if (!dying) return 0;
    for (cCharaBase* c : {pushed, joiner}) {
      if (!c) continue;
      for (HITBOX* b : {&c->m_BodyBox, &c->m_ShotBox}) {
        charapass::PlaceBoxX(*b, m_BodyBox.dLeft + 4);
        charapass::PlaceBoxY(*b, m_BodyBox.dTop + 4);
      }
    }
    if (joiner) {
      g_pModeStage->m_CharaGroups.At(joiner->m_nBlockKind).push_back(joiner);
      NoteHitShapeChange();
      joiner = nullptr;
    }
    return 0;
  }
  cCharaBase* pushed = nullptr;
  cCharaBase* joiner = nullptr;
};

class GridHits : public ShotWorld {
 protected:
  GridHits() {
    m().m_nSubStep = 1;
    m().m_GroupHitSteps.assign(1, 1);
    g_PlayStage.m_nHitChecks = 0;
    g_PlayStage.m_bOnScreenHits = 0;
    g_PlayStage.m_nOtherNoDamage = 1;
    g_PlayStage.m_nOtherImmunity = 2;
    g_SystemData.m_bKillRule = 0;
    m().m_CharaGroups.At(0).clear();  // the owner takes no part
  }
  ~GridHits() override { hits::SetIndexFrom(hits::kIndexFrom); }

  void SetBoxes(cCharaBase& c, double x, double y) {
    for (HITBOX* b : {&c.m_BodyBox, &c.m_ShotBox}) {
      b->nX = b->nY = 0;
      b->nW = b->nH = 32;
    }
    for (HITBOX* b : {&c.m_BodyBox, &c.m_ShotBox}) {
      charapass::PlaceBoxX(*b, x);
      charapass::PlaceBoxY(*b, y);
    }
  }
  // Three groups of characters and shots crowded on a field, each pass moving them a
  // little; what every pass left, as lines of text.
  std::vector<std::string> Play(size_t indexFrom) {
    hits::SetIndexFrom(indexFrom);
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<cCharaBase*> made;
    std::vector<Mover*> movers;
    for (int i = 0; i < 240; ++i) {
      CharaSpec spec;
      spec.group = 1 + i % 3;
      spec.moveType = MOVETYPE_FLY_THROUGH;
      charas.push_back(std::make_unique<Mover>(spec, 1000 + i));
      auto* c = static_cast<Mover*>(charas.back().get());
      c->m_Targets.assign(4, nullptr);
      c->m_bActive = c->m_bOnScreen = 1;
      c->m_Data.m_nMaxHP = c->m_nHP = 1 + pick(6);
      c->m_Data.m_nPower = pick(3);
      if (i % 23 == 0) c->m_Data.m_cBlockChara = 1;
      if (i % 19 == 0) c->m_Data.m_cInvincible = INVINCIBLE_SHOT_PASSES;
      SetBoxes(*c, pick(900), pick(500));
      if (i % 40 == 39) {
        c->joiner = nullptr;  // joins the list later, from a death
        movers.back()->joiner = c;
      } else {
        m().m_CharaGroups.At(spec.group).push_back(c);
      }
      g_Charas.push_back(c);
      made.push_back(c);
      movers.push_back(c);
      if (i > 0 && i % 7 == 0) c->pushed = made[static_cast<size_t>(pick(i))];
    }
    std::vector<std::string> lines;
    for (int pass = 0; pass < 8; ++pass) {
      std::string out;
      for (int s = 0; s < 90; ++s) {
        cEdShot def = Def();
        def.m_cSide = static_cast<uint8_t>(1 + pick(3));
        def.m_nPower = pick(4);
        def.m_cThroughChara = static_cast<uint8_t>(pick(2));
        def.m_cShotHit = static_cast<uint8_t>(pick(2));
        def.m_cClash = static_cast<uint8_t>(pick(3));
        SHOTPLACE p;
        p.nX = pick(900);
        p.nY = pick(500);
        cShot shot;
        shot.Init(m().m_nShotSerial++, nullptr, kShotCmdKind, def, p);
        AddShot(m().m_Shots, shot);
      }
      out += "pass " + std::to_string(pass) + " result " + std::to_string(m().HitGroups()) + "\n";
      for (const cCharaBase* c : made)
        out += std::to_string(c->m_nHP) + (c->m_bRemoved ? "x " : " ") + std::to_string(c->m_Immune.size()) + " ";
      out += "\nshots";
      for (const cShot& s : m().m_Shots) out += " " + std::to_string(s.m_nKey) + ":" + std::to_string(s.m_HitList.size());
      lines.push_back(out);
      for (cCharaBase* c : made) {
        c->StepNoDamage();
        SetBoxes(*c, c->m_BodyBox.dLeft + pick(21) - 10, c->m_BodyBox.dTop + pick(21) - 10);
      }
    }
    return lines;
  }
};

TEST_F(GridHits, CrowdsTakeTheSameHitsInTheSameOrderThroughTheGrid) {
  const std::vector<std::string> walked = Play(SIZE_MAX);
  for (auto& g : m().m_CharaGroups) g.clear();
  for (auto& g : m().m_ShotGroups) g.clear();
  m().m_Shots.clear();
  g_Charas.clear();
  charas.clear();
  m().m_nShotSerial = 0;
  const std::vector<std::string> gridded = Play(0);
  ASSERT_EQ(walked.size(), gridded.size());
  for (size_t i = 0; i < walked.size(); ++i) EXPECT_TRUE(walked[i] == gridded[i]) << "pass " << i << " differs";
  EXPECT_NE(walked[0].find("x "), std::string::npos) << "some die";
}

}  // namespace
}  // namespace shottest
