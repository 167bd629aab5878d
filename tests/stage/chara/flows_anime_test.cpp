// Character flows: the animations commands put over a character, which one is drawn,
// and how the flow-operation helpers end, keep and remove them.
#include <gtest/gtest.h>

#include "data/tables/runtime_tables.h"
#include "stage/chara/flows_support.h"

using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {
// An overlay showing picture `frame` for `duration` updates, then ending.
FLOWOVERLAY Overlay(int frame, int countdown, int priority = 1, int serial = 0, int duration = 100) {
  FLOWOVERLAY ov;
  ov.m_Seq.m_Seqs.assign(1, AnimeStepList{{frame, duration, 0}, {-4, 0, 0}});
  ov.m_Seq.Set(0, 1);
  ov.m_bPriority = priority;
  ov.m_nCountdown = countdown;
  ov.m_nSerial = serial;
  return ov;
}

class AnimeSteps {
 public:
  AnimeSteps() : m_saved(g_AnimeSteps) {
    g_AnimeSteps.resize(2);
    g_AnimeSteps[1] = AnimeStepList{{10, 12, 0}, {11, 18, 0}, {12, 6, 1}, {13, 6, 1}, {-4, 0, 0}};
  }
  ~AnimeSteps() { g_AnimeSteps = m_saved; }

 private:
  cSafeVector<cStepList> m_saved;
};
}  // namespace

TEST(FlowAnime, ChoiceOfTheOverlayToDraw) {
  const struct {
    std::vector<std::vector<int>> overlays;  // {frame, countdown, priority, stop}
    int expected;                            // -1: the base animation's frame
  } cases[] = {
      {{}, -1},
      {{{1, 5, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}}, 2},     // nearest its hold frame
      {{{1, -2, 1, 0}, {2, 0, 1, 0}, {3, -1, 1, 0}}, 2},   // past the hold: the phase keeps the latest
      {{{1, -2, 1, 0}, {2, -5, 1, 0}, {3, -1, 1, 0}}, 3},
      {{{1, 5, 0, 0}, {2, 7, 1, 0}}, 2},                   // a priority overlay wins over others
      {{{1, 5, 1, 0}, {2, 0, 0, 0}}, 1},
      {{{1, 5, 0, 0}, {2, 1, 0, 0}}, 1},                   // without priority: the first
      {{{1, 1, 1, 1}, {2, 5, 1, 0}}, 2},                   // stopped overlays are not drawn
      {{{1, 1, 1, 1}}, -1},
  };
  for (const auto& c : cases) {
    StageWorld w;
    PlainChara ch;
    for (const auto& o : c.overlays) {
      ch.m_Overlays.push_back(Overlay(o[0], o[1], o[2]));
      ch.m_Overlays.back().m_bStop = o[3];
    }
    const int base = ch.m_Anime.m_Seqs.empty() ? 0 : ch.m_Anime.GetFrame();
    EXPECT_EQ(ch.CurrentFrame(true), c.expected < 0 ? base : c.expected) << c.overlays.size();
  }
}

TEST(FlowAnime, StepsCountDownAndDropEndedOverlays) {
  StageWorld w;
  PlainChara ch;
  ch.m_Overlays.push_back(Overlay(1, 5, 1, 0, 2));
  ch.m_Overlays.push_back(Overlay(2, 5, 1, 0, 100));
  ch.m_Overlays.back().m_bStop = 1;
  EXPECT_EQ(ch.CurrentFrame(false), 1);
  EXPECT_EQ(ch.m_Overlays.front().m_nCountdown, 4);
  EXPECT_EQ(ch.m_Overlays.back().m_nCountdown, 5);
  // The first overlay reaches its end step and goes; the stopped one is not drawn.
  ch.CurrentFrame(false);
  ASSERT_EQ(ch.m_Overlays.size(), 1u);
  EXPECT_EQ(ch.m_Overlays.front().m_bStop, 1);
}

