// The flow changes a character's step left pending, applied in one pass.  Applying them
// one by one costs a pass over every flow for each change (a group is looked for, the
// rest closes up and is bound again), so a step whose flows give many items costs the
// square of its flows.  Here the flows are followed as a chain of nodes: the flows as
// they stand, then the flows each change adds, each at its place.  A group's nodes are
// kept apart, so that a change finds and removes them without looking at the others,
// and each node's key orders the chain, so that a group's first flow is the least key
// among them.  The flows and run states go to their new order once, at the end, and
// only the joining flows that are still there then are copied: a step whose changes
// add flows that later changes of the same step take out again copies none of those.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_size.h"
#include "data/project/stage_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/chara_flows.h"
#include "stage/object/object_calls.h"

namespace {

constexpr int kNone = -1;
constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();

struct FLOWNODE {
  uint64_t key = 0;
  int prev = kNone, next = kNone;
  int old = kNone;                              // the index of the character's flow; kNone for one that joins
  const cSafeVector<cFlow>* pGiven = nullptr;   // a joining flow: its change's list
  uint32_t at = 0;                              // and its place there
  uint32_t cmds = 0;                            // its commands once its loops are unrolled
  int serial = 0;                               // a joining flow's run serial
  int8_t group = 0;
  bool alive = true;
};

// Where a change puts the flows it adds: after node `after` (kNone: first), with keys
// from `reuse` on when that is not 0 (the key of the first flow the change removed).
struct PLACE {
  int after = kNone;
  uint64_t reuse = 0;
};

class cFlowChain {
 public:
  explicit cFlowChain(cCharaBase& chara)
      : m_Chara(chara), m_nLive(LiveFlowCmds()), m_nLiveFlows(cFlowRunCount::Live()) {
    const size_t n = chara.m_FlowRuns.size();
    m_Nodes.reserve(n);
    m_nSpacing = Spacing(n);
    for (size_t i = 0; i < n; ++i) {
      const cFlowRun& run = chara.m_FlowRuns[i];
      FLOWNODE node;
      node.key = static_cast<uint64_t>(i + 1) * m_nSpacing;
      node.old = static_cast<int>(i);
      node.group = run.m_pFlow ? static_cast<int8_t>(run.m_pFlow->m_cGroup) : 0;
      Link(node);
    }
  }

  void Apply(const FLOWCHANGE& change) {
    static const cSafeVector<cFlow> kNoFlows;
    const cSafeVector<cFlow>& flows = change.pFlows ? *change.pFlows : kNoFlows;
    switch (change.nMode) {
      case FLOWCHANGE_ADD: Join(flows, PLACE{m_nTail, 0}); break;
      case FLOWCHANGE_REPLACE: Join(flows, Remove(change.cGroup)); break;
      case FLOWCHANGE_DELETE: Remove(change.cGroup); break;
      default: break;
    }
  }

  // The flows and run states in the chain's order, the joining flows' run states built,
  // every run state bound and the overlays of the stopped flows removed.
  void Finish() {
    if (!m_bChanged) return;
    if (m_bOldInPlace) {
      Append();
      if (m_bAllRemoved) m_Chara.m_Overlays.clear();
      return;
    }
    cSafeVector<cFlow> flows;
    std::vector<cFlowRun> runs;
    flows.reserve(m_nCount);
    runs.reserve(m_nCount);
    std::vector<std::pair<size_t, int>> joined;  // index, serial
    for (int i = m_nHead; i != kNone; i = m_Nodes[static_cast<size_t>(i)].next) {
      FLOWNODE& node = m_Nodes[static_cast<size_t>(i)];
      if (node.old != kNone) {
        flows.push_back(std::move(m_Chara.m_Data.m_Flows[static_cast<size_t>(node.old)]));
        runs.push_back(std::move(m_Chara.m_FlowRuns[static_cast<size_t>(node.old)]));
      } else {
        joined.emplace_back(flows.size(), node.serial);
        flows.push_back(Copy(node));
        runs.emplace_back();
      }
    }
    m_Chara.m_Data.m_Flows.swap(flows);
    m_Chara.m_FlowRuns.swap(runs);
    for (const auto& [at, serial] : joined)
      m_Chara.InitFlowRun(m_Chara.m_FlowRuns[at], m_Chara.m_Data.m_Flows[at], static_cast<int>(at), serial, true);
    m_Chara.BindRunStates(0);
    const int n = g_PlayStage.m_nSubSteps;
    for (const auto& entry : joined) BuildAnimeSchedule(m_Chara.m_FlowRuns[entry.first], n);
    if (m_bAllRemoved) {
      m_Chara.m_Overlays.clear();
    } else if (!m_Stopped.empty()) {
      std::sort(m_Stopped.begin(), m_Stopped.end());
      m_Chara.m_Overlays.remove_if([this](const FLOWOVERLAY& ov) {
        return std::binary_search(m_Stopped.begin(), m_Stopped.end(), ov.m_nSerial);
      });
    }
  }

