#include <gtest/gtest.h>

#include "data/flow/flow.h"
#include "data/project/system_data.h"
#include "stage/chara/keyseq_support.h"

using namespace keytest;

namespace {

bool Match(KeyStage& s, std::vector<cKeyCond>& steps, int gap) {
  std::vector<cKeyCond*> ptrs;
  for (cKeyCond& k : steps) ptrs.push_back(&k);
  return s.m_hero.MatchKeyHistory(ptrs, gap);
}

}  // namespace

TEST(KeySequence, ExactHoldOfOneFrameMatchesOnlyTheFirstFrameOfAPress) {
  KeyStage s;
  std::vector<cKeyCond> exact = {Step({{KEYPOS_BUTTON1, HELD}}, KEYCOMBINE_ALL, 1, 1, false)};
  std::vector<cKeyCond> any = {Step({{KEYPOS_BUTTON1, HELD}})};
  s.Feed(0, 0, 5);
  EXPECT_FALSE(Match(s, exact, 0));
  s.Feed(0, B1, 1);
  EXPECT_TRUE(Match(s, exact, 0));
  EXPECT_TRUE(Match(s, any, 0));
  s.Feed(0, B1, 1);
  EXPECT_FALSE(Match(s, exact, 0));
  EXPECT_TRUE(Match(s, any, 0));
}

// Button 2, then button 1, with idle frames between them: the older step is found when
// the gap allowance covers the idle frames.
TEST(KeySequence, GapAllowanceBridgesIdleFramesBetweenSteps) {
  struct Case {
    int idle, gap;
    bool expect;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 2, true}, {3, 5, true}};
  for (const Case& t : cases) {
    KeyStage s;
    s.Feed(0, 0, 10);
    s.Feed(0, B2, 3);
    s.Feed(0, 0, t.idle);
    s.Feed(0, B1, 2);
    std::vector<cKeyCond> steps = {Step({{KEYPOS_BUTTON2, HELD}}), Step({{KEYPOS_BUTTON1, HELD}})};
    EXPECT_EQ(Match(s, steps, t.gap), t.expect) << "idle " << t.idle << " gap " << t.gap;
  }
}

// Button 2 ends after button 3 began, and the newer step "button 1 or 3" is 5 frames
// long: the older step holds only one frame later than the search began, where the
// newer step holds too.  Older data accept that; newer data do not.
TEST(KeySequence, LateOlderStepCountsOnlyWithTheOldDataSwitch) {
  const cSystemData saved = g_SystemData;
  struct Case {
    int gap, compat;
    bool expect;
  } cases[] = {{0, 0, false}, {1, 0, false}, {1, 1, true}, {0, 1, false}};
  for (const Case& t : cases) {
    g_SystemData.m_bCompat669 = t.compat;
    KeyStage s;
    s.Feed(0, 0, 10);
    s.Feed(0, B2 | B3, 3);
    s.Feed(0, B1 | B3, 2);
    std::vector<cKeyCond> steps = {Step({{KEYPOS_BUTTON2, HELD}}),
                                   Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_BUTTON3, HELD}}, KEYCOMBINE_ANY)};
    EXPECT_EQ(Match(s, steps, t.gap), t.expect) << "gap " << t.gap << " compat " << t.compat;
  }
  g_SystemData = saved;
}

// Without the repeat switch a sequence fires once per entry; with it, in every test.
TEST(KeySequence, EdgeDetectionFiresOncePerEntry) {
  for (int repeat : {0, 1}) {
    KeyStage s;
    cFlow flow;
    flow.m_cKeyRepeat = static_cast<uint8_t>(repeat);
    flow.m_cTrigger = 0;
    flow.m_cId = 3;
    flow.m_KeyConds.push_back(Step({{KEYPOS_BUTTON1, HELD}}));
    cFlowRun run;
    run.m_pFlow = &flow;
    run.m_KeySteps = {&flow.m_KeyConds[0]};
    const bool held = repeat != 0;
    s.Feed(0, B1, 1);
    EXPECT_TRUE(s.m_hero.CheckKeyConds(run));
    s.Feed(0, B1, 1);
    EXPECT_EQ(s.m_hero.CheckKeyConds(run), held);
    EXPECT_EQ(s.m_hero.m_IdRunning[3], held ? 0 : 1);  // a held sequence holds off its ID
    EXPECT_EQ(s.m_hero.m_bAnyIdEnded, held ? 0 : 1);
    s.Feed(0, 0, 1);
    EXPECT_FALSE(s.m_hero.CheckKeyConds(run));
    EXPECT_EQ(run.m_bKeyHeld, 0);
    s.Feed(0, B1, 1);
    EXPECT_TRUE(s.m_hero.CheckKeyConds(run));
  }
  KeyStage s;
  cFlowRun none;
  EXPECT_TRUE(s.m_hero.CheckKeyConds(none));  // no key steps
}

