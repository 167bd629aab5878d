// A step's flow changes applied together give what applying them one by one gives: the
// same flows in the same order, the same run states and serials, the same flows stopped,
// overlays removed and joins refused.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/flow/flow_size.h"
#include "platform/win/msgbox.h"
#include "stage/chara/chara_flows.h"
#include "stage/chara/flow_groups.h"
#include "stage/chara/flows_support.h"

using flowtest::CmdSpec;
using flowtest::MakeFlow;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {

// What a character's flows look like after the changes.
struct Outcome {
  std::vector<std::string> labels;  // each flow's first command's text
  std::vector<int> serials, running, keyHeld, overlays, idsEnded;
  int nextSerial = 0;
  ptrdiff_t liveChange = 0;
  bool bound = true;
  bool operator==(const Outcome&) const = default;
};

Outcome Look(const cCharaBase& ch, ptrdiff_t liveChange) {
  Outcome o;
  o.nextSerial = ch.m_nRunSerial;
  o.liveChange = liveChange;
  o.bound = ch.m_FlowRuns.size() == ch.m_Data.m_Flows.size();
  for (size_t i = 0; i < ch.m_FlowRuns.size() && o.bound; ++i) {
    const cFlowRun& r = ch.m_FlowRuns[i];
    const cFlow& f = ch.m_Data.m_Flows[i];
    o.bound = r.m_pFlow == &f && r.m_nFlowIndex == static_cast<int>(i) && r.m_Cmds.size() == f.m_Cmds.size() &&
              r.m_KeySteps.size() == f.m_KeyConds.size();
    for (size_t c = 0; c < r.m_Cmds.size() && o.bound; ++c) o.bound = r.m_Cmds[c].m_pCmd == &f.m_Cmds[c];
    o.labels.push_back(f.m_Cmds.empty() ? "" : f.m_Cmds[0].m_strText);
    o.serials.push_back(r.m_nSerial);
    o.running.push_back(r.m_bRunning);
    o.keyHeld.push_back(r.m_bKeyHeld);
  }
  for (const FLOWOVERLAY& ov : ch.m_Overlays) o.overlays.push_back(ov.m_nSerial);
  for (size_t id = 0; id < ch.m_IdEnded.size(); ++id)
    if (ch.m_IdEnded[id]) o.idsEnded.push_back(static_cast<int>(id));
  return o;
}

class ChangeMaker {
 public:
  explicit ChangeMaker(unsigned seed) : m_rng(seed) {}

  int8_t Group() {
    static const int8_t kGroups[] = {1, 1, 2, 2, 3, -3, 0};
    return kGroups[Below(m_nGroupChoices)];
  }
  // A flow of a few commands in a group, named by its first command.
  cFlow Flow() {
    std::vector<CmdSpec> cmds(1 + Below(3));
    cmds[0].label = "f" + std::to_string(m_nNext++);
    cFlow f = MakeFlow(cmds);
    f.m_cGroup = static_cast<uint8_t>(Group());
    f.m_cKeyRepeat = static_cast<uint8_t>(Below(2));
    f.m_cId = static_cast<uint8_t>(Below(4));  // a stop marks the end of its id
    return f;
  }
  cSafeVector<cFlow> Flows(int most) {
    cSafeVector<cFlow> flows;
    for (int k = Below(most + 1); k > 0; --k) flows.push_back(Flow());
    return flows;
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  // Group 0 (every flow) is rare, as in games.
  void RareAllGroups(bool rare) { m_nGroupChoices = rare ? 6 : 7; }

 private:
  std::mt19937 m_rng;
  int m_nNext = 0;
  int m_nGroupChoices = 7;
};

struct Trial {
  cSafeVector<cFlow> start;
  std::vector<int> running;  // the starting flows that run
  std::vector<FLOWCHANGE> changes;
  std::vector<cSafeVector<cFlow>> lists;  // each change's flows
};

// sameLetter: most replacing lists hold flows of the letter they replace.
Trial MakeTrial(ChangeMaker& make, int changes, bool sameLetter = false) {
  Trial t;
  t.start = make.Flows(12);
  for (size_t i = 0; i < t.start.size(); ++i) t.running.push_back(make.Below(2));
  t.lists.reserve(static_cast<size_t>(changes));
  for (int c = 0; c < changes; ++c) {
    make.RareAllGroups(make.Below(8) != 0);
    const int mode = make.Below(3);
    t.lists.push_back(mode == FLOWCHANGE_DELETE ? cSafeVector<cFlow>() : make.Flows(3));
    t.changes.push_back(FLOWCHANGE{mode, make.Group(), nullptr});
    if (sameLetter && mode == FLOWCHANGE_REPLACE && make.Below(4) != 0)
      for (cFlow& f : t.lists.back()) f.m_cGroup = static_cast<uint8_t>(t.changes.back().cGroup);
  }
  for (size_t c = 0; c < t.changes.size(); ++c) t.changes[c].pFlows = &t.lists[c];
  return t;
}

// The trial's character, its flows set up, some running, an overlay for each.
void Prepare(PlainChara& ch, const Trial& t) {
  ch.m_Data.m_Flows = t.start;
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  for (size_t i = 0; i < ch.m_FlowRuns.size(); ++i) {
    ch.m_FlowRuns[i].m_bRunning = t.running[i];
    ch.m_Overlays.emplace_back();
    ch.m_Overlays.back().m_nSerial = ch.m_FlowRuns[i].m_nSerial;
  }
}

// Each change as it comes: by a removal and a set-up, with every letter looked for by a
// pass over the flows, or (direct) as an item's change given outside the character's
// pass is applied, its letter found in the index and replaced in place where it can be.
Outcome OneByOne(const Trial& t, bool direct = false) {
  cFlowGroupIndex::SetInUse(direct);
  PlainChara ch;
  Prepare(ch, t);
  const size_t live = LiveFlowCmds();
  std::vector<cSafeVector<cFlow>> lists = t.lists;
  for (size_t c = 0; c < t.changes.size(); ++c) {
    const FLOWCHANGE& change = t.changes[c];
    switch (change.nMode) {
      case FLOWCHANGE_ADD: ch.SetupFlows(lists[c], true, -1); break;
      case FLOWCHANGE_REPLACE:
        if (direct)
          ch.ReplaceFlowGroup(change.cGroup, lists[c]);
        else
          ch.SetupFlows(lists[c], true, ch.RemoveFlowGroup(change.cGroup));
        break;
      default: ch.RemoveFlowGroup(change.cGroup); break;
    }
  }
  cFlowGroupIndex::SetInUse(true);
  return Look(ch, static_cast<ptrdiff_t>(LiveFlowCmds()) - static_cast<ptrdiff_t>(live));
}

Outcome Together(Trial t) {
  PlainChara ch;
  Prepare(ch, t);
  const size_t live = LiveFlowCmds();
  for (size_t c = 0; c < t.changes.size(); ++c) t.changes[c].pFlows = &t.lists[c];
  ch.ChangeFlows(t.changes);
  return Look(ch, static_cast<ptrdiff_t>(LiveFlowCmds()) - static_cast<ptrdiff_t>(live));
}

// A character whose one flow holds all but `room` of the stage's commands.
class Filler {
 public:
  explicit Filler(size_t room) {
    m_chara.m_Data.m_Flows.push_back(MakeFlow(std::vector<CmdSpec>(kMaxStageFlowCmds - room - LiveFlowCmds())));
    m_chara.SetupFlows(m_chara.m_Data.m_Flows, false, 0);
  }

 private:
  PlainChara m_chara;
};

}  // namespace

TEST(FlowChanges, ChangesAppliedTogetherMatchThemAppliedOneByOne) {
  StageWorld w;
  const struct {
    int changes;
    size_t room;  // commands left in the stage's bound (0: unbounded)
  } cases[] = {{1, 0}, {3, 0}, {8, 0}, {40, 0}, {200, 0}, {12, 14}, {40, 30}};
  for (const auto& c : cases) {
    std::optional<Filler> filler;
    if (c.room) filler.emplace(c.room);
    int refused = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
      ChangeMaker make(seed * 131 + static_cast<unsigned>(c.changes));
      const Trial t = MakeTrial(make, c.changes);
      const Outcome want = OneByOne(t);
      refused += w.m_mode.m_bQuit;
      w.m_mode.m_bQuit = 0;
      const size_t boxes = plat::TakeMessageBoxLog().size();
      const Outcome got = Together(t);
      w.m_mode.m_bQuit = 0;
      ASSERT_EQ(plat::TakeMessageBoxLog().size(), boxes) << c.changes << " changes, seed " << seed;
      ASSERT_TRUE(got.bound) << c.changes << " changes, seed " << seed;
      ASSERT_EQ(got.labels, want.labels) << c.changes << " changes, seed " << seed;
      ASSERT_TRUE(got == want) << c.changes << " changes, seed " << seed;
    }
    // (near the bound, some joins are refused)
    if (c.room) EXPECT_GT(refused, 0) << c.changes << " changes";
  }
}

