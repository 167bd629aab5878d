// The real player on copies of the sample whose cave stage holds flows that would cost
// more than a frame can take were each restart or removal to go over all the flows
// again: twelve before-stage flows of the hero that restart each other (beside the
// hero's own), and 50,000 of them (each one's run starts the next inside it, deeper
// than a stack holds); 30,000 flows of one letter deleted with one "削除": a neighbour's
// once, and 10,000 of the hero's, which an item gives back, at every step; 20,000 flows
// of the hero that each give an item at every step, whose list replaces the hero's
// first flow (the step's changes are applied after its pass), and 15,000 flows of a
// neighbour that do the same (each change applied as it comes, beside 15,000 flows of
// the hero); 10,000 flows of the hero that each give an item at every step whose list
// adds 100 flows of no commands (they stop at the bound on flows in play, with the
// out-of-memory box); and 20,000 flows of the hero that restart all the others or their
// whole letter at every step.  Each copy
// reaches its play frames and plays them to the end of the run; the player exits
// normally.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/records/item_data.h"
#include "platform/text/sjis.h"
#include "shell/game.h"
#include "stage/mode/mode_stage.h"
#include "tools/cave_flows.h"

namespace {
using cave_test::Beside;
using cave_test::Cmd;
using cave_test::FlowOf;
using tool_test::SampleCopy;

constexpr int kFrames = 120;
constexpr int kRestartingFlows = 12;
// As many, each started inside the run of the one before: deeper than a stack holds.
constexpr int kNestedRestartingFlows = 50000;
constexpr int kDeletedFlows = 30000;
// Given back and deleted at every step.
constexpr int kCycledFlows = 10000;
// Each gives an item at every step, whose list replaces one flow.
constexpr int kGivingFlows = 20000;
// A neighbour's, each giving the hero an item at every step whose list replaces one of
// the hero's flows, and as many flows of the hero beside it.
constexpr int kNeighbourGivingFlows = 15000;
// Each gives an item at every step whose list adds as many flows of no commands (which
// the bound on commands does not count): a million flows a step.
constexpr int kGivingEmptyFlows = 10000, kEmptyFlowsGiven = 100;
// Each restarts all the others, or its whole letter, at every step.
constexpr int kRestartingEachOther = 20000;
// A group and a letter the cave's own characters and flows do not use.
constexpr int kGroupNeighbour = 7;
constexpr int kLetterA = 1, kLetterB = 2, kLetterC = 3, kLetterHero = 8;
constexpr int kTargetById = 3;
constexpr int kFlowChangeAdd = 0, kFlowChangeReplace = 1;

// An item's "フローの変更" of a mode and a group, without flows yet.
cFlowCmd FlowChange(int mode, int group) { return Cmd(ITEMCMD_FLOW_CHANGE, {mode, group}, false, CMDGROUP_ITEM); }

// The stage palette's new item of one command; its number.
int AddItem(cStageData& s, const cFlowCmd& cmd) {
  cItemData item;
  item.m_Cmds.push_back(cmd);
  s.m_ItemPalette.push_back(item);
  return static_cast<int>(s.m_ItemPalette.size()) - 1;
}

// An item's change that replaces letter B with one flow of letter B that nothing starts.
cFlowCmd ReplaceLetterB() {
  cFlowCmd replace = FlowChange(kFlowChangeReplace, kLetterB);
  replace.m_Flows.push_back(FlowOf({Cmd(CMD_WAIT, {}, false)}, TRIGGER_NONE, kLetterB));
  return replace;
}

// A flow of letter A that nothing starts.
cFlow Idle() { return FlowOf({Cmd(CMD_WAIT, {}, false)}, TRIGGER_NONE, kLetterA); }

struct Case {
  const char* what;
  std::function<void(cStageData&, cCharaData& hero)> change;
};

// The frames of the stage's play that the player showed (from its digest).
int PlayFramesShown(const std::string& digest) {
  std::istringstream in(digest);
  int shown = 0;
  for (std::string line; std::getline(in, line);) {
    int frame = 0, mode = 0, state = 0;
    if (std::sscanf(line.c_str(), "frame %d mode %d state %d", &frame, &mode, &state) == 3 &&
        mode == GAMEMODE_STAGE && state == STAGE_PLAY)
      ++shown;
  }
  return shown;
}

// The changed cave of the game copy played for kFrames frames (far more time given than
// the frames take: a frame that went over every flow again for each restart or removal
// takes seconds, and the run would not end in it).  The run ends normally; the play
// frames its digest shows and what it wrote to stderr.
struct Played {
  int shown = 0;
  std::string errors;
};
Played PlayChangedCave(const SampleCopy& game) {
  const std::string shots = game / ".lock";
  const cave_test::CaveRun r = cave_test::PlayCave(
      game.path(), kFrames, 240, "PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_SHOT_DIR=" + tool_test::Quote(shots));
  EXPECT_EQ(r.run.signal, 0) << r.report;
  // A case whose flows pass what memory holds ends on the player's box: a failed end.
  EXPECT_EQ(r.run.status, r.report.find("[message box]") == std::string::npos ? 0 : 1) << r.report;
  Played played;
  std::ifstream digest(r.lock + "/digest.txt");
  played.shown = PlayFramesShown(std::string((std::istreambuf_iterator<char>(digest)), {}));
  std::ifstream err(r.lock + "/stderr");
  played.errors.assign(std::istreambuf_iterator<char>(err), {});
  return played;
}

TEST(FlowCostPlayer, TheCaveWithFlowsThatRestartEachOtherOrAreDeletedByTheThousandPlays) {
  const Case cases[] = {
      {"twelve before-stage flows of the hero restart all the others",
       [](cStageData&, cCharaData& hero) {
         for (int i = 0; i < kRestartingFlows; ++i)
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_FLOW_OP, {FLOWOP_START, FLOWSCOPE_OTHERS})}, TRIGGER_BEFORE_STAGE, kLetterHero));
       }},
      {"50,000 before-stage flows of the hero restart all the others, each run inside the one before",
       [](cStageData&, cCharaData& hero) {
         for (int i = 0; i < kNestedRestartingFlows; ++i)
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_FLOW_OP, {FLOWOP_START, FLOWSCOPE_OTHERS})}, TRIGGER_BEFORE_STAGE, kLetterHero));
       }},
      {"a neighbour's 30,000 flows of letter A deleted by one command of the hero's flow",
       [](cStageData& s, cCharaData& hero) {
         cCharaData n = Beside(hero, 3, kGroupNeighbour);
         for (int i = 0; i < kDeletedFlows; ++i) n.m_Flows.push_back(Idle());
         s.m_Charas.push_back(n);
         hero.m_Flows.push_back(FlowOf({Cmd(CMD_SET_TARGET, {0, kTargetById, kGroupNeighbour}),
                                        Cmd(CMD_FLOW_OP, {FLOWOP_DELETE, FLOWSCOPE_ID, kLetterA, CMDOBJ_TARGET1})},
                                       TRIGGER_ALWAYS, kLetterHero));
       }},
      {"an item gives the hero 10,000 flows of letter A at every step, and the hero's flow deletes them",
       [](cStageData& s, cCharaData& hero) {
         cFlowCmd add = FlowChange(kFlowChangeAdd, 0);
         for (int i = 0; i < kCycledFlows; ++i) add.m_Flows.push_back(Idle());
         const int itemNo = AddItem(s, add);
         hero.m_Flows.push_back(FlowOf({Cmd(CMD_FLOW_OP, {FLOWOP_DELETE, FLOWSCOPE_ID, kLetterA}),
                                        Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})},
                                       TRIGGER_ALWAYS, kLetterHero));
       }},
      {"20,000 flows of the hero each give an item at every step whose list replaces the hero's first flow",
       [](cStageData& s, cCharaData& hero) {
         const cFlowCmd replace = ReplaceLetterB();
         const int itemNo = AddItem(s, replace);
         hero.m_Flows.insert(hero.m_Flows.begin(), replace.m_Flows[0]);
         for (int i = 0; i < kGivingFlows; ++i)
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})}, TRIGGER_ALWAYS, kLetterHero));
       }},
      {"a neighbour's 15,000 flows each give the hero an item at every step whose list replaces the hero's "
       "first flow, beside 15,000 flows of the hero",
       [](cStageData& s, cCharaData& hero) {
         const cFlowCmd replace = ReplaceLetterB();
         const int itemNo = AddItem(s, replace);
         hero.m_Flows.insert(hero.m_Flows.begin(), replace.m_Flows[0]);
         for (int i = 0; i < kNeighbourGivingFlows; ++i) hero.m_Flows.push_back(Idle());
         cCharaData n = Beside(hero, 3, kGroupNeighbour);
         for (int i = 0; i < kNeighbourGivingFlows; ++i)
           n.m_Flows.push_back(FlowOf({Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})}, TRIGGER_ALWAYS, kLetterC));
         s.m_Charas.push_back(n);
       }},
      {"10,000 flows of the hero each give an item at every step whose list adds 100 flows of no commands",
       [](cStageData& s, cCharaData& hero) {
         cFlowCmd add = FlowChange(kFlowChangeAdd, 0);
         for (int i = 0; i < kEmptyFlowsGiven; ++i) add.m_Flows.push_back(FlowOf({}, TRIGGER_NONE, kLetterA));
         const int itemNo = AddItem(s, add);
         for (int i = 0; i < kGivingEmptyFlows; ++i)
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})}, TRIGGER_ALWAYS, kLetterHero));
       }},
      {"20,000 flows of the hero each restart all the others at every step, half of them of one letter",
       [](cStageData&, cCharaData& hero) {
         for (int i = 0; i < kRestartingEachOther; ++i) {
           const bool others = i % 2 == 0;
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_FLOW_OP, {FLOWOP_START, others ? FLOWSCOPE_OTHERS : FLOWSCOPE_ID, kLetterC}),
                       Cmd(CMD_WAIT, {}, false)},
                      TRIGGER_ALWAYS, kLetterC));
         }
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SampleCopy game;
    cave_test::ChangeCave(game.path(), [&](cStageData& stage, cCharaData& hero) {
      for (const cCharaData& c : stage.m_Charas) {
        ASSERT_NE(c.m_cGroup, kGroupNeighbour);
        for (const cFlow& f : c.m_Flows) {
          ASSERT_NE(f.m_cGroup, kLetterA);
          ASSERT_NE(f.m_cGroup, kLetterB);
          ASSERT_NE(f.m_cGroup, kLetterC);
        }
      }
      k.change(stage, hero);
    });
    EXPECT_GT(PlayChangedCave(game).shown, 0) << "no play frame was shown";
  }
}

