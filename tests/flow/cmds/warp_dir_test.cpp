// The warp-direction switch of the settings: a warp up-left stays diagonal for every
// character in current data, and only for flyers in data saved before 721.
#include <gtest/gtest.h>

#include <cmath>

#include "data/project/system_data.h"
#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/flow_cmd_support.h"
#include "stage/chara/flows_support.h"

namespace {

using flowtest::FlowCmd;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageWorld;

TEST(WarpDirection, TheSwitchKeepsDiagonalsToFlyers) {
  const struct {
    int compat, flying;
    bool diagonal;
  } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, false}, {1, 1, true}};
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "switch " << t.compat << " flying " << t.flying);
    StageWorld w;
    g_SystemData.m_bCompat721 = t.compat;
    PlainChara c;
    c.m_bFlying = t.flying;
    c.Place(Dot(6), Dot(6));
    cFlowCmd cmd = FlowCmd(20);
    cEdMove& m = *cmd.m_pMove;
    m.m_cMode = 0;
    m.m_cDir = MOVEDIR_UP_LEFT;
    m.m_sDistance = 4;  // 64 dots
    CmdWarp(c, cmd);
    const double k = 64 / std::sqrt(2.0);
    if (t.diagonal) {
      EXPECT_NEAR(c.m_dX, Dot(6) - k, 0.5);
      EXPECT_NEAR(c.m_dY, Dot(6) - k, 0.5);
    } else {
      EXPECT_NEAR(c.m_dX, Dot(6) - 64, 0.5) << "straight left";
      EXPECT_NEAR(c.m_dY, Dot(6), 0.5);
    }
  }
}

}  // namespace