// Many changes in one step that each replace the same group: the last one's flows stand
// where the group's first flow stood.
TEST(FlowChanges, AGroupReplacedManyTimesStaysWhereItStood) {
  StageWorld w;
  PlainChara ch;
  for (int g : {0, 4, 0}) {
    ch.m_Data.m_Flows.push_back(MakeFlow({{"s" + std::to_string(ch.m_Data.m_Flows.size())}}));
    ch.m_Data.m_Flows.back().m_cGroup = static_cast<uint8_t>(g);
  }
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  std::vector<cSafeVector<cFlow>> lists(5000);
  std::vector<FLOWCHANGE> changes;
  for (size_t k = 0; k < lists.size(); ++k) {
    for (int j = 0; j < 2; ++j) {
      lists[k].push_back(MakeFlow({{"r" + std::to_string(k) + "." + std::to_string(j)}}));
      lists[k].back().m_cGroup = 4;
    }
    changes.push_back(FLOWCHANGE{FLOWCHANGE_REPLACE, 4, &lists[k]});
  }
  ch.ChangeFlows(changes);
  const std::vector<std::string> want = {"s0", "r4999.0", "r4999.1", "s2"};
  EXPECT_EQ(Look(ch, 0).labels, want);
  EXPECT_EQ(ch.m_nRunSerial, 3 + 2 * 5000);
}

