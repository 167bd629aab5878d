// Character flows: loop unrolling, the set-up of the run states, the animation
// schedule of the commands, and flows added and removed while the stage runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_size.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"
#include "foundation/log.h"
#include "foundation/sat_math.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/chara_flows.h"
#include "stage/chara/stage_lists.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"
#include "stage/object/object_calls.h"

namespace {
constexpr int kItemLoopKind = 24;

bool IsLoopCmd(const cFlowCmd& c) {
  return (c.m_cGroup == CMDGROUP_FLOW && c.m_cKind == CMD_LOOP) ||
         (c.m_cGroup == CMDGROUP_ITEM && c.m_cKind == kItemLoopKind);
}

// Frames of an animation before its first hold frame (all frames when none holds).
int FramesBeforeHold(int anime) {
  int64_t tenths = 0;
  for (const cAnimeFrame& f : g_Database.m_Anime.At(anime).m_Frames) {
    if (f.m_bHold) break;
    tenths += f.m_nDuration;
  }
  return SatInt(tenths * 6);
}
}  // namespace

// So that each command's animation reaches its hold frame when the command starts.
// Sums of use times are kept in 64 bits and saturate where they are stored.
void BuildAnimeSchedule(cFlowRun& run, int n) {
  run.m_AnimeSchedule.clear();
  int64_t o = 0;
  for (size_t u = 0; u < run.m_Cmds.size(); ++u) {
    const cCmdRun& cu = run.m_Cmds[u];
    const cFlowCmd& cmd = *cu.m_pCmd;
    if (cmd.m_sLeadAnime != 0) {
      const int f = FramesBeforeHold(cmd.m_sLeadAnime);
      ANIMESCHEDULE e;
      e.sAnime = cmd.m_sLeadAnime;
      e.sCmdFrames = SatInt16(static_cast<int64_t>(cmd.m_sUseTime) * 6);
      e.bHold = (cmd.m_cKind == CMD_JUMP || cmd.m_cKind == CMD_SWORD) ? 0 : 1;
      const int64_t lead = static_cast<int64_t>(n) * f;
      int64_t r = lead;
      bool placed = false;
      for (size_t k = u; k-- > 0;) {
        const cCmdRun& ck = run.m_Cmds[k];
        if (ck.m_pCmd->m_cNoWait) continue;
        r -= ck.m_nUseTime;
        if (r <= 0) {
          e.nStart = SatInt(o - lead);
          e.sSkip = 0;
          e.sLength = SatInt16(f);
          placed = true;
          break;
        }
      }
      if (!placed) {
        e.nStart = 0;
        const int64_t skip = std::min<int64_t>(n != 0 ? r / n : r, f);
        e.sSkip = SatInt16(skip);
        e.sLength = SatInt16(f - skip);
      }
      run.m_AnimeSchedule.push_back(e);
    }
    if (!cmd.m_cNoWait) o += cu.m_nUseTime;
  }
}

namespace {
// The repeat count and the enclosed length of a loop command; the length is cut to the
// `following` commands after it.  A loop with fewer than two parameters reads its
// first one for both (checked access).
struct LoopShape {
  int repeat, enclosed;
};
LoopShape ShapeOf(cFlowCmd& loop, size_t following) {
  LoopShape s{loop.m_Params.At(0), loop.m_Params.At(1)};
  if (s.enclosed > 0 && static_cast<size_t>(s.enclosed) > following) s.enclosed = static_cast<int>(following);
  return s;
}

// Whether the copies of a loop leave the list within kMaxFlowCmds; otherwise the
// unrolling is refused as out of memory and the loop's commands stay once.
bool CopiesFit(size_t size, const LoopShape& s) {
  const uint64_t copies = static_cast<uint64_t>(s.repeat - 1) * static_cast<uint64_t>(s.enclosed);
  if (size <= kMaxFlowCmds && copies <= kMaxFlowCmds - size) return true;
  OutOfMemory();
  return false;
}
}  // namespace

