// A kill in the group hits whose death flow holds the game in a game wait: the pause
// loop draws the still stage meanwhile, and a neighbour whose death display ends in
// that drawing must not be erased under the hit pass that is still walking the group
// list.  It disappears from the picture during the wait and is erased once the game
// goes on.
#include <gtest/gtest.h>

#include "flow/cmds/pause_hook.h"
#include "shell/startup/shell_state.h"
#include "stage/mode/pause_wait.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::Command;
using scenariotest::FlowOf;
using scenariotest::PlayScenario;

namespace {

constexpr int kOneSubStep = 1;  // hit level 1: N = 1

// Every wait of the flows runs in the real pause loop, whatever an earlier test of this
// program chose for them; what the dying neighbour looked like when the wait was over
// is kept.
cCharaBase* g_pNeighbour = nullptr;
int g_nMarkedAfterWait = -1;

class RealWaits {
 public:
  RealWaits() {
    g_nMarkedAfterWait = -1;
    ResetPauseWaits([](const PAUSEWAITREQUEST& r) {
      cModeStage& mode = *g_pModeStage;
      mode.m_PauseWait.Set(r.nMode, r.bButton, r.nDuration, r.bNoDelay);
      WaitInPauseLoop(mode, r.bPostApp != 0);
      // -2: erased during the wait.
      g_nMarkedAfterWait = -2;
      for (const cCharaBase* c : g_Charas)
        if (c == g_pNeighbour) g_nMarkedAfterWait = c->m_bOffStage;
    });
  }
  ~RealWaits() {
    ResetPauseWaits(nullptr);
    g_pNeighbour = nullptr;
  }
};

class DeathWaitScenario : public testing::Test {
 protected:
  DeathWaitScenario() : sc(scenariotest::ViewSizedStage(kOneSubStep)) {
    m_oldActive = g_bActive;
    g_bActive = 1;
  }
  ~DeathWaitScenario() override { g_bActive = m_oldActive; }

  // A character of group at cell (x, 7) with hit points and body power.
  cCharaData& Place(int x, int group, int hp, int power = 0, std::vector<cFlow> flows = {}) {
    cCharaData& c = sc.Place(x, 7, MOVETYPE_FLY_THROUGH, std::move(flows));
    c.m_cGroup = static_cast<uint8_t>(group);
    c.m_nMaxHP = hp;
    c.m_nPower = power;
    return c;
  }
  // Its death flow holds the game for a tenth of a second (6 frames).
  static std::vector<cFlow> WaitingDeathFlow() {
    cFlowCmd wait = Command(CMD_GAME_WAIT);
    wait.m_Params.At(0) = 1;
    return {FlowOf({wait}, TRIGGER_DIED)};
  }
  bool Listed(const cCharaBase* c) const {
    for (const cCharaBase* x : g_Charas)
      if (x == c) return true;
    return false;
  }
  // The dying neighbour's death display ends at its first drawing (no death effect);
  // it has not been drawn since it died.
  void MakeDying(cCharaBase& c) {
    c.m_nHP = 0;
    c.m_bRemoved = 1;
    g_pNeighbour = &c;
  }
  // One frame of play: the neighbour was marked during the wait; after the frame's
  // drawing both death displays are over and both are gone.
  void PlayAndCheck(const cCharaBase* victim, const cCharaBase* neighbour) {
    const int waits = PauseWaitCount();
    const size_t count = g_Charas.size();
    sc.Frames(1);
    EXPECT_EQ(PauseWaitCount(), waits + 1) << "the death flow waited";
    EXPECT_EQ(g_nMarkedAfterWait, 1) << "the neighbour's display ended in the wait's drawing";
    g_pNeighbour = nullptr;
    EXPECT_FALSE(Listed(neighbour)) << "erased once the game went on";
    EXPECT_FALSE(Listed(victim)) << "killed, and its death display is over";
    EXPECT_EQ(g_Charas.size(), count - 2);
  }

  PlayScenario sc;
  RealWaits waits;
  int m_oldActive = 0;
};

TEST_F(DeathWaitScenario, ACharacterPassKillWhoseDeathFlowWaitsSurvivesADyingNeighbour) {
  Place(10, 1, 1, 0, WaitingDeathFlow());  // killed by the body of the next one
  Place(10, 2, 100, 5);
  Place(14, 2, 1);  // listed after its killer in group 2
  sc.Start();
  MakeDying(sc.Chara(2));
  PlayAndCheck(&sc.Chara(0), g_pNeighbour);
}

TEST_F(DeathWaitScenario, AShotPassKillWhoseDeathFlowWaitsSurvivesADyingNeighbour) {
  Place(10, 1, 1, 0, WaitingDeathFlow());  // killed by the shot
  Place(14, 1, 1);                         // listed after it in group 1
  sc.Start();
  cCharaBase& victim = sc.Chara(0);
  MakeDying(sc.Chara(1));
  cEdShot def;
  def.m_cCount = 1;
  def.m_cSide = 3;
  def.m_nPower = 5;
  SHOTPLACE place;
  place.nX = static_cast<int>(victim.m_dX) + 8;
  place.nY = static_cast<int>(victim.m_dY) + 8;
  cShot shot;
  shot.Init(sc.world.m_mode.m_nShotSerial++, nullptr, 11, def, place);
  AddShot(sc.world.m_mode.m_Shots, shot);
  PlayAndCheck(&victim, g_pNeighbour);
}

}  // namespace
