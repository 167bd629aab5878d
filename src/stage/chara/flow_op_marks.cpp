/*
 * Keeps, for each flow operation, a bit set of the flows it would leave unchanged, so that a bulk
 * operation can jump from one flow it would change to the next. Sync has to return true before
 * marks are made or searched; it drops the old ones when the flow array, its layout count or the
 * run under way differs. Mark and Unmark keep the sets over all flows, the per-flow byte and the
 * per-letter sets in agreement. A letter's sets are built at its first search.
 */
#include "stage/chara/flow_op_marks.h"

#include <algorithm>

#include "data/flow/flow.h"
#include "flow/run/flow_run.h"

namespace {
bool g_bInUse = true;

constexpr uint64_t kAllBits = ~0ull;

// w must not be 0, for which the builtin's result is undefined; callers test for an open bit
// first.
size_t LowestBit(uint64_t w) { return static_cast<size_t>(__builtin_ctzll(w)); }
}  // namespace

void cMarkSet::Reset(size_t n) {
  m_nSize = n;
  const size_t words = (n + 63) / 64;
  // With n = 70 there are two words, and the second starts with bits 6 to 63 set, leaving six open
  // for indices 64 to 69.
  m_Words.assign(words, 0);
  m_Full.assign((words + 63) / 64, 0);
  // The bits past the end count as set, so that a last word with all of its indices
  // in the set is full.
  if (n % 64 != 0) m_Words.back() = kAllBits << (n % 64);
}

void cMarkSet::Set(size_t i) {
  if (i >= m_nSize) return;
  uint64_t& w = m_Words[i >> 6];
  w |= 1ull << (i & 63);
  // One word of m_Full covers 64 words of 64 bits, which is 4096 indices, hence the shift by 12.
  if (w == kAllBits) m_Full[i >> 12] |= 1ull << ((i >> 6) & 63);
}

void cMarkSet::Unset(size_t i) {
  if (i >= m_nSize) return;
  m_Words[i >> 6] &= ~(1ull << (i & 63));
  m_Full[i >> 12] &= ~(1ull << ((i >> 6) & 63));
}

size_t cMarkSet::NextUnset(size_t i) const {
  if (i >= m_nSize) return m_nSize;
  const size_t word = i >> 6;
  const uint64_t here = ~m_Words[word] & (kAllBits << (i & 63));
  if (here) return (word << 6) + LowestBit(here);
  // The next word that is not full.
  const size_t next = word + 1;
  for (size_t f = next >> 6; f < m_Full.size(); ++f) {
    uint64_t open = ~m_Full[f];
    if (f == next >> 6) open &= kAllBits << (next & 63);
    if (!open) continue;
    const size_t w = (f << 6) + LowestBit(open);
    // Summary bits past the last word are 0 and look open: with two full words the lowest open bit
    // is 2, which means nothing is left.
    if (w >= m_Words.size()) return m_nSize;
    return (w << 6) + LowestBit(~m_Words[w]);
  }
  return m_nSize;
}

void cFlowOpMarks::SetInUse(bool bInUse) { g_bInUse = bInUse; }

bool cFlowOpMarks::Current(const std::vector<cFlowRun>& runs, unsigned layout) const {
  return m_pRuns == runs.data() && m_nRuns == runs.size() && m_nLayout == layout && m_nRun == CurrentBeforeStageRun();
}

bool cFlowOpMarks::Sync(const std::vector<cFlowRun>& runs, unsigned layout) {
  const unsigned run = CurrentBeforeStageRun();
  if (!g_bInUse || run == 0) {
    Clear();
    return false;
  }
  if (Current(runs, layout)) return true;
  m_pRuns = runs.data();
  m_nRuns = runs.size();
  m_nLayout = layout;
  m_nRun = run;
  for (cMarkSet& m : m_All) m.Reset(runs.size());
  m_Any.assign(runs.size(), 0);
  m_GroupOf.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) m_GroupOf[i] = runs[i].m_pFlow ? runs[i].m_pFlow->m_cGroup : 0;
  m_RankOf.assign(runs.size(), 0);
  // Letters are listed again on demand, since ranks and members from the old flows no longer
  // apply.
  m_GroupSlot.assign(256, -1);
  m_Groups.clear();
  return true;
}

void cFlowOpMarks::Clear() {
  if (m_nRuns == 0 && !m_pRuns) return;
  m_pRuns = nullptr;
  m_nRuns = 0;
  for (cMarkSet& m : m_All) m.Reset(0);
  m_Any.clear();
  m_GroupOf.clear();
  m_RankOf.clear();
  m_GroupSlot.clear();
  m_Groups.clear();
}

cFlowOpMarks::GROUPMARKS& cFlowOpMarks::Group(int group) {
  int& slot = m_GroupSlot[static_cast<size_t>(group)];
  if (slot >= 0) return m_Groups[static_cast<size_t>(slot)];
  slot = static_cast<int>(m_Groups.size());
  m_Groups.emplace_back();
  GROUPMARKS& g = m_Groups.back();
  // Walking the flows in index order leaves members sorted, which the binary search in
  // NextUnmarkedOfGroup relies on.
  for (size_t i = 0; i < m_GroupOf.size(); ++i) {
    if (m_GroupOf[i] != group) continue;
    m_RankOf[i] = static_cast<uint32_t>(g.members.size());
    g.members.push_back(static_cast<uint32_t>(i));
  }
  // Marks made before the letter was listed are carried over here; later ones arrive through Mark.
  for (int op = 0; op < kMarkedFlowOps; ++op) {
    g.marks[op].Reset(g.members.size());
    for (size_t r = 0; r < g.members.size(); ++r)
      if (m_All[op].Test(g.members[r])) g.marks[op].Set(r);
  }
  return g;
}

cFlowOpMarks::GROUPMARKS* cFlowOpMarks::GroupOf(size_t i) {
  const int slot = m_GroupSlot.empty() ? -1 : m_GroupSlot[m_GroupOf[i]];
  return slot < 0 ? nullptr : &m_Groups[static_cast<size_t>(slot)];
}

void cFlowOpMarks::Mark(int op, size_t i) {
  if (op < 0 || op >= kMarkedFlowOps || i >= m_Any.size()) return;
  if (m_All[op].Test(i)) return;
  m_All[op].Set(i);
  m_Any[i] = static_cast<uint8_t>(m_Any[i] | 1u << op);
  if (GROUPMARKS* g = GroupOf(i)) g->marks[op].Set(m_RankOf[i]);
}

void cFlowOpMarks::UnmarkSlow(size_t i) {
  GROUPMARKS* g = GroupOf(i);
  for (int op = 0; op < kMarkedFlowOps; ++op) {
    if (!(m_Any[i] >> op & 1)) continue;
    m_All[op].Unset(i);
    if (g) g->marks[op].Unset(m_RankOf[i]);
  }
  m_Any[i] = 0;
}

size_t cFlowOpMarks::NextUnmarkedOfGroup(int op, int group, size_t i) {
  if (group < 0 || group > 255) return m_nRuns;
  GROUPMARKS& g = Group(group);
  // With members 2, 5 and 9 and i = 4 the search starts at rank 1; if flow 5 is marked, rank 2
  // gives flow 9.
  const size_t from = static_cast<size_t>(std::lower_bound(g.members.begin(), g.members.end(), i) - g.members.begin());
  const size_t r = g.marks[op].NextUnset(from);
  return r < g.members.size() ? g.members[r] : m_nRuns;
}