bool ExpandLoopCmd(cSafeVector<cFlowCmd>& cmds) {
  const auto it = std::find_if(cmds.begin(), cmds.end(), IsLoopCmd);
  if (it == cmds.end()) return false;
  const size_t j = static_cast<size_t>(it - cmds.begin());
  const LoopShape s = ShapeOf(*it, cmds.size() - j - 1);
  if (s.enclosed > 0 && s.repeat > 1 && CopiesFit(cmds.size() - 1, s)) {
    // Built in one pass: the commands before the loop, its body repeat times, the rest.
    const auto body = cmds.begin() + static_cast<std::ptrdiff_t>(j + 1);
    const auto tail = body + s.enclosed;
    cSafeVector<cFlowCmd> out;
    out.reserve(cmds.size() - 1 + static_cast<size_t>(s.repeat - 1) * static_cast<size_t>(s.enclosed));
    out.insert(out.end(), cmds.begin(), it);
    for (int k = 0; k < s.repeat; ++k) out.insert(out.end(), body, tail);
    out.insert(out.end(), tail, cmds.end());
    cmds.swap(out);
    return true;
  }
  cmds.erase(it);
  return true;
}

void ExpandLoops(cSafeVector<cFlowCmd>& cmds) {
  if (std::none_of(cmds.begin(), cmds.end(), IsLoopCmd)) return;
  // The same as ExpandLoopCmd until no loop is left, in one pass over the commands'
  // indices: the commands before the first loop are final, so they go to order as they
  // come; the commands still to look at wait in rest, last first, and a loop puts its
  // body's indices on top of it.  Each command of the result is then copied once from
  // the list (the copies share the sub-records).  The work is linear in the commands made.
  std::vector<uint32_t> rest;
  rest.reserve(cmds.size());
  for (size_t i = cmds.size(); i-- > 0;) rest.push_back(static_cast<uint32_t>(i));
  std::vector<uint32_t> order;
  order.reserve(cmds.size());
  bool refused = false;
  while (!rest.empty()) {
    cFlowCmd& c = cmds[rest.back()];
    if (!IsLoopCmd(c)) {
      order.push_back(rest.back());
      rest.pop_back();
      continue;
    }
    const LoopShape s = ShapeOf(c, rest.size() - 1);
    rest.pop_back();
    // After one refusal the other loops stay once too: one box, and the list stays small.
    if (s.enclosed <= 0 || s.repeat <= 1 || refused) continue;
    if (!CopiesFit(order.size() + rest.size(), s)) {
      refused = true;
      continue;
    }
    const size_t from = rest.size() - static_cast<size_t>(s.enclosed);
    // Room for the copies first (they are taken from rest itself), growing by halves
    // at least so that many small loops do not move rest every time.
    const size_t need = rest.size() + static_cast<size_t>(s.repeat - 1) * static_cast<size_t>(s.enclosed);
    if (need > rest.capacity()) rest.reserve(std::max(need, rest.capacity() + rest.capacity() / 2));
    for (int k = 1; k < s.repeat; ++k)
      for (size_t i = 0; i < static_cast<size_t>(s.enclosed); ++i) rest.push_back(rest[from + i]);
  }
  std::vector<uint32_t>().swap(rest);
  cSafeVector<cFlowCmd> out;
  out.reserve(order.size());
  for (uint32_t i : order) out.push_back(cmds[i]);
  cmds.swap(out);
}

size_t LiveFlowCmds() {
  // The characters' commands are a running total of their run states.
  size_t n = cCmdRunCount::Live();
  for (const cItem& i : g_Items) n += i.Data().m_Cmds.size();
  return n;
}

namespace {
// Whether lists that hold `held` commands now may be unrolled to `unrolled` beside the
// live commands; otherwise the box, once, and false.
bool UnrollFits(size_t held, size_t unrolled) {
  const size_t live = LiveFlowCmds();
  if (unrolled <= held || (live <= kMaxStageFlowCmds && unrolled <= kMaxStageFlowCmds - live)) return true;
  OutOfMemory();
  return false;
}

}  // namespace

bool JoinFits(const cSafeVector<cFlow>& flows, size_t live, size_t liveFlows) {
  return JoinedFit(UnrolledFlowsCount(flows, kMaxStageFlowCmds), flows.size(), live, liveFlows);
}