// Items 1..D of the stage palette where item i's list gives item i + 1 twice, and the
// hero's flow that gives item 1 at every step: the lists one step runs would double with
// every level.  Below the stage's bound on commands the step runs them all and the stage
// plays to the end of the run; past it the step stops at the bound, with the
// out-of-memory box, which closes the player.
TEST(FlowCostPlayer, ItemListsThatGiveEachOtherTwiceStopAtTheStepsBound) {
  const struct {
    int levels;
    bool box;
  } cases[] = {{12, false}, {32, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.levels);
    SampleCopy game;
    cave_test::ChangeCave(game.path(), [&](cStageData& s, cCharaData& hero) {
      const int first = static_cast<int>(s.m_ItemPalette.size());
      for (int i = 0; i < k.levels; ++i) {
        cItemData item;
        if (i + 1 < k.levels)
          for (int twice = 0; twice < 2; ++twice)
            item.m_Cmds.push_back(Cmd(ITEMCMD_GET_ITEM, {CMDPALETTE_STAGE, first + i + 1}, false, CMDGROUP_ITEM));
        s.m_ItemPalette.push_back(item);
      }
      hero.m_Flows.push_back(FlowOf({Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, first})}, TRIGGER_ALWAYS, kLetterHero));
    });
    const Played played = PlayChangedCave(game);
    EXPECT_EQ(played.errors.find(plat::SjisToUtf8("メモリが不足しています！")) != std::string::npos, k.box);
    // The box comes in the first play step, before its frame is shown.
    if (!k.box) {
      EXPECT_GT(played.shown, 0) << "no play frame was shown";
    }
  }
}

}  // namespace
