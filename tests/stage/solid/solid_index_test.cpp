// The walk of the block characters near a box visits, in the list's order, every one
// the walk of the whole list finds overlapping it and taking part in play (active, not
// removed), on random layouts of many sizes (boxes over many cells, edges on cell
// boundaries, empty boxes) while characters move, join, leave, die and come and go
// between the queries; the block character of a key is the list's first with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_index.h"
#include "stage/solid/solid_list.h"
#include "stage/solid/solid_support.h"

namespace {

using solidtest::PlainChara;

std::vector<cCharaBase*> Overlapping(const cDRect& q, bool bNear, bool* pIndexed = nullptr) {
  std::vector<cCharaBase*> v;
  auto keep = [&](cCharaBase* s) {
    if (solid::IsSolidFor(*s, -1) && q.IsOverlap(solid::BoxOf(*s))) v.push_back(s);
  };
  if (bNear) {
    const solid::cBlockCharasNear near(q);
    if (pIndexed) *pIndexed = near.Indexed();
    for (cCharaBase* s : near) keep(s);
  } else {
    for (cCharaBase* s : solid::BlockCharasNow()) keep(s);
  }
  return v;
}

struct Layout {
  explicit Layout(unsigned seed) : rng(seed) {}

  // A coordinate on, beside or between cell boundaries.
  double Coord(int cells) {
    static const double kNudges[] = {0, 0, 0.5, -1, 1, -0.25, 17};
    const double at = solid::kIndexCell * std::uniform_int_distribution<int>(0, cells)(rng);
    return at + kNudges[std::uniform_int_distribution<int>(0, 6)(rng)];
  }
  int Size() {
    static const int kSizes[] = {0, 1, 2, 16, 31, 32, 33, 63, 64, 65, 128, 200, 400, 1100};
    return kSizes[std::uniform_int_distribution<int>(0, 13)(rng)];
  }
  cDRect Box() {
    const double x = Coord(20), y = Coord(16);
    return cDRect(x, y, x + Size() - 1, y + Size() - 1);
  }
  // Some take a key already given (a key may come twice).
  PlainChara& Join(bool bSolid) {
    PlainChara& c = w.Add(Coord(20), Coord(16), Size(), Size(), bSolid);
    if (rng() % 8 == 0) c.m_nKey = 1 + static_cast<int>(rng() % w.keys);
    solid::NoteCharaJoined(&c);
    return c;
  }
  void Leave(size_t at) {
    auto it = std::next(g_Charas.begin(), static_cast<long>(at % g_Charas.size()));
    solid::NoteCharaLeaving(*it);
    g_Charas.erase(it);
  }
  PlainChara& Any() { return *w.charas[std::uniform_int_distribution<size_t>(0, w.charas.size() - 1)(rng)]; }

  solidtest::SolidWorld w;
  std::mt19937 rng;
};

TEST(SolidIndex, NearWalkFindsWhatTheWholeWalkFinds) {
  for (unsigned seed : {1u, 2u}) {
    for (size_t count : {size_t{8}, solid::kIndexFrom, size_t{150}, size_t{600}}) {
      Layout l(seed);
      for (size_t i = 0; i < count; ++i) l.Join(i % 5 != 0);
      int indexed = 0, queries = 0;
      std::vector<cDRect> changed;  // boxes of characters changed, before and after
      for (int round = 0; round < 120; ++round) {
        for (int q = 0; q < 12; ++q) {
          const cDRect box = q < static_cast<int>(changed.size()) ? changed[q] : l.Box();
          bool bIndexed = false;
          const std::vector<cCharaBase*> near = Overlapping(box, true, &bIndexed);
          const std::vector<cCharaBase*> whole = Overlapping(box, false);
          ASSERT_EQ(near, whole) << seed << " " << count << " round " << round << " query " << q;
          // The question of some character on the box, of a third of them.
          const bool bAny = solid::AnyBlockCharaOn(box, [&](cCharaBase& s) {
            return solid::IsSolidFor(s, -1) && box.IsOverlap(solid::BoxOf(s)) && s.m_nKey % 3 == 0;
          });
          ASSERT_EQ(bAny, std::any_of(whole.begin(), whole.end(), [](cCharaBase* s) { return s->m_nKey % 3 == 0; }))
              << seed << " " << count << " round " << round << " query " << q;
          indexed += bIndexed;
          ++queries;
          const int key = 1 + static_cast<int>(l.rng() % l.w.keys);
          cCharaBase* first = nullptr;
          for (cCharaBase* s : solid::BlockCharasNow())
            if (!first && s->m_nKey == key) first = s;
          ASSERT_EQ(solid::FindSolidByKey(key), first) << "key " << key;
        }
        // Between queries: moves (some to the same place), flags, joins and leaves.
        const int op = std::uniform_int_distribution<int>(0, 9)(l.rng);
        changed.clear();
        for (int k = 0; k < 6; ++k) {
          PlainChara& c = l.Any();
          changed.push_back(solid::BoxOf(c));
          if (op == 0) {
            if (k % 2)
              c.m_bRemoved ^= 1;
            else
              c.m_bActive ^= 1;
            solid::NoteChanged(c);
          } else if (k % 3 == 0) {
            c.Place(c.m_dX, c.m_dY);
          } else {
            c.Place(l.Coord(20), l.Coord(16));
          }
          changed.push_back(solid::BoxOf(c));
        }
        if (op == 1 && g_Charas.size() > 1) l.Leave(l.rng());
        if (op == 2) l.Join(true);
        if (op == 3)
          while (g_Charas.size() > count / 3) l.Leave(l.rng());
        if (op == 4)
          while (g_Charas.size() < count) l.Join(true);
      }
      if (count >= 150) {
        EXPECT_GT(indexed, queries / 4) << seed << " " << count;
      }
      if (count < solid::kIndexFrom) {
        EXPECT_EQ(indexed, 0);
      }
    }
  }
}

TEST(SolidIndex, NestedWalksKeepTheirOwnCharacters) {
  Layout l(7);
  for (int i = 0; i < 200; ++i) l.Join(true);
  for (int round = 0; round < 20; ++round) {
    const cDRect outer = l.Box();
    std::vector<cCharaBase*> seen;
    for (cCharaBase* s : solid::BlockCharasNear(outer)) {
      const cDRect inner = l.Box();
      ASSERT_EQ(Overlapping(inner, true), Overlapping(inner, false));
      if (outer.IsOverlap(solid::BoxOf(*s))) seen.push_back(s);
    }
    ASSERT_EQ(seen, Overlapping(outer, false)) << round;
  }
}

}  // namespace