bool JoinedFit(size_t joining, size_t flows, size_t live, size_t liveFlows) {
  if (live <= kMaxStageFlowCmds && joining <= kMaxStageFlowCmds - live && liveFlows <= kMaxStageFlows &&
      flows <= kMaxStageFlows - liveFlows)
    return true;
  if (g_pModeStage && g_pModeStage->m_bQuit) return false;
  OutOfMemory();
  if (g_pModeStage) g_pModeStage->m_bQuit = 1;
  return false;
}

namespace {
// The same beside the live commands.
bool JoinFits(const cSafeVector<cFlow>& flows) { return JoinFits(flows, LiveFlowCmds(), cFlowRunCount::Live()); }

void DropLoops(cSafeVector<cFlowCmd>& cmds) {
  cmds.erase(std::remove_if(cmds.begin(), cmds.end(), IsLoopCmd), cmds.end());
}
}  // namespace

void ExpandLoopsInPlay(cSafeVector<cFlowCmd>& cmds) {
  if (std::none_of(cmds.begin(), cmds.end(), IsLoopCmd)) return;
  if (UnrollFits(cmds.size(), UnrolledCmdCount(cmds, kMaxStageFlowCmds)))
    ExpandLoops(cmds);
  else
    DropLoops(cmds);
}

void ExpandFlowLoopsInPlay(cSafeVector<cFlow>& flows) {
  size_t held = 0;
  for (const cFlow& f : flows) held += f.m_Cmds.size();
  if (UnrollFits(held, UnrolledFlowsCount(flows, kMaxStageFlowCmds))) {
    for (cFlow& f : flows) ExpandLoops(f.m_Cmds);
  } else {
    for (cFlow& f : flows) DropLoops(f.m_Cmds);
  }
}

