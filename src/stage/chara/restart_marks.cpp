/*
 * Finds the next unmarked flow quickly by keeping one bit per flow and, above that, one bit per
 * full 64-bit word, so that long marked stretches are skipped. Sync comes first: it starts with no
 * marks whenever the flows, their layout or the run differ from the last call. A letter's own list
 * is built from the overall marks when first asked for, and from then on marking and unmarking
 * update both.
 */
#include "stage/chara/restart_marks.h"

#include <algorithm>

#include "data/flow/flow.h"
#include "flow/run/flow_run.h"

namespace {
bool g_bInUse = true;

constexpr uint64_t kAllBits = ~0ull;

size_t LowestBit(uint64_t w) { return static_cast<size_t>(__builtin_ctzll(w)); }
}  // namespace

void cMarkSet::Reset(size_t n) {
  m_nSize = n;
  const size_t words = (n + 63) / 64;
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
  // Index 5000 is bit 8 of word 78, and word 78 is bit 14 of m_Full[1]; that bit may be set only
  // once the whole word is.
  if (w == kAllBits) m_Full[i >> 12] |= 1ull << ((i >> 6) & 63);
}

void cMarkSet::Unset(size_t i) {
  if (i >= m_nSize) return;
  m_Words[i >> 6] &= ~(1ull << (i & 63));
  // A word that has just lost a bit cannot be full, so no test is needed.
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
    // Summary bits past the last word stay clear and so look open; landing on one means that no
    // unset index is left.
    if (w >= m_Words.size()) return m_nSize;
    return (w << 6) + LowestBit(~m_Words[w]);
  }
  return m_nSize;
}

void cRestartMarks::SetInUse(bool bInUse) { g_bInUse = bInUse; }

bool cRestartMarks::Current(const std::vector<cFlowRun>& runs, unsigned layout) const {
  return m_pRuns == runs.data() && m_nRuns == runs.size() && m_nLayout == layout && m_nRun == CurrentBeforeStageRun();
}

bool cRestartMarks::Sync(const std::vector<cFlowRun>& runs, unsigned layout) {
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
  m_All.Reset(runs.size());
  m_GroupOf.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) m_GroupOf[i] = runs[i].m_pFlow ? runs[i].m_pFlow->m_cGroup : 0;
  m_RankOf.assign(runs.size(), 0);
  m_Groups.clear();
  return true;
}

void cRestartMarks::Clear() {
  if (m_nRuns == 0 && !m_pRuns) return;
  m_pRuns = nullptr;
  m_nRuns = 0;
  m_All.Reset(0);
  m_GroupOf.clear();
  m_RankOf.clear();
  m_Groups.clear();
}

cRestartMarks::GROUPMARKS& cRestartMarks::Group(int group) {
  auto found = m_Groups.find(group);
  if (found != m_Groups.end()) return found->second;
  GROUPMARKS& g = m_Groups[group];
  for (size_t i = 0; i < m_GroupOf.size(); ++i) {
    if (m_GroupOf[i] != group) continue;
    m_RankOf[i] = static_cast<uint32_t>(g.members.size());
    g.members.push_back(static_cast<uint32_t>(i));
  }
  g.marks.Reset(g.members.size());
  // Marks made before this letter was listed exist only in m_All and are carried over here.
  for (size_t r = 0; r < g.members.size(); ++r)
    if (m_All.Test(g.members[r])) g.marks.Set(r);
  return g;
}

void cRestartMarks::Mark(size_t i) {
  if (i >= m_All.size() || m_All.Test(i)) return;
  m_All.Set(i);
  auto found = m_Groups.find(m_GroupOf[i]);
  if (found != m_Groups.end()) found->second.marks.Set(m_RankOf[i]);
}

void cRestartMarks::UnmarkSlow(size_t i) {
  m_All.Unset(i);
  auto found = m_Groups.find(m_GroupOf[i]);
  if (found != m_Groups.end()) found->second.marks.Unset(m_RankOf[i]);
}

size_t cRestartMarks::NextUnmarkedOfGroup(int group, size_t i) {
  // Letters are stored in 8 bits, so no flow can match outside this range, and no empty list is
  // made for one.
  if (group < 0 || group > 255) return m_nRuns;
  GROUPMARKS& g = Group(group);
  // The members ascend, so the search turns a flow index into a rank: with members 2, 5 and 9 and
  // i 4 it gives rank 1, and if flow 5 is marked the answer is 9.
  const size_t from = static_cast<size_t>(std::lower_bound(g.members.begin(), g.members.end(), i) - g.members.begin());
  const size_t r = g.marks.NextUnset(from);
  return r < g.members.size() ? g.members[r] : m_nRuns;
}
