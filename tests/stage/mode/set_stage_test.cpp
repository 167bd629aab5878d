#include <gtest/gtest.h>

#include <new>


#include "data/project/common_palette.h"
#include "data/records/ed_shot.h"
#include "stage/mode/play_support.h"
#include "stage/grid/stage_grid.h"
#include "stage/scenarios/play_scenario.h"
#include "data/tables/cmd_kinds.h"
#include "flow/run/flow_run.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"

using playtest::PlayWorld;

namespace {

stagetest::StageSpec Wide() {
  stagetest::StageSpec s;
  s.width = 60;
  s.height = 20;
  return s;
}

cItemData ItemPlacement(int x, int y) {
  cItemData item;
  item.m_sPicture = 1;
  item.m_wX = static_cast<uint16_t>(x);
  item.m_wY = static_cast<uint16_t>(y);
  return item;
}

}  // namespace

TEST(SetStage, MusicRequestsFollowTheKindOfEntry) {
  struct Case {
    int newAttempt, keep, current, row;
    bool requested;
  } cases[] = {
      {1, 0, 3, 3, true},   // a new entry restarts the music
      {1, 1, 3, 3, false},  // unless it keeps the same row playing
      {1, 1, 0, 0, true},   // row 0 is always requested (it stops the music)
      {1, 1, 2, 3, true},
      {0, 0, 3, 3, false},  // a retry keeps the music that plays
      {0, 0, 2, 3, true},
  };
  for (const Case& c : cases) {
    PlayWorld world(Wide());
    g_PlayStage.m_nMusicRow = c.row;
    g_PlayStage.m_bKeepMusic = c.keep;
    g_PlayStage.m_bMusicLoop = 1;
    *MusicRowTarget() = c.current;
    world.m_mode.SetStage(0, c.newAttempt);
    std::vector<playtest::Request> expected;
    if (c.requested) expected.push_back({WM_REQUEST_BGM, kStageMusicSlot, c.row});
    EXPECT_EQ(playtest::Requests(), expected) << c.newAttempt << c.keep << c.current << c.row;
    EXPECT_EQ(*MusicArgTarget(), c.requested ? 1 : *MusicArgTarget());
  }
}

TEST(SetStage, SetsUpOneHeroAndTheScrollAroundIt) {
  PlayWorld world(Wide(), 30, 10);
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  ASSERT_EQ(g_Heroes.size(), 1u);
  const cHero& hero = *FirstHero();
  EXPECT_EQ(hero.m_nKey, 0);
  EXPECT_EQ(m.m_nCharaSerial, 1);
  EXPECT_EQ(m.m_nHeroCount, 1);
  const double x = hero.m_dX;
  EXPECT_DOUBLE_EQ(m.m_ScrollX.m_dPos, x - 320 + hero.m_nWidth / 2);
  EXPECT_DOUBLE_EQ(m.m_ScrollY.m_dPos, hero.m_dY - 240 + hero.m_nHeight / 2);
  // A second attempt replaces the hero; the placement's offset moves it.
  g_PlayStage.m_Charas.At(0).m_sOffsetX = 8;
  m.SetStage(0, 0);
  ASSERT_EQ(g_Heroes.size(), 1u);
  EXPECT_DOUBLE_EQ(FirstHero()->m_dX, x + 8);
  // Near the left edge the view stops at the stage's edge.
  g_PlayStage.m_Charas.At(0).m_wX = 0;
  m.SetStage(0, 0);
  EXPECT_EQ(m.m_ScrollX.m_dPos, m.m_ScrollX.m_nMin);
  EXPECT_EQ(m.m_ScrollX.m_bAtLimit, 1);
}

TEST(SetStage, StartPositionOfTheProgressMovesTheHero) {
  PlayWorld world(Wide(), 5, 5);
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  const double x = FirstHero()->m_dX, y = FirstHero()->m_dY;
  g_Progress.m_bStartPos = 1;
  g_Progress.m_nStartX = 9;
  g_Progress.m_nStartY = 7;
  g_Progress.m_nStartFacing = 1;
  m.SetStage(0, 0);
  EXPECT_DOUBLE_EQ(FirstHero()->m_dX, x + 4 * 32);
  EXPECT_DOUBLE_EQ(FirstHero()->m_dY, y + 2 * 32);
  EXPECT_EQ(g_PlayStage.m_Charas.At(0).m_cFacing, 1);
}

