// Flows built in code for the tests that play the sample's cave stage in the real player
// with characters and flows added to it: commands and flows, a character beside the
// hero, the cave's hero changed in a copy of the sample, and the player's run on it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "data/records/chara_data.h"
#include "data/tables/cmd_kinds.h"
#include "foundation/globals.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace cave_test {

constexpr const char* kCaveFile = "data\\stgz\\c02-1.stgz_000";

// A command of the kind with its parameters (the rest 0), no use time.
inline cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true, int group = CMDGROUP_FLOW) {
  cFlowCmd c;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  for (size_t i = 0; i < params.size(); ++i) c.m_Params.At(i) = params[i];
  c.m_cNoWait = noWait ? 1 : 0;
  c.m_sUseTime = 0;
  return c;
}

inline cFlow FlowOf(std::vector<cFlowCmd> cmds, int trigger = TRIGGER_ALWAYS, int letter = 0) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  f.m_cGroup = static_cast<uint8_t>(letter);
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

// A flying computer character of group beside the hero, acting wherever it is.
inline cCharaData Beside(const cCharaData& hero, int dx, int group, std::vector<cFlow> flows = {}) {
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
  for (cFlow& f : flows) c.m_Flows.push_back(f);
  return c;
}

// Loads the cave of the game copy, gives change the stage and a copy of its hero, puts
// the hero back and saves the stage.
inline void ChangeCave(const std::string& game, const std::function<void(cStageData&, cCharaData& hero)>& change) {
  ASSERT_TRUE(tool_test::InGameFolder(game, [&] {
    cStageData stage;
    ASSERT_EQ(stage.LoadFile(kCaveFile), 1);
    const int h = stage.FindHero();
    ASSERT_GE(h, 0);
    cCharaData hero = stage.m_Charas.At(h);
    change(stage, hero);
    stage.m_Charas.At(h) = hero;
    ASSERT_EQ(stage.SaveFile(kCaveFile), 1);
  }));
}

// The real player, headless, on the cave of the game copy for some frames, killed after
// `seconds`; with `env`, more settings ("NAME=value ...").
struct CaveRun {
  tool_test::Run run;
  std::string report;  // the start of what it wrote to stderr (the sanitizer's report)
  std::string lock;    // its lock folder, where PLAYER_SHOT_DIR may point
};
inline CaveRun PlayCave(const std::string& game, int frames, int seconds, const std::string& env = "") {
  CaveRun r;
  r.lock = game + "/.lock";
  r.run = tool_test::RunPlayer(game, "PLAYER_FRAMES=" + std::to_string(frames) + " " + env, "'data\\stgz\\c02-1.stgz'",
                               seconds);
  std::ifstream err(r.lock + "/stderr");
  r.report.assign(std::istreambuf_iterator<char>(err), {});
  r.report.resize(std::min<size_t>(r.report.size(), 2000));
  return r;
}

}  // namespace cave_test