 private:
  // Every flow the character had stays, in its place: the joining ones go after them
  // (what flows that add flows do), and only they are moved and bound.
  void Append() {
    cSafeVector<cFlow>& flows = m_Chara.m_Data.m_Flows;
    std::vector<cFlowRun>& runs = m_Chara.m_FlowRuns;
    const size_t before = flows.size();
    const cFlow* const storage = flows.data();
    flows.reserve(m_nCount);
    runs.reserve(m_nCount);
    std::vector<int> serials;
    const int firstNew = before == 0 ? m_nHead : m_Nodes[before - 1].next;
    for (int i = firstNew; i != kNone; i = m_Nodes[static_cast<size_t>(i)].next) {
      flows.push_back(Copy(m_Nodes[static_cast<size_t>(i)]));
      runs.emplace_back();
      serials.push_back(m_Nodes[static_cast<size_t>(i)].serial);
    }
    for (size_t k = 0; k < serials.size(); ++k)
      m_Chara.InitFlowRun(runs[before + k], flows[before + k], static_cast<int>(before + k), serials[k], true);
    m_Chara.BindRunStates(flows.data() != storage ? 0 : before);
    const int n = g_PlayStage.m_nSubSteps;
    for (size_t k = before; k < runs.size(); ++k) BuildAnimeSchedule(runs[k], n);
  }

  // A joining flow's copy, its loops unrolled.
  static cFlow Copy(const FLOWNODE& node) {
    cFlow flow = (*node.pGiven)[node.at];
    ExpandLoops(flow.m_Cmds);
    return flow;
  }

  // The commands of each of a list's flows once unrolled, and their sum (past the
  // stage's bound: the bound + 1, the flows after it not counted), once per list: the
  // changes that share one list of flows count it once.
  struct UNROLLED {
    size_t total = 0;
    std::vector<uint32_t> each;
  };
  const UNROLLED& Unrolled(const cSafeVector<cFlow>& given) {
    const auto [found, fresh] = m_Unrolled.try_emplace(&given);
    UNROLLED& u = found->second;
    if (!fresh) return u;
    u.each.reserve(given.size());
    for (const cFlow& f : given) {
      const size_t n = UnrolledCmdCount(f.m_Cmds, kMaxStageFlowCmds - u.total);
      u.total += n;
      if (u.total > kMaxStageFlowCmds) {
        u.total = kMaxStageFlowCmds + 1;
        break;
      }
      u.each.push_back(static_cast<uint32_t>(n));
    }
    return u;
  }

  static uint64_t Spacing(size_t nodes) {
    return std::max<uint64_t>(1, (kTop / 2) / (static_cast<uint64_t>(nodes) + 1));
  }

  void Link(FLOWNODE node) {
    const int at = static_cast<int>(m_Nodes.size());
    node.prev = m_nTail;
    node.next = kNone;
    if (m_nTail != kNone) m_Nodes[static_cast<size_t>(m_nTail)].next = at;
    if (m_nHead == kNone) m_nHead = at;
    m_nTail = at;
    m_Nodes.push_back(node);
    File(at);
  }

  // Into its group's nodes and the list of all.
  void File(int at) {
    const int8_t g = m_Nodes[static_cast<size_t>(at)].group;
    if (g != 0) m_Groups[static_cast<uint8_t>(g)].push_back(at);
    m_All.push_back(at);
    ++m_nCount;
  }

  // Stops the flow (one that joined in this pass has not run) and takes it out of the
  // chain.
  void Kill(int at) {
    FLOWNODE& node = m_Nodes[static_cast<size_t>(at)];
    if (!node.alive) return;
    node.alive = false;
    m_bChanged = true;
    --m_nCount;
    m_nLiveFlows -= std::min<size_t>(m_nLiveFlows, 1);
    if (node.old != kNone) {
      m_bOldInPlace = false;
      cFlowRun& run = m_Chara.m_FlowRuns[static_cast<size_t>(node.old)];
      run.Stop(&m_Chara);
      m_Stopped.push_back(run.m_nSerial);
      m_nLive -= std::min(m_nLive, run.m_Cmds.size());
    } else {
      m_nLive -= std::min<size_t>(m_nLive, node.cmds);
    }
    if (node.prev != kNone) m_Nodes[static_cast<size_t>(node.prev)].next = node.next;
    if (node.next != kNone) m_Nodes[static_cast<size_t>(node.next)].prev = node.prev;
    if (m_nHead == at) m_nHead = node.next;
    if (m_nTail == at) m_nTail = node.prev;
  }

  // Removes a group (0: every flow) and gives where its first flow stood: after the
  // flow before it, or at the end when the group had none.
  PLACE Remove(int8_t group) {
    if (group == 0) {
      for (int at : m_All) Kill(at);
      m_All.clear();
      for (std::vector<int>& g : m_Groups) g.clear();
      m_bAllRemoved = true;
      return PLACE{kNone, 0};
    }
    std::vector<int>& nodes = m_Groups[static_cast<uint8_t>(group)];
    if (nodes.empty()) return PLACE{m_nTail, 0};
    int first = nodes.front();
    for (int at : nodes) {
      if (m_Nodes[static_cast<size_t>(at)].key < m_Nodes[static_cast<size_t>(first)].key) first = at;
    }
    const PLACE place{m_Nodes[static_cast<size_t>(first)].prev, m_Nodes[static_cast<size_t>(first)].key};
    for (int at : nodes) Kill(at);
    nodes.clear();
    return place;
  }