TEST(SetStage, ResetsTheAttemptsCountersAndSwitches) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  g_PlayStage.m_nHitLevel = 3;
  g_PlayStage.m_nHitChecks = 2;
  g_PlayStage.m_Areas[AREA_BLOCK_CHARAS].m_bBottom = 1;
  g_PlayStage.m_bTimeLimit = 0;
  m.m_nPlayTime = 77;
  m.m_nEndRequest = 1;
  m.SetStage(0, 1);
  EXPECT_EQ(std::vector<int>(m.m_GroupHitSteps.begin(), m.m_GroupHitSteps.end()), (std::vector<int>{1, 1, 0}));  // t = 0, 1.5
  EXPECT_EQ(m.m_nTimeLimit, 999);
  EXPECT_EQ(m.m_bTimeStopped, 1);
  EXPECT_EQ(m.m_nPlayTime, 0);
  EXPECT_EQ(m.m_nEndRequest, 0);
  EXPECT_EQ(m.m_StageVars.size(), 1000u);
  EXPECT_EQ(m.m_AppearSwitches.size(), 60u);
  EXPECT_EQ(m.m_CharaGroups.size(), 8u);
  EXPECT_EQ(m.m_ShotGroups.size(), 8u);
  EXPECT_EQ(m.m_bRemoveCharas, 0);
  EXPECT_EQ(m.m_bRemoveBlockCharas, 1);
  EXPECT_EQ(m.m_bRemoveItems, 0);
  EXPECT_EQ(m.m_nSeed, 1234);
  EXPECT_EQ(g_Replay.m_nSeed, 1234);
  EXPECT_EQ(playtest::GameFps(), 60);
  // The hero is in the group list of its group.
  const auto& group = m.m_CharaGroups.At(FirstHero()->m_nBlockKind);
  EXPECT_EQ(std::count(group.begin(), group.end(), FirstHero()), 1);
}

TEST(SetStage, LiveAttemptsKeepTheLastLogAsThePreviousOne) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  m.m_nState = STAGE_PLAY;
  m.Play();
  m.Play();
  SetSeedOverride(true, 99);
  m.SetStage(0, 0);
  EXPECT_EQ(g_PrevReplay.FrameCount(), 2);
  EXPECT_EQ(g_PrevReplay.m_nSeed, 1234);
  EXPECT_EQ(g_Replay.FrameCount(), 0);
  EXPECT_EQ(m.m_nSeed, 99);
  // Without replay recording the seed stays.
  g_SystemData.m_bReplaySave = 0;
  SetSeedOverride(true, 5);
  m.SetStage(0, 0);
  EXPECT_EQ(m.m_nSeed, 99);
}

TEST(SetStage, GridFailureLeavesTheModeFailedAndTheHeroesAlone) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  cCharaBase* hero = g_Heroes.At(0);
  g_PlayStage.m_nWidth = 0;
  PlayWorld::TakeCloses();
  m.SetStage(0, 1);
  EXPECT_TRUE(m.IsFailed());
  EXPECT_EQ(PlayWorld::TakeCloses(), 1);
  ASSERT_EQ(g_Heroes.size(), 1u);
  EXPECT_EQ(g_Heroes.At(0), hero);
}

TEST(SetStage, CarriedItemIsNotPlacedASecondTime) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  cCharaData carrier = PlayWorld::Placement(10, 5, OBJKIND_COMPUTER);
  carrier.m_nCarriedItem = 1;
  g_PlayStage.m_Charas.push_back(carrier);
  g_PlayStage.m_Items.push_back(ItemPlacement(3, 3));
  g_PlayStage.m_Items.push_back(ItemPlacement(4, 4));
  m.SetStage(0, 1);
  ASSERT_EQ(g_Items.size(), 1u);
  EXPECT_DOUBLE_EQ(g_Items.front().m_dX, (3 + 10) * 32 + g_Items.front().m_nBasePicOffX + 0.5);
  EXPECT_EQ(m.m_nItemSerial, 2) << "the carried item took a key too";
  EXPECT_EQ(g_Items.front().m_nKey, 1);
}

TEST(SetStage, SpawnedCopiesOutsideTheAreaAreDropped) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  cCharaData placement = PlayWorld::Placement(0, 0, OBJKIND_COMPUTER);
  placement.m_cCopies = 3;
  placement.m_sOffsetXStep = -200;  // copies 2 and 3 lie left of the area
  int key = 7;
  std::list<cCharaBase*> list;
  m.SpawnChara(list, 0, 0, &key, placement, nullptr);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(key, 9);
  for (cCharaBase* c : list) {
    EXPECT_GE(c->m_dX, 0);
    delete c;
  }
}

TEST(SetStage, PlacedCharactersJoinTheirGroupAndLeaveIt) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  g_PlayStage.m_Charas.push_back(PlayWorld::Placement(10, 5, OBJKIND_COMPUTER));
  m.SetStage(0, 1);
  ASSERT_EQ(g_Charas.size(), 1u);
  cCharaBase* c = g_Charas.front();
  if (c->m_Targets.empty()) GTEST_SKIP() << "needs the character set-up";
  const auto& group = m.m_CharaGroups.At(c->m_nBlockKind);
  EXPECT_EQ(std::count(group.begin(), group.end(), c), 1);
  EXPECT_EQ(m.m_nCharaSerial, 2);
  m.EraseChara(g_Charas.begin());
  EXPECT_TRUE(g_Charas.empty());
  EXPECT_EQ(std::count(group.begin(), group.end(), c), 0);
}

