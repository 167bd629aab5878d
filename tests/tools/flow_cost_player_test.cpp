// The real player on copies of the sample whose cave stage holds flows that would cost
// more than a frame can take were each restart or removal to go over all the flows
// again: twelve before-stage flows of the hero that restart each other (beside the
// hero's own), and 30,000 flows of one letter deleted with one "削除": a neighbour's
// once, and 10,000 of the hero's, which an item gives back, at every step; and 20,000
// flows of the hero that each give an item at every step, whose list replaces the hero's
// first flow (the step's changes are applied after its pass).  Each copy reaches its
// play frames and plays them to the end of the run; the player exits normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "data/records/chara_data.h"
#include "data/records/item_data.h"
#include "data/tables/cmd_kinds.h"
#include "foundation/globals.h"
#include "shell/game.h"
#include "stage/mode/mode_stage.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
using tool_test::SampleCopy;

constexpr const char* kStage = "data\\stgz\\c02-1.stgz_000";
constexpr int kFrames = 120;
constexpr int kRestartingFlows = 12;
constexpr int kDeletedFlows = 30000;
// Given back and deleted at every step.
constexpr int kCycledFlows = 10000;
// Each gives an item at every step, whose list replaces one flow.
constexpr int kGivingFlows = 20000;
// A group and a letter the cave's own characters and flows do not use.
constexpr int kGroupNeighbour = 7;
constexpr int kLetterA = 1, kLetterB = 2, kLetterHero = 8;
constexpr int kTargetById = 3;
constexpr int kFlowChangeAdd = 0, kFlowChangeReplace = 1;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  for (size_t i = 0; i < params.size(); ++i) c.m_Params.At(i) = params[i];
  c.m_cNoWait = noWait ? 1 : 0;
  c.m_sUseTime = 0;
  return c;
}

cFlow FlowOf(std::vector<cFlowCmd> cmds, int trigger, int letter) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  f.m_cGroup = static_cast<uint8_t>(letter);
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

// A flying computer character beside the hero, acting wherever it is.
cCharaData Beside(const cCharaData& hero, int dx, int group) {
  cCharaData c;
  c.Register(kDataVersion);
  c.SetDefault();
  c.m_cSide = OBJKIND_COMPUTER;
  c.m_sPicture = 1;
  c.m_wX = static_cast<uint16_t>(hero.m_wX + dx);
  c.m_wY = static_cast<uint16_t>(hero.m_wY > 2 ? hero.m_wY - 2 : 0);
  c.m_nCarriedItem = -1;
  c.m_cFlying = MOVETYPE_FLY_THROUGH;
  c.m_cActivation = ACTIVATION_ONCE;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_nMaxHP = 5;
  return c;
}

// An item's "フローの変更" of a mode and a group, without flows yet.
cFlowCmd FlowChange(int mode, int group) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_ITEM;
  c.m_cKind = ITEMCMD_FLOW_CHANGE;
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  c.m_Params.At(0) = mode;
  c.m_Params.At(1) = group;
  return c;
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

TEST(FlowCostPlayer, TheCaveWithFlowsThatRestartEachOtherOrAreDeletedByTheThousandPlays) {
  const Case cases[] = {
      {"twelve before-stage flows of the hero restart all the others",
       [](cStageData&, cCharaData& hero) {
         for (int i = 0; i < kRestartingFlows; ++i)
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
         cItemData item;
         item.m_Cmds.push_back(add);
         s.m_ItemPalette.push_back(item);
         const int itemNo = static_cast<int>(s.m_ItemPalette.size()) - 1;
         hero.m_Flows.push_back(FlowOf({Cmd(CMD_FLOW_OP, {FLOWOP_DELETE, FLOWSCOPE_ID, kLetterA}),
                                        Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})},
                                       TRIGGER_ALWAYS, kLetterHero));
       }},
      {"20,000 flows of the hero each give an item at every step whose list replaces the hero's first flow",
       [](cStageData& s, cCharaData& hero) {
         cFlowCmd replace = FlowChange(kFlowChangeReplace, kLetterB);
         replace.m_Flows.push_back(FlowOf({Cmd(CMD_WAIT, {}, false)}, TRIGGER_NONE, kLetterB));
         cItemData item;
         item.m_Cmds.push_back(replace);
         s.m_ItemPalette.push_back(item);
         const int itemNo = static_cast<int>(s.m_ItemPalette.size()) - 1;
         hero.m_Flows.insert(hero.m_Flows.begin(), replace.m_Flows[0]);
         for (int i = 0; i < kGivingFlows; ++i)
           hero.m_Flows.push_back(
               FlowOf({Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, itemNo})}, TRIGGER_ALWAYS, kLetterHero));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SampleCopy game;
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      cStageData stage;
      ASSERT_EQ(stage.LoadFile(kStage), 1);
      const int h = stage.FindHero();
      ASSERT_GE(h, 0);
      for (const cCharaData& c : stage.m_Charas) {
        ASSERT_NE(c.m_cGroup, kGroupNeighbour);
        for (const cFlow& f : c.m_Flows) {
          ASSERT_NE(f.m_cGroup, kLetterA);
          ASSERT_NE(f.m_cGroup, kLetterB);
        }
      }
      cCharaData hero = stage.m_Charas.At(h);
      k.change(stage, hero);
      stage.m_Charas.At(h) = hero;
      ASSERT_EQ(stage.SaveFile(kStage), 1);
    }));
    const std::string lock = game / ".lock";
    // Far more time than the frames take: a frame that went over every flow again for
    // each restart or removal takes seconds, and the run would not end in it.
    const tool_test::Run run = tool_test::RunCommand(
        "mkdir -p -m 700 " + tool_test::Quote(lock) + " && cd " + tool_test::Quote(game.path()) +
        " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_FRAMES=" +
        std::to_string(kFrames) + " PLAYER_SHOT_DIR=" + tool_test::Quote(lock) + " PLAYER_LOCK_DIR=" +
        tool_test::Quote(lock) + " timeout -s KILL 240 " + tool_test::Quote(tool_test::ToolPath("player")) +
        " 'data\\stgz\\c02-1.stgz' 2>" + tool_test::Quote(lock + "/stderr"));
    std::ifstream err(lock + "/stderr");
    std::string report((std::istreambuf_iterator<char>(err)), {});
    report.resize(std::min<size_t>(report.size(), 2000));
    EXPECT_EQ(run.signal, 0) << report;
    EXPECT_EQ(run.status, 0) << report;
    std::ifstream digest(lock + "/digest.txt");
    const std::string frames((std::istreambuf_iterator<char>(digest)), {});
    EXPECT_GT(PlayFramesShown(frames), 0) << "no play frame was shown";
  }
}

}  // namespace