// Changes applied as they come outside the character's pass, their letters found in the
// index and replaced in place where they stand together and as many replace them, leave
// what the removal and the set-up of each leave, the refusals near the bound included.
TEST(FlowChanges, DirectChangesMatchARemovalAndASetUpEach) {
  StageWorld w;
  const struct {
    int changes;
    size_t room;
  } cases[] = {{1, 0}, {6, 0}, {40, 0}, {200, 0}, {12, 14}, {40, 30}};
  for (const auto& c : cases) {
    std::optional<Filler> filler;
    if (c.room) filler.emplace(c.room);
    for (unsigned seed = 1; seed <= 60; ++seed) {
      ChangeMaker make(seed * 173 + static_cast<unsigned>(c.changes));
      const Trial t = MakeTrial(make, c.changes, true);
      const Outcome want = OneByOne(t);
      w.m_mode.m_bQuit = 0;
      const size_t boxes = plat::TakeMessageBoxLog().size();
      const Outcome got = OneByOne(t, true);
      w.m_mode.m_bQuit = 0;
      ASSERT_EQ(plat::TakeMessageBoxLog().size(), boxes) << c.changes << " changes, seed " << seed;
      ASSERT_TRUE(got.bound) << c.changes << " changes, seed " << seed;
      ASSERT_EQ(got.labels, want.labels) << c.changes << " changes, seed " << seed;
      ASSERT_TRUE(got == want) << c.changes << " changes, seed " << seed;
    }
  }
}

// Flows of no commands take no room of the bound on commands: lists of them given again
// and again stop at the bound on flows in play, with the out-of-memory box once, whether
// the changes come one by one or together.
TEST(FlowChanges, ListsOfFlowsWithoutCommandsStopAtTheBoundOnFlows) {
  StageWorld w;
  constexpr size_t kListFlows = 1000;
  cSafeVector<cFlow> list(kListFlows, MakeFlow({}));
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "together" : "one by one");
    plat::TakeMessageBoxLog();
    PlainChara ch;
    const size_t before = cFlowRunCount::Live();
    const size_t fit = (kMaxStageFlows - before) / kListFlows;
    std::vector<cSafeVector<cFlow>> lists(fit + 5, list);
    if (together) {
      std::vector<FLOWCHANGE> changes;
      for (cSafeVector<cFlow>& l : lists) changes.push_back(FLOWCHANGE{FLOWCHANGE_ADD, 0, &l});
      ch.ChangeFlows(changes);
    } else {
      for (cSafeVector<cFlow>& l : lists) ch.SetupFlows(l, true, -1);
    }
    EXPECT_EQ(ch.m_FlowRuns.size(), fit * kListFlows);
    EXPECT_LE(cFlowRunCount::Live(), kMaxStageFlows);
    EXPECT_EQ(plat::TakeMessageBoxLog().size(), 1u);
    EXPECT_EQ(w.m_mode.m_bQuit, 1);
    w.m_mode.m_bQuit = 0;
  }
}