  // Adds the flows after place.after, when they fit beside the live commands.
  void Join(const cSafeVector<cFlow>& given, PLACE place) {
    const UNROLLED& unrolled = Unrolled(given);
    if (!JoinedFit(unrolled.total, given.size(), m_nLive, m_nLiveFlows)) return;
    if (given.empty()) return;
    const size_t m = given.size();
    m_nLiveFlows += m;
    m_bChanged = true;
    if (place.after != m_nTail) m_bOldInPlace = false;
    uint64_t first = 0, step = 0;
    if (!Keys(place, m, first, step)) {
      Relabel(m);
      place.reuse = 0;
      Keys(place, m, first, step);
    }
    int after = place.after;
    for (size_t j = 0; j < m; ++j) {
      FLOWNODE node;
      node.cmds = unrolled.each[j];
      m_nLive += node.cmds;
      node.key = first + j * step;
      node.pGiven = &given;
      node.at = static_cast<uint32_t>(j);
      node.serial = m_Chara.m_nRunSerial++;
      node.group = static_cast<int8_t>(given[j].m_cGroup);
      const int at = static_cast<int>(m_Nodes.size());
      node.prev = after;
      node.next = after == kNone ? m_nHead : m_Nodes[static_cast<size_t>(after)].next;
      if (node.next != kNone) m_Nodes[static_cast<size_t>(node.next)].prev = at;
      if (after == kNone) {
        m_nHead = at;
      } else {
        m_Nodes[static_cast<size_t>(after)].next = at;
      }
      if (m_nTail == after) m_nTail = at;
      m_Nodes.push_back(node);
      File(at);
      after = at;
    }
  }

  // m keys between the node after which flows go and the one that follows it, from the
  // key given for reuse when there is one; false when there is no room.
  bool Keys(const PLACE& place, size_t m, uint64_t& first, uint64_t& step) const {
    const uint64_t low = place.after == kNone ? 0 : m_Nodes[static_cast<size_t>(place.after)].key;
    const int next = place.after == kNone ? m_nHead : m_Nodes[static_cast<size_t>(place.after)].next;
    const uint64_t high = next == kNone ? kTop : m_Nodes[static_cast<size_t>(next)].key;
    if (place.reuse > low && place.reuse < high) {
      step = (high - place.reuse) / m;
      first = place.reuse;
    } else {
      step = (high - low) / (m + 1);
      first = 0;
    }
    // (at the end, no more room than the chain's spacing: what is added later goes after)
    if (next == kNone) step = std::min(step, m_nSpacing);
    if (first == 0) first = low + step;
    return step > 0;
  }

  // Keys spaced evenly again along the chain, with room for m more.
  void Relabel(size_t m) {
    m_nSpacing = Spacing(m_nCount + m);
    uint64_t key = 0;
    for (int i = m_nHead; i != kNone; i = m_Nodes[static_cast<size_t>(i)].next)
      m_Nodes[static_cast<size_t>(i)].key = (key += m_nSpacing);
  }

  cCharaBase& m_Chara;
  std::unordered_map<const cSafeVector<cFlow>*, UNROLLED> m_Unrolled;
  std::vector<FLOWNODE> m_Nodes;
  std::array<std::vector<int>, 256> m_Groups;
  std::vector<int> m_All;
  std::vector<int> m_Stopped;
  int m_nHead = kNone, m_nTail = kNone;
  size_t m_nCount = 0;
  size_t m_nLive = 0;
  size_t m_nLiveFlows = 0;  // the flows in play, as m_nLive their commands
  uint64_t m_nSpacing = 1;
  bool m_bChanged = false, m_bAllRemoved = false;
  bool m_bOldInPlace = true;  // no flow the character had is stopped or has one put before it
};

}  // namespace

void cCharaBase::ChangeFlows(const std::vector<FLOWCHANGE>& changes) {
  if (changes.empty()) return;
  if (m_FlowRuns.size() != m_Data.m_Flows.size()) {
    // (run states that are not one per flow: each change as it comes)
    for (const FLOWCHANGE& c : changes) {
      cSafeVector<cFlow> flows;
      if (c.pFlows) flows = *c.pFlows;
      switch (c.nMode) {
        case FLOWCHANGE_ADD: SetupFlows(flows, true, -1); break;
        case FLOWCHANGE_REPLACE: ReplaceFlowGroup(c.cGroup, flows); break;
        case FLOWCHANGE_DELETE: RemoveFlowGroup(c.cGroup); break;
        default: break;
      }
    }
    return;
  }
  cFlowChain chain(*this);
  for (const FLOWCHANGE& c : changes) chain.Apply(c);
  chain.Finish();
}