// A new attempt starts with no key history: with button 1 held across the restart,
// the rows that key sequences read look as if the button had just been pressed, as
// they do when the attempt is played back from its replay.
TEST(SetStage, AnAttemptStartsWithoutTheKeyHistoryOfTheLastOne) {
  PlayWorld world(Wide());
  cModeStage& m = world.m_mode;
  m.SetStage(0, 1);
  m.m_nState = STAGE_PLAY;
  cInput& input = g_Inputs.At(0);
  for (int frame = 0; frame < 10; ++frame) {
    input.m_wButtons = 1;
    m.Play();
  }
  ASSERT_EQ(input.m_BtnEdges.At(1).At(0).nFrames, 10);
  m.SetStage(0, 0);
  ASSERT_FALSE(m.IsFailed());
  m.m_nState = STAGE_PLAY;
  input.m_wButtons = 1;
  m.Play();
  cInput fresh;
  fresh.m_wButtons = 1;
  fresh.UpdateEdgeLists();
  for (int r = 0; r < kBtnEdgeRows; ++r) {
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(input.m_BtnEdges.At(r).At(i).nState, fresh.m_BtnEdges.At(r).At(i).nState) << r << " " << i;
      EXPECT_EQ(input.m_BtnEdges.At(r).At(i).nFrames, fresh.m_BtnEdges.At(r).At(i).nFrames) << r << " " << i;
    }
  }
  for (int r = 0; r < kDirEdgeRows; ++r) EXPECT_EQ(input.m_DirEdges.At(r).At(1).nFrames, 0) << r;
}

// Memory that runs out while an attempt is set up (here in a flow that runs before the
// stage starts) ends the player in order: the set-up box, a close, the mode failed and
// nothing left of the attempt's characters.
TEST(SetStage, RunningOutOfMemoryEndsTheSetUpInOrder) {
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  for (const bool firstAttempt : {true, false}) {
    scenariotest::PlayScenario sc(scenariotest::ViewSizedStage(11));
    cModeStage& m = sc.world.m_mode;
    const cFlow before = scenariotest::FlowOf({scenariotest::Command(CMD_FLOW_OP, true)}, TRIGGER_BEFORE_STAGE);
    sc.Place(10, 7, MOVETYPE_FLY_THROUGH, {before});
    static int s_throws;
    s_throws = firstAttempt ? 1 : 0;
    const CmdExecFunc old = SetCmdExecOverride([](cCharaBase&, cCmdRun&) -> int {
      if (s_throws) throw std::bad_alloc();
      return 1;
    });
    if (!firstAttempt) {
      m.SetStage(0, 1);  // an attempt that went well, then one that runs out
      ASSERT_FALSE(m.IsFailed());
      s_throws = 1;
    }
    PlayWorld::TakeCloses();
    EXPECT_NO_THROW(m.SetStage(0, 1));
    SetCmdExecOverride(old);
    EXPECT_TRUE(m.IsFailed());
    EXPECT_EQ(PlayWorld::TakeCloses(), 1);
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_TRUE(g_Charas.empty());
    EXPECT_TRUE(m.m_Shots.empty());
  }
  plat::ForceHeadless(-1);
}

// Memory that runs out in a frame of play (here in an always-flow's command) ends the
// stage as its bounds do: the out-of-memory box once, the stage quits and no later
// frame simulates.
TEST(SetStage, RunningOutOfMemoryAtPlayEndsTheStageWithTheBox) {
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  scenariotest::PlayScenario sc(scenariotest::ViewSizedStage(11));
  cModeStage& m = sc.world.m_mode;
  sc.Place(10, 7, MOVETYPE_FLY_THROUGH, {scenariotest::FlowOf({scenariotest::Command(CMD_FLOW_OP, true)})});
  m.SetStage(0, 1);
  ASSERT_FALSE(m.IsFailed());
  static int s_runs;
  s_runs = 0;
  const CmdExecFunc old = SetCmdExecOverride([](cCharaBase&, cCmdRun&) -> int {
    ++s_runs;
    throw std::bad_alloc();
  });
  m.m_nState = STAGE_PLAY;
  for (int frame = 0; frame < 3; ++frame) EXPECT_NO_THROW(m.Run());
  SetCmdExecOverride(old);
  EXPECT_EQ(s_runs, 1) << "no frame after the one that ran out";
  EXPECT_TRUE(m.m_bQuit);
  EXPECT_TRUE(m.IsFailed());
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
  plat::ForceHeadless(-1);
}