TEST(FlowAnime, EndKeepAndRemoveBySerial) {
  StageWorld w;
  PlainChara ch;
  const struct {
    int countdown, cmdFrames, serial;
  } list[] = {{-5, 3, 7}, {-5, 6, 7}, {0, 0, 7}, {3, 1, 8}};
  for (const auto& o : list) {
    ch.m_Overlays.push_back(Overlay(1, o.countdown, 1, o.serial));
    ch.m_Overlays.back().m_nCmdFrames = o.cmdFrames;
  }
  // Ended: those already past their command's frames go, the others stop.
  ch.EndFlowAnimes(7);
  ASSERT_EQ(ch.m_Overlays.size(), 2u);
  EXPECT_EQ(ch.m_Overlays.front().m_nCmdFrames, 6);
  EXPECT_EQ(ch.m_Overlays.front().m_bStop, 1);
  EXPECT_EQ(ch.m_Overlays.back().m_bStop, 0);
  ch.KeepFlowAnimes(7);
  EXPECT_EQ(ch.m_Overlays.front().m_bStop, 0);
  ch.RemoveFlowAnimes(7);
  ASSERT_EQ(ch.m_Overlays.size(), 1u);
  EXPECT_EQ(ch.m_Overlays.front().m_nSerial, 8);
}

TEST(FlowAnime, ScheduledOverlaysStartWithTheirCommand) {
  AnimeSteps steps;
  StageWorld w;
  PlainChara ch;
  ch.m_Data.m_Flows.push_back(flowtest::MakeFlow({{"x", 1}}));
  ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
  cFlowRun& run = ch.m_FlowRuns.at(0);
  ANIMESCHEDULE held;
  held.nStart = 0;
  held.sAnime = 1;
  held.sSkip = 5;
  held.sLength = 25;
  held.sCmdFrames = 12;
  held.bHold = 1;
  ANIMESCHEDULE later = held;
  later.nStart = 2;
  later.bHold = 0;
  run.m_AnimeSchedule = {held, later};

  ch.StepFlowAnimes();  // not running
  EXPECT_TRUE(ch.m_Overlays.empty());
  run.m_bRunning = 1;
  run.m_bPaused = 1;
  ch.StepFlowAnimes();
  EXPECT_TRUE(ch.m_Overlays.empty());
  run.m_bPaused = 0;
  ch.StepFlowAnimes();
  ASSERT_EQ(ch.m_Overlays.size(), 1u);
  const FLOWOVERLAY& ov = ch.m_Overlays.front();
  EXPECT_EQ(ov.m_bPriority, 1);
  EXPECT_EQ(ov.m_nCountdown, 25);
  EXPECT_EQ(ov.m_nCmdFrames, 12);
  EXPECT_EQ(ov.m_nSerial, run.m_nSerial);
  EXPECT_EQ(ov.m_Seq.m_nTick, 5);
  // The hold frame lasts through the command: 11 frames longer.
  EXPECT_EQ(ov.m_Seq.m_Seqs.at(0).at(2).nDuration, 17);
  EXPECT_EQ(ov.m_Seq.m_Seqs.at(0).at(3).nDuration, 6);

  run.m_nSteps = 2;
  ch.StepFlowAnimes();
  ASSERT_EQ(ch.m_Overlays.size(), 2u);
  EXPECT_EQ(ch.m_Overlays.back().m_Seq.m_Seqs.at(0).at(2).nDuration, 6);

  // The flow's overlays go with it, beside one of another flow put in by hand.
  ch.m_Overlays.push_back(Overlay(1, 5, 1, run.m_nSerial + 1));
  EXPECT_EQ(ch.RemoveFlowAnimes(run.m_nSerial + 2), 0);
  EXPECT_EQ(ch.RemoveFlowAnimes(run.m_nSerial), 2);
  ch.StepFlowAnimes();
  EXPECT_EQ(ch.EndFlowAnimes(run.m_nSerial), 1);
  EXPECT_EQ(ch.KeepFlowAnimes(run.m_nSerial), 1);
  EXPECT_EQ(ch.RemoveFlowAnimes(run.m_nSerial), 1);
  ASSERT_EQ(ch.m_Overlays.size(), 1u);
  EXPECT_EQ(ch.m_Overlays.front().m_nSerial, run.m_nSerial + 1);
}
