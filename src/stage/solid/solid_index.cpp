#include "stage/solid/solid_index.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "stage/chara/chara_base.h"
#include "stage/solid/solid_charas.h"

namespace solid {
namespace {

struct cEntry {
  int nSlot;
  uint32_t nStamp;  // the slot's stamp when filed; an older one is a place left
};

// The characters of a cell filed with one box: a pile of characters on one place costs
// a query beside it one overlap test.
struct cGroup {
  cDRect box;
  std::vector<cEntry> members;
};
using cGroups = std::vector<cGroup>;

struct cSlot {
  cCharaBase* pChara = nullptr;  // null: free
  uint64_t nRank = 0;
  uint32_t nStamp = 0;
  uint32_t nMark = 0;  // the last query that took it
  uint32_t nFiled = 0;  // entries filed for its box
  bool bDirty = false;
  cDRect box;  // the box it is filed by
};

// Cells run over +-2^30; a box beyond them is kept in the oversize list.
constexpr double kMaxCoord = 6.0e10;

struct cCellSpan {
  int64_t x0, y0, x1, y1;
  // The cells of a box, corners taken in either order; false when it is not finite
  // or lies beyond the cells.
  bool Of(const cDRect& b) {
    const double lo[2] = {std::min(b.left, b.right), std::min(b.top, b.bottom)};
    const double hi[2] = {std::max(b.left, b.right), std::max(b.top, b.bottom)};
    for (int i = 0; i < 2; ++i)
      if (!(lo[i] >= -kMaxCoord && hi[i] <= kMaxCoord)) return false;  // NaN too
    x0 = static_cast<int64_t>(std::floor(lo[0] / kIndexCell));
    y0 = static_cast<int64_t>(std::floor(lo[1] / kIndexCell));
    x1 = static_cast<int64_t>(std::floor(hi[0] / kIndexCell));
    y1 = static_cast<int64_t>(std::floor(hi[1] / kIndexCell));
    return true;
  }
  int64_t Count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

bool TakesPart(const cCharaBase& c) { return c.m_bActive && !c.m_bRemoved; }

uint64_t CellKey(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

struct cIndex {
  std::vector<cSlot> slots;
  std::vector<int> free;
  std::vector<int> dirty;
  // The slots of each key (a key may come twice).
  std::unordered_map<int, std::vector<int>> byKey;
  std::unordered_map<uint64_t, cGroups> cells;
  cGroups oversize;
  size_t nLive = 0;
  size_t nEntries = 0;  // filed entries, places left included (not counting groups)
  size_t nLiveEntries = 0;  // the entries of the characters' boxes as filed
  size_t nGroups = 0;  // groups filed, empty ones included
  uint32_t nQuery = 0;
  bool bFiled = false;  // the cells are kept (enough characters were asked about)
};
cIndex g_Index;
size_t g_nIndexFrom = kIndexFrom;

bool SameBox(const cDRect& a, const cDRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Puts e into the group of groups with box (the latest ones are looked at first).
void Put(cGroups& groups, const cDRect& box, const cEntry& e) {
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    if (SameBox(g->box, box)) {
      g->members.push_back(e);
      return;
    }
  }
  groups.push_back(cGroup{box, {e}});
  ++g_Index.nGroups;
}

// Files slot n by its character's box (its old entries, if any, are places left).
void File(int n) {
  cSlot& s = g_Index.slots[n];
  s.bDirty = false;
  s.box = BoxOf(*s.pChara);
  g_Index.nLiveEntries -= s.nFiled;
  const cEntry e{n, s.nStamp};
  cCellSpan span;
  if (!span.Of(s.box) || span.Count() > kMaxCellsFiled) {
    Put(g_Index.oversize, s.box, e);
    s.nFiled = 1;
  } else {
    for (int64_t y = span.y0; y <= span.y1; ++y)
      for (int64_t x = span.x0; x <= span.x1; ++x) Put(g_Index.cells[CellKey(x, y)], s.box, e);
    s.nFiled = static_cast<uint32_t>(span.Count());
  }
  g_Index.nEntries += s.nFiled;
  g_Index.nLiveEntries += s.nFiled;
}

void UnfileAll() {
  g_Index.cells.clear();
  g_Index.oversize.clear();
  g_Index.dirty.clear();
  g_Index.nEntries = g_Index.nLiveEntries = g_Index.nGroups = 0;
  for (cSlot& s : g_Index.slots) {
    s.bDirty = false;
    s.nFiled = 0;
  }
  g_Index.bFiled = false;
}

void FileAll() {
  UnfileAll();
  g_Index.bFiled = true;
  for (size_t n = 0; n < g_Index.slots.size(); ++n)
    if (g_Index.slots[n].pChara && TakesPart(*g_Index.slots[n].pChara)) File(static_cast<int>(n));
}

// Drops slot n's entries (they become places left).
void Unfile(cSlot& s) {
  ++s.nStamp;
  g_Index.nLiveEntries -= s.nFiled;
  s.nFiled = 0;
}

// Files again the characters that moved since the last query.
void FileMoved() {
  for (int n : g_Index.dirty) {
    cSlot& s = g_Index.slots[n];
    if (!s.bDirty) continue;
    s.bDirty = false;
    if (!TakesPart(*s.pChara)) {
      if (s.nFiled) Unfile(s);
      continue;
    }
    if (s.nFiled && SameBox(s.box, BoxOf(*s.pChara))) continue;
    ++s.nStamp;
    File(n);
  }
  g_Index.dirty.clear();
  const size_t bound = 2 * g_Index.nLiveEntries + 1024;
  if (g_Index.nEntries > bound || g_Index.nGroups > bound) FileAll();
}

// Takes the live members of the groups whose boxes overlap box, not taken yet by this
// query, into out, and drops the places left among those it looks at (and the groups
// left empty).
void Take(const cDRect& box, cGroups& groups, std::vector<int>& out) {
  size_t keptGroups = 0;
  for (cGroup& g : groups) {
    if (box.IsOverlap(g.box)) {
      size_t kept = 0;
      for (const cEntry& e : g.members) {
        cSlot& s = g_Index.slots[e.nSlot];
        if (s.nStamp != e.nStamp) continue;
        g.members[kept++] = e;
        if (s.nMark == g_Index.nQuery) continue;
        s.nMark = g_Index.nQuery;
        out.push_back(e.nSlot);
      }
      g_Index.nEntries -= g.members.size() - kept;
      g.members.resize(kept);
      if (kept == 0) continue;
    }
    if (&groups[keptGroups] != &g) groups[keptGroups] = std::move(g);
    ++keptGroups;
  }
  g_Index.nGroups -= groups.size() - keptGroups;
  groups.resize(keptGroups);
}

void NextQuery() {
  if (++g_Index.nQuery != 0) return;
  for (cSlot& s : g_Index.slots) s.nMark = 0;
  g_Index.nQuery = 1;
}

}  // namespace

void NoteChanged(const cStageObj& obj) {
  // Only block characters are indexed.
  const int n = static_cast<const cCharaBase&>(obj).m_SolidSlot.nSlot;
  if (!g_Index.bFiled || n < 0 || static_cast<size_t>(n) >= g_Index.slots.size()) return;
  cSlot& s = g_Index.slots[n];
  if (s.pChara != &obj || s.bDirty) return;
  s.bDirty = true;
  g_Index.dirty.push_back(n);
}

namespace index {

void Add(cCharaBase& c, uint64_t rank) {
  int n;
  if (!g_Index.free.empty()) {
    n = g_Index.free.back();
    g_Index.free.pop_back();
  } else {
    n = static_cast<int>(g_Index.slots.size());
    g_Index.slots.emplace_back();
  }
  cSlot& s = g_Index.slots[n];
  s.pChara = &c;
  s.nRank = rank;
  s.bDirty = false;
  s.nFiled = 0;
  ++s.nStamp;
  c.m_SolidSlot.nSlot = n;
  c.m_SolidSlot.nRank = rank;
  c.m_SolidMark.bIndexed = 1;
  g_Index.byKey[c.m_nKey].push_back(n);
  ++g_Index.nLive;
  if (g_Index.bFiled && TakesPart(c)) File(n);
}

void Remove(cCharaBase& c) {
  const int n = c.m_SolidSlot.nSlot;
  if (n < 0 || static_cast<size_t>(n) >= g_Index.slots.size() || g_Index.slots[n].pChara != &c) return;
  cSlot& s = g_Index.slots[n];
  s.pChara = nullptr;
  s.bDirty = false;
  Unfile(s);
  c.m_SolidSlot.nSlot = -1;
  c.m_SolidMark.bIndexed = 0;
  auto keyed = g_Index.byKey.find(c.m_nKey);
  if (keyed != g_Index.byKey.end()) {
    std::erase(keyed->second, n);
    if (keyed->second.empty()) g_Index.byKey.erase(keyed);
  }
  g_Index.free.push_back(n);
  --g_Index.nLive;
  if (g_Index.bFiled && g_Index.nLive < g_nIndexFrom / 2) UnfileAll();
}

void Clear() {
  // The characters may be gone: their slot numbers are left, and no longer match.
  g_Index.slots.clear();
  g_Index.free.clear();
  g_Index.byKey.clear();
  g_Index.nLive = 0;
  UnfileAll();
}

size_t Size() { return g_Index.nLive; }

void SetIndexFrom(size_t count) {
  g_nIndexFrom = count;
  if (g_Index.nLive < count / 2) UnfileAll();
}

cCharaBase* FirstWithKey(int key) {
  auto keyed = g_Index.byKey.find(key);
  if (keyed == g_Index.byKey.end()) return nullptr;
  const cSlot* first = nullptr;
  for (int n : keyed->second)
    if (!first || g_Index.slots[n].nRank < first->nRank) first = &g_Index.slots[n];
  return first ? first->pChara : nullptr;
}

namespace {
// Makes the index ready for a query of box over span; false: the list is walked.
bool Ready(const cDRect& box, cCellSpan& span) {
  if (g_Index.nLive < g_nIndexFrom) return false;
  if (!span.Of(box) || span.Count() > kMaxCellsAsked) return false;
  if (!g_Index.bFiled) {
    FileAll();
  } else {
    FileMoved();
  }
  return true;
}
}  // namespace

bool Near(const cDRect& box, std::vector<cCharaBase*>& out) {
  out.clear();
  cCellSpan span;
  if (!Ready(box, span)) return false;
  NextQuery();
  static std::vector<int> taken;
  taken.clear();
  for (int64_t y = span.y0; y <= span.y1; ++y)
    for (int64_t x = span.x0; x <= span.x1; ++x) {
      auto at = g_Index.cells.find(CellKey(x, y));
      if (at == g_Index.cells.end()) continue;
      Take(box, at->second, taken);
      if (at->second.empty()) g_Index.cells.erase(at);
    }
  Take(box, g_Index.oversize, taken);
  // Most of the list on the box: the walk costs less than the sort.
  if (taken.size() > g_Index.nLive / 2) return false;
  static std::vector<std::pair<uint64_t, cCharaBase*>> ranked;
  ranked.clear();
  for (int n : taken) ranked.emplace_back(g_Index.slots[n].nRank, g_Index.slots[n].pChara);
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& r : ranked) out.push_back(r.second);
  return true;
}

bool AnyOn(const cDRect& box, bool (*test)(void*, cCharaBase&), void* context, bool& bFound) {
  bFound = false;
  cCellSpan span;
  if (!Ready(box, span)) return false;
  // The places left among the members looked at are dropped, as Take drops them: a
  // pile that moves on leaves them beside the box asked about.
  auto any = [&](cGroups& groups) {
    for (cGroup& g : groups) {
      if (!box.IsOverlap(g.box)) continue;
      std::vector<cEntry>& m = g.members;
      size_t kept = 0;
      for (size_t i = 0; i < m.size(); ++i) {
        const cEntry e = m[i];
        const cSlot& s = g_Index.slots[e.nSlot];
        if (s.nStamp != e.nStamp) continue;
        m[kept++] = e;
        if (test(context, *s.pChara)) {
          const size_t dropped = i + 1 - kept;
          std::move(m.begin() + static_cast<std::ptrdiff_t>(i + 1), m.end(),
                    m.begin() + static_cast<std::ptrdiff_t>(kept));
          m.resize(m.size() - dropped);
          g_Index.nEntries -= dropped;
          return true;
        }
      }
      g_Index.nEntries -= m.size() - kept;
      m.resize(kept);
    }
    return false;
  };
  for (int64_t y = span.y0; y <= span.y1 && !bFound; ++y)
    for (int64_t x = span.x0; x <= span.x1 && !bFound; ++x) {
      auto at = g_Index.cells.find(CellKey(x, y));
      if (at != g_Index.cells.end()) bFound = any(at->second);
    }
  if (!bFound) bFound = any(g_Index.oversize);
  return true;
}

}  // namespace index
}  // namespace solid