TEST(KeySequence, FacingRelativeStepsMirrorForACharacterFacingLeft) {
  KeyStage s;
  s.m_hero.m_nDir = 0;
  std::vector<cKeyCond> right = {Step({{KEYPOS_RIGHT, HELD}}, KEYCOMBINE_ALL, 0, 0, true, true)};
  s.Feed(kDirLeft, 0, 1);
  EXPECT_TRUE(Match(s, right, 0));
  EXPECT_FALSE(s.m_hero.MatchKeyState(s.m_input, right[0]));  // the momentary test never mirrors
  s.Feed(kDirRight, 0, 1);
  EXPECT_FALSE(Match(s, right, 0));
  EXPECT_TRUE(s.m_hero.MatchKeyState(s.m_input, right[0]));
  s.m_hero.m_nDir = 1;
  EXPECT_TRUE(Match(s, right, 0));
}

TEST(KeySequence, MatchKeyStateCombinesTheCurrentKeys) {
  KeyStage s;
  s.Feed(kDirRight, B1, 4);
  struct Case {
    cKeyCond step;
    bool expect;
  } cases[] = {
      {Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_BUTTON2, FREE}}), true},
      {Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_BUTTON2, HELD}}), false},
      {Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_BUTTON2, HELD}}, KEYCOMBINE_ANY), true},
      {Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_BUTTON2, HELD}}, KEYCOMBINE_ONE), true},
      {Step({{KEYPOS_BUTTON1, HELD}, {KEYPOS_RIGHT, HELD}}, KEYCOMBINE_ONE), false},
      {Step({{KEYPOS_NO_BUTTON, HELD}}), false},
      {Step({{KEYPOS_ANY_DIR, HELD}, {KEYPOS_NO_DIR, FREE}}), true},
      {Step({{KEYPOS_BUTTON1, HELD}}, 3), false},  // no such combination
      {Step({}), true},
      {Step({}, KEYCOMBINE_ANY), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(s.m_hero.MatchKeyState(s.m_input, cases[i].step), cases[i].expect) << "case " << i;
}

// Steps that test no key as pressed or released match anywhere with a duration of 0, or
// nowhere: a flow's run state visits at most a history's worth (32) of each run of the
// first kind and only a step of the second kind and the last one, and the visit matches
// exactly when the whole sequence does, on histories whose older runs have no frames.
TEST(KeySequence, StepsTestingNoKeyAreVisitedAHistoryAtMost) {
  const cKeyCond anywhere = Step({}), nowhere = Step({}, KEYCOMBINE_ANY);
  const cKeyCond b1 = Step({{KEYPOS_BUTTON1, HELD}}), free2 = Step({{KEYPOS_BUTTON2, FREE}});
  struct Case {
    const char* what;
    std::vector<std::pair<cKeyCond, int>> pieces;  // steps and their counts, oldest first
    size_t visited;
  } cases[] = {
      {"one long run", {{anywhere, 5000}}, 32},
      {"runs around tested steps", {{anywhere, 100}, {b1, 1}, {anywhere, 40}, {free2, 1}, {anywhere, 3}}, 69},
      {"tested steps between runs", {{b1, 1}, {anywhere, 33}, {b1, 1}, {anywhere, 31}}, 65},
      {"a step that never matches", {{b1, 1}, {anywhere, 100}, {nowhere, 1}, {b1, 1}, {anywhere, 50}}, 2},
      {"the last step never matches", {{anywhere, 50}, {nowhere, 1}}, 1},
  };
  const std::vector<std::vector<std::pair<uint16_t, int>>> histories = {
      {}, {{B1, 3}}, {{0, 2}, {B1, 1}}, {{B1, 2}, {0, 1}, {B1, 4}}, {{B2, 1}, {B1 | B2, 2}, {0, 40}, {B1, 1}}};
  int matched = 0;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    for (const auto& feeds : histories) {
      KeyStage s;
      cFlow flow;
      for (const auto& [step, count] : t.pieces) flow.m_KeyConds.insert(flow.m_KeyConds.end(), count, step);
      s.m_hero.m_Data.m_Flows.assign(1, flow);
      s.m_hero.SetupFlows(s.m_hero.m_Data.m_Flows, false, -1);
      ASSERT_EQ(s.m_hero.m_FlowRuns.size(), 1u);
      const cFlowRun& run = s.m_hero.m_FlowRuns[0];
      EXPECT_EQ(run.m_KeySteps.size(), t.visited);
      EXPECT_EQ(run.m_KeySteps.back(), &s.m_hero.m_Data.m_Flows[0].m_KeyConds.back());
      for (const auto& [buttons, frames] : feeds) s.Feed(0, buttons, frames);
      std::vector<cKeyCond> whole(flow.m_KeyConds.begin(), flow.m_KeyConds.end());
      for (int gap : {0, 2}) {
        const bool expect = Match(s, whole, gap);
        EXPECT_EQ(s.m_hero.MatchKeyHistory(run.m_KeySteps, gap), expect) << "gap " << gap;
        matched += expect ? 1 : 0;
      }
    }
  }
  EXPECT_GE(matched, 12);  // the histories make the sequences without a step of nowhere match often
}
