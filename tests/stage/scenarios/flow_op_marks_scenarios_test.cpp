// Flow operations on all the other flows or on a whole letter pass over the flows that
// they would leave as they are.  Random crowds of flows (restarts and the other flow
// operations, of every kind of scope, on the character itself and on a target; waits,
// before-stage flows, flow ids, an animation, an item that adds a restarting flow) are
// played twice, with and without the marks, and must end every frame in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/project/system_data.h"
#include "data/records/item_data.h"
#include "flow/status/status_op.h"
#include "stage/chara/stage_lists.h"
#include "stage/chara/flow_op_marks.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::FlowOf;
using scenariotest::PlayScenario;

namespace {

constexpr int kFrames = 40;
constexpr int kCrowds = 120;
constexpr int kTargetById = 3;
constexpr int kOpAdd = 1;
constexpr int kFlowChangeAdd = 0;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true) {
  return scenariotest::CommandWith(kind, std::move(params), noWait);
}

// One crowd: the hero's flows, two neighbours (groups 5 and 6) and the item palette.
class Crowd {
 public:
  explicit Crowd(unsigned seed) : m_rng(seed) {}

  void Build() {
    cFlowCmd add = Cmd(ITEMCMD_FLOW_CHANGE, {kFlowChangeAdd, 0});
    add.m_cGroup = CMDGROUP_ITEM;
    add.m_Flows.push_back(FlowOf({Op(0), Cmd(CMD_WAIT, {}, false)}));
    cItemData item;
    item.m_Cmds.push_back(add);
    g_PlayStage.m_ItemPalette.clear();
    g_PlayStage.m_ItemPalette.push_back(item);
    g_PlayStage.m_Charas.at(0).m_Flows.clear();
    for (cFlow& f : Flows()) g_PlayStage.m_Charas.at(0).m_Flows.push_back(f);
  }
  std::vector<cFlow> Flows() {
    std::vector<cFlow> flows;
    const int n = Pick(2, 12);
    for (int i = 0; i < n; ++i) {
      std::vector<cFlowCmd> cmds;
      const int k = Pick(1, 4);
      for (int j = 0; j < k; ++j) cmds.push_back(Command());
      const int t = Pick(0, 9);
      cFlow f = FlowOf(cmds, t < 6 ? TRIGGER_ALWAYS : t < 9 ? TRIGGER_BEFORE_STAGE : TRIGGER_NONE);
      f.m_cGroup = static_cast<uint8_t>(Pick(0, 3));
      f.m_cId = static_cast<uint8_t>(Pick(0, 1) ? Pick(1, 3) : 0);
      flows.push_back(f);
    }
    return flows;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  // "フローの操作": mostly restarts, of the others or of a letter, on itself or target 1.
  cFlowCmd Op(int op) {
    const int scope = Pick(0, 5);
    return Cmd(CMD_FLOW_OP, {op, scope == 0 ? FLOWSCOPE_THIS : scope < 3 ? FLOWSCOPE_OTHERS : FLOWSCOPE_ID,
                             Pick(0, 3), Pick(0, 3) == 0 ? CMDOBJ_TARGET1 : CMDOBJ_SELF});
  }
  cFlowCmd Command() {
    switch (Pick(0, 11)) {
      case 0: {
        cFlowCmd w = Cmd(CMD_WAIT, {}, false);
        w.m_sUseTime = static_cast<int16_t>(Pick(0, 2));
        return w;
      }
      case 1:
        return Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, kOpAdd, OPERAND_CONST, 1});
      case 2:
        return Cmd(CMD_SET_TARGET, {0, kTargetById, Pick(5, 6)});
      case 3:
        return Cmd(CMD_RUN_ANIME, {0});
      case 4:
        return Op(Pick(1, 5));
      case 5:
        return Pick(0, 3) == 0 ? Cmd(CMD_GET_ITEM, {1, 0}) : Op(0);
      default:
        return Op(0);
    }
  }
  std::mt19937 m_rng;
};

void Print(std::ostream& out, const cCharaBase& c) {
  out << "hp " << c.m_nHP << " flows " << c.m_FlowRuns.size() << "\n";
  for (const cFlowRun& r : c.m_FlowRuns) {
    out << r.m_nSerial << ":" << r.m_bRunning << r.m_bPaused << r.m_bTerminated << r.m_bStarted << r.m_bAbort
        << r.m_bRestartPending << r.m_bMsgContinue << r.m_bRemove << " " << r.m_nIndex << "/" << r.m_nSteps << " a"
        << r.m_Arranges.size() << " [";
    for (const cCmdRun& k : r.m_Cmds) out << k.m_nCountdown << (k.m_bDone ? "d" : "") << ",";
    out << "]\n";
  }
  out << "ids";
  for (size_t id = 0; id < c.m_IdRunning.size(); ++id)
    if (c.m_IdRunning[id] || c.m_IdEnded[id] || c.m_IdStarted[id])
      out << " " << id << ":" << int{c.m_IdRunning[id]} << int{c.m_IdEnded[id]} << int{c.m_IdStarted[id]};
  out << " overlays";
  for (const FLOWOVERLAY& ov : c.m_Overlays) out << " " << ov.m_nSerial << "/" << ov.m_nCountdown << ov.m_bStop;
  out << "\n";
}

// The state after each frame of the crowd of the seed.
std::vector<std::string> Play(unsigned seed, bool bMarks) {
  cFlowOpMarks::SetInUse(bMarks);
  PlayScenario play(scenariotest::ViewSizedStage(1 + static_cast<int>(seed % 2)));
  Crowd crowd(seed);
  crowd.Build();
  for (int group : {5, 6}) {
    cCharaData& c = play.Place(4 + group, 7, MOVETYPE_FLY_THROUGH, crowd.Flows());
    c.m_cGroup = static_cast<uint8_t>(group);
    c.m_nMaxHP = 5;
  }
  play.Start();
  std::vector<std::string> frames;
  for (int f = 0; f < kFrames; ++f) {
    play.Frames(1);
    std::ostringstream out;
    out << "score " << g_Progress.m_nStageScore << "\n";
    for (cCharaBase* h : g_Heroes)
      if (h) Print(out, *h);
    for (cCharaBase* c : g_Charas) Print(out, *c);
    frames.push_back(out.str());
  }
  cFlowOpMarks::SetInUse(true);
  return frames;
}

TEST(FlowOpMarks, CrowdsOfFlowsOperatingOnEachOtherPlayAsWithoutTheMarks) {
  const int savedOrder = g_SystemData.m_bCompat697;
  g_SystemData.m_bCompat697 = 0;
  int restarted = 0;
  for (unsigned seed = 1; seed <= kCrowds; ++seed) {
    SCOPED_TRACE("crowd " + std::to_string(seed));
    const std::vector<std::string> with = Play(seed, true);
    const std::vector<std::string> without = Play(seed, false);
    ASSERT_EQ(with.size(), without.size());
    for (size_t f = 0; f < with.size(); ++f) ASSERT_EQ(with[f], without[f]) << "frame " << f;
    restarted += with.back() != with.front();
  }
  g_SystemData.m_bCompat697 = savedOrder;
  // The crowds do change as they play.
  EXPECT_GT(restarted, kCrowds / 2);
}

}  // namespace