int cCharaBase::SetupFlows(cSafeVector<cFlow>& flows, bool bInsert, int pos) {
  if (!bInsert) {
    ExpandFlowLoopsInPlay(flows);
  } else {
    // Counted unrolled beside the live commands: when they join, their loops fit.
    if (!JoinFits(flows)) return 0;
    for (cFlow& f : flows) ExpandLoops(f.m_Cmds);
  }
  const int count = static_cast<int>(flows.size());
  const int n = g_PlayStage.m_nSubSteps;
  int b = 0;
  cSafeVector<cFlow>* own = &flows;
  const cFlow* flowsBefore = nullptr;
  bool indexed = false;  // the letters' index held and the flows join at the end
  if (!bInsert) {
    m_FlowRuns.clear();
    m_FlowRuns.resize(flows.size());
  } else {
    cSafeVector<cFlow> copies = flows;
    own = &m_Data.m_Flows;
    flowsBefore = own->data();
    const int old = static_cast<int>(own->size());
    b = (pos >= 0 && pos < old) ? pos : old;
    indexed = b == old && m_FlowGroups.Current(m_FlowRuns);
    own->insert(own->begin() + b, std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    m_FlowRuns.insert(m_FlowRuns.begin() + b, copies.size(), cFlowRun());
  }
  for (int w = 0; w < count; ++w)
    InitFlowRun(m_FlowRuns[static_cast<size_t>(b + w)], (*own)[static_cast<size_t>(b + w)], b + w, m_nRunSerial++,
                bInsert);
  // Only what moved is bound again: the flows from the insertion on, or all of them when
  // the flow vector grew into new storage (it grows by a share of its size, so adding
  // flows one by one costs a bounded amount per flow).
  if (bInsert) {
    BindRunStates(own->data() != flowsBefore ? 0 : static_cast<size_t>(b));
    m_FlowGroups.Appended(m_FlowRuns, static_cast<size_t>(b), indexed);
  }
  for (int w = 0; w < count; ++w) BuildAnimeSchedule(m_FlowRuns[static_cast<size_t>(b + w)], n);
  return count;
}

void cCharaBase::InitFlowRun(cFlowRun& run, cFlow& flow, int index, int serial, bool bInsert) {
  const int n = g_PlayStage.m_nSubSteps;
  ++m_nFlowLayout;
  m_FlowGroups.Drop();
  run.m_nFlowIndex = index;
  run.m_pFlow = &flow;
  run.m_nSerial = serial;
  GatherKeySteps(flow.m_KeyConds, kEdgeRowLength, run.m_KeySteps);
  run.m_Cmds.assign(flow.m_Cmds.size(), cCmdRun());
  for (size_t i = 0; i < flow.m_Cmds.size(); ++i) {
    cCmdRun& c = run.m_Cmds[i];
    cFlowCmd& cmd = flow.m_Cmds[i];
    c.m_pCmd = &cmd;
    c.m_nUseTime = CmdUseTime(cmd.m_sUseTime, cmd.m_sUseTimeClone, m_nClone, n);
    if (cmd.m_pMove) {
      const cEdMove& mv = *cmd.m_pMove;
      c.m_dSpeed = (mv.m_sSpeed + mv.m_sSpeedClone * m_nClone) * 0.1 / n;
      if (mv.m_cInertia) c.m_dSpeed2 = mv.m_sInertiaSpeed * 0.1 / n;
      c.m_nMoveDir = mv.m_cDir;
    }
    if (cmd.m_cKind < CMD_KIND_COUNT && MovePrepTable[cmd.m_cKind]) MovePrepTable[cmd.m_cKind](c, *this);
  }
  if (bInsert && flow.m_cKeyRepeat == 0) run.m_bKeyHeld = 1;
}

void cCharaBase::BindRunStates(size_t from) {
  ++m_nFlowLayout;
  m_FlowGroups.Drop();
  const size_t count = std::min(m_FlowRuns.size(), m_Data.m_Flows.size());
  for (size_t i = from; i < count; ++i) {
    cFlowRun& run = m_FlowRuns[i];
    cFlow& flow = m_Data.m_Flows[i];
    run.m_nFlowIndex = static_cast<int>(i);
    run.m_pFlow = &flow;
    GatherKeySteps(flow.m_KeyConds, kEdgeRowLength, run.m_KeySteps);
    const size_t cmds = std::min(run.m_Cmds.size(), flow.m_Cmds.size());
    for (size_t c = 0; c < cmds; ++c) run.m_Cmds[c].m_pCmd = &flow.m_Cmds[c];
  }
}

void cCharaBase::CopyRunStates(const std::vector<cFlowRun>& runs) {
  m_FlowRuns = runs;
  BindRunStates();
}

void cCharaBase::RemoveFlow(int index) {
  if (index < 0 || index >= static_cast<int>(m_FlowRuns.size())) {
    ReportBadIndex('V', index, static_cast<int>(m_FlowRuns.size()), static_cast<int>(sizeof(cFlowRun)));
    return;
  }
  cFlowRun& run = m_FlowRuns[static_cast<size_t>(index)];
  run.Stop(this);
  RemoveFlowAnimes(run.m_nSerial);
  const int at = run.m_nFlowIndex;
  if (at >= 0 && at < static_cast<int>(m_FlowRuns.size())) m_FlowRuns.erase(m_FlowRuns.begin() + at);
  if (at >= 0 && at < static_cast<int>(m_Data.m_Flows.size())) m_Data.m_Flows.erase(m_Data.m_Flows.begin() + at);
  BindRunStates(static_cast<size_t>(std::max(at, 0)));
}

int cCharaBase::RemoveFlows(const std::vector<uint8_t>& marked) {
  std::vector<int> at;
  for (size_t i = 0; i < std::min(marked.size(), m_FlowRuns.size()); ++i)
    if (marked[i] != 0) at.push_back(static_cast<int>(i));
  return RemoveFlowsAt(at);
}

void cCharaBase::StopFlowsAt(const std::vector<int>& at) {
  std::vector<int> serials;
  serials.reserve(at.size());
  for (int i : at) {
    m_FlowRuns[static_cast<size_t>(i)].Stop(this);
    serials.push_back(m_FlowRuns[static_cast<size_t>(i)].m_nSerial);
  }
  if (std::none_of(serials.begin(), serials.end(), [this](int serial) { return MayHaveOverlays(serial); })) return;
  std::sort(serials.begin(), serials.end());
  m_Overlays.remove_if(
      [&serials](const FLOWOVERLAY& ov) { return std::binary_search(serials.begin(), serials.end(), ov.m_nSerial); });
}

int cCharaBase::RemoveFlowsAt(const std::vector<int>& at) {
  if (at.empty()) return -1;
  StopFlowsAt(at);
  // The flows and their run states that stay close up, in order, in one pass.
  const size_t runs = m_FlowRuns.size(), flows = m_Data.m_Flows.size();
  const size_t first = static_cast<size_t>(at.front());
  size_t keptRuns = first, keptFlows = std::min(first, flows), next = 0;
  for (size_t i = first; i < std::max(runs, flows); ++i) {
    if (next < at.size() && static_cast<size_t>(at[next]) == i) {
      ++next;
      continue;
    }
    if (i < runs) m_FlowRuns[keptRuns++] = std::move(m_FlowRuns[i]);
    if (i < flows) m_Data.m_Flows[keptFlows++] = std::move(m_Data.m_Flows[i]);
  }
  m_FlowRuns.erase(m_FlowRuns.begin() + static_cast<std::ptrdiff_t>(keptRuns), m_FlowRuns.end());
  m_Data.m_Flows.erase(m_Data.m_Flows.begin() + static_cast<std::ptrdiff_t>(keptFlows), m_Data.m_Flows.end());
  BindRunStates(first);
  return static_cast<int>(first);
}

int cCharaBase::RemoveFlowGroup(int8_t group) {
  if (group == 0) {
    for (cFlowRun& run : m_FlowRuns) run.Stop(this);
    m_FlowRuns.clear();
    m_Data.m_Flows.clear();
    m_Overlays.clear();
    BindRunStates();
    return 0;
  }
  // (a copy: the removal drops the index)
  return RemoveFlowsAt(std::vector<int>(m_FlowGroups.Of(m_FlowRuns, group)));
}

int cCharaBase::ReplaceFlowGroup(int8_t group, cSafeVector<cFlow>& flows) {
  if (group == 0 || m_FlowRuns.size() != m_Data.m_Flows.size()) return SetupFlows(flows, true, RemoveFlowGroup(group));
  const std::vector<int>& at = m_FlowGroups.Of(m_FlowRuns, group);
  const size_t k = at.size();
  if (k == 0 || k != flows.size() || static_cast<size_t>(at.back() - at.front()) + 1 != k)
    return SetupFlows(flows, true, RemoveFlowGroup(group));
  const size_t b = static_cast<size_t>(at.front());
  // The letter's flows go first: what joins must fit beside the commands left.
  size_t held = 0;
  for (size_t j = 0; j < k; ++j) held += m_FlowRuns[b + j].m_Cmds.size();
  const size_t live = LiveFlowCmds(), liveFlows = cFlowRunCount::Live();
  if (!JoinFits(flows, live - std::min(live, held), liveFlows - std::min(liveFlows, k))) {
    RemoveFlowGroup(group);
    return 0;
  }
  for (cFlow& f : flows) ExpandLoops(f.m_Cmds);
  StopFlowsAt(at);
  cSafeVector<cFlow> copies = flows;
  bool sameLetters = true;
  for (size_t j = 0; j < k; ++j) {
    m_Data.m_Flows[b + j] = std::move(copies[j]);
    m_FlowRuns[b + j] = cFlowRun();
    sameLetters = sameLetters && static_cast<int8_t>(m_Data.m_Flows[b + j].m_cGroup) == group;
  }
  for (size_t j = 0; j < k; ++j)
    InitFlowRun(m_FlowRuns[b + j], m_Data.m_Flows[b + j], static_cast<int>(b + j), m_nRunSerial++, true);
  // (Of made the index current above; InitFlowRun dropped it)
  m_FlowGroups.Keep(m_FlowRuns, sameLetters);
  const int n = g_PlayStage.m_nSubSteps;
  for (size_t j = 0; j < k; ++j) BuildAnimeSchedule(m_FlowRuns[b + j], n);
  return static_cast<int>(k);
}
