// The flow commands inside real stage play, one scenario per command kind: a flow of
// the hero runs the command during the play step and its effect shows on the stage,
// in the requests to the main window or in the game's records.  A blocking command
// asks the pause loop for its wait and the flow goes on with the next command once the
// wait has returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/project/common_palette.h"
#include "data/tables/cmd_kinds.h"
#include "flow/cmds/pause_hook.h"
#include "stage/effect/effect.h"
#include "data/tables/runtime_tables.h"
#include "stage/mode/play_support.h"
#include "stage/mode/set_stage.h"

namespace {
using playtest::PlayWorld;

// The kind is set before Validate, which needs it to know what command it is dealing with, and the
// leading parameters go in afterwards so that they have the last word. Parameters beyond the given
// ones stay as Validate left them. The use time is cut to 16 bits.
cFlowCmd Command(int kind, std::vector<int32_t> leading = {}, int useTime = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (size_t i = 0; i < leading.size(); ++i) c.m_Params.At(i) = leading[i];
  c.m_sUseTime = static_cast<int16_t>(useTime);
  return c;
}

// Adds one to the stage score: the mark that a flow went on past a command.
cFlowCmd ScoreStep() {
  // Parameter 7 is the amount added. The item scenario reuses this command and overwrites that
  // parameter with 30, so the order of the list matters there too.
  return Command(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, 1, OPERAND_CONST, 1});
}

// A warp by a direction and distance from the character itself, or (mode 5) to a point.
cFlowCmd Warp(int mode, int dir, int distance, int coord = 0, int blockX = 0, int blockY = 0) {
  // CreateEdMove has to come first, because every later line writes through m_pMove. Distances
  // count half blocks of 16 dots, so 4 moves the character 64 dots, while the target point counts
  // whole blocks of 32. For a point, coord 1 means a cell of the stage and coord 0 an offset from
  // the character.
  cFlowCmd c = Command(CMD_WARP);
  CreateEdMove(c.m_pMove);
  c.m_pMove->m_cMode = static_cast<uint8_t>(mode);
  c.m_pMove->m_cDir = static_cast<uint8_t>(dir);
  c.m_pMove->m_sDistance = static_cast<int16_t>(distance);
  c.m_pMove->m_cCoord = static_cast<uint8_t>(coord);
  c.m_pMove->m_sTargetBlockX = static_cast<int16_t>(blockX);
  c.m_pMove->m_sTargetBlockY = static_cast<int16_t>(blockY);
  return c;
}

// The command comes in by value, so the text lands on a copy and a freshly built command can be
// wrapped in place.
cFlowCmd WithText(cFlowCmd c, const char* text) {
  c.m_strText = text;
  return c;
}

// Filled by the hook that SetUp installs, one entry for each wait a command asks for. Run empties
// it first, so a check sees the waits of its own scenario alone.
std::vector<PAUSEWAITREQUEST> g_waits;

// One row of a test. Run plays the given number of frames and then calls check once, while the
// stage and the hero still exist.
struct Scenario {
  const char* what;
  std::vector<cFlowCmd> cmds;  // the hero's always-flow, run once (a stop follows)
  int frames;
  std::function<void(cModeStage&, cCharaBase& hero)> check;
};

// Gives each scenario a fresh stage and keeps the globals that scenarios overwrite from leaking
// into other tests. SetUp copies the item palette, the effects and the back layers, and TearDown
// puts them back.
class CommandScenarios : public ::testing::Test {
 protected:
  void SetUp() override {
    g_waits.clear();
    ResetPauseWaits([](const PAUSEWAITREQUEST& r) { g_waits.push_back(r); });
    m_savedItems = g_CommonPalette.m_Items;
    m_savedEffects = g_Database.m_Effect;
    m_savedLayers = g_PlayStage.m_BackLayers;
  }
  // The frame table is rebuilt after the effects are restored, because it is derived from them; in
  // the other order it would still describe the effects of the test.
  void TearDown() override {
    ResetPauseWaits();
    g_CommonPalette.m_Items = m_savedItems;
    g_Database.m_Effect = m_savedEffects;
    BuildEffectFrameTable(g_EffectSteps);
    g_PlayStage.m_BackLayers = m_savedLayers;
  }

  // Runs the scenario's flow on a 30 x 12 stage with ground on row 3 under the hero.
  void Run(const Scenario& s) {
    // Names the scenario in every failure reported below, including those from inside its check.
    SCOPED_TRACE(s.what);
    g_waits.clear();
    stagetest::StageSpec spec;
    spec.width = 30;
    spec.height = 12;
    // Cell (4, 2) is directly above the ground row laid further down, so the hero stands from the
    // first frame.
    PlayWorld world(spec, 4, 2);
    cModeStage& m = world.m_mode;
    cFlow flow;
    flow.m_cTrigger = TRIGGER_ALWAYS;
    for (const cFlowCmd& c : s.cmds) flow.m_Cmds.push_back(c);
    // An always-trigger would start the flow again after its last command. The stop ends it for
    // good, which is why one ScoreStep still gives a score of 1 after 20 frames.
    flow.m_Cmds.push_back(Command(CMD_FLOW_OP, {FLOWOP_STOP, FLOWSCOPE_THIS}));
    // The flow goes into the stage data before SetStage, which sets up the characters from that
    // data; added later, it would not reach the hero.
    g_PlayStage.m_Charas[0].m_Flows.push_back(flow);
    m.SetStage(0, 1);
    // The blocks are laid after SetStage has set up the stage: ground along row 3 from column 0 to
    // 29, then a wall in column 12 over rows 0 to 2, the rows above the ground.
    world.Row(0, 29, 3);
    world.Column(12, 0, 2);
    m.m_nState = STAGE_PLAY;
    // The checks compare the score with absolute numbers, so it starts from 0 in every run.
    g_Progress.m_nStageScore = 0;
    // A failed assertion leaves Run only, before front() would be called on an empty list; the
    // calling test goes on with its next scenario.
    ASSERT_FALSE(g_Heroes.empty());
    for (int f = 0; f < s.frames; ++f) m.Play();
    s.check(m, *g_Heroes.front());
  }

 private:
  cSafeVector<cItemData> m_savedItems;
  cSafeVector<cEffectData> m_savedEffects;
  cSafeVector<cBackData> m_savedLayers;
};

TEST_F(CommandScenarios, FlowStageAndMessageCommands) {
  const Scenario cases[] = {
      {"a stopped flow runs once", {ScoreStep()}, 20,
       [](cModeStage&, cCharaBase&) { EXPECT_EQ(g_Progress.m_nStageScore, 1); }},
      {"a game wait waits in the pause loop, then the flow goes on", {Command(CMD_GAME_WAIT, {5}), ScoreStep()}, 5,
       [](cModeStage& m, cCharaBase&) {
         // The count is asserted first, since the checks after it index the first entry. A wait of
         // 5 tenths at six frames each gives 30, and a score of 1 shows that the command behind
         // the wait ran.
         ASSERT_EQ(g_waits.size(), 1u);
         EXPECT_EQ(g_waits[0].nMode, 0);
         EXPECT_EQ(g_waits[0].nDuration, 30) << "six frames a tenth";
         EXPECT_EQ(g_waits[0].bNoDelay, 1);
         EXPECT_EQ(g_Progress.m_nStageScore, 1);
         EXPECT_TRUE(m.m_Messages.empty()) << "its timer goes with the wait";
       }},
      {"a timed message stays while play goes on",
       {WithText(Command(CMD_MESSAGE, {MSGPOS_SCREEN_CENTRE, 0, 0, 0, 0, 0, MSGDUR_TIME, 20}), "hello"), ScoreStep()}, 5,
       [](cModeStage& m, cCharaBase&) {
         // The duration of 20 outlasts the five frames played, so the message is still there, and
         // no wait was asked for.
         EXPECT_EQ(m.m_Messages.size(), 1u);
         EXPECT_TRUE(g_waits.empty());
         EXPECT_EQ(g_Progress.m_nStageScore, 1);
       }},
      {"a waiting message waits for the button in the pause loop",
       {WithText(Command(CMD_MESSAGE, {MSGPOS_SCREEN_CENTRE, 0, 0, 0, 0, 0, MSGDUR_UNTIL_KEY, 0, 1}), "wait"),
        ScoreStep()},
       5,
       [](cModeStage&, cCharaBase&) {
         ASSERT_EQ(g_waits.size(), 1u);
         // The mode tells the kinds of wait apart: 0 for the game wait above, 1 for this button
         // wait and 2 for a waiting effect.
         EXPECT_EQ(g_waits[0].nMode, 1);
         EXPECT_EQ(g_waits[0].bButton, 1);
         EXPECT_EQ(g_Progress.m_nStageScore, 1);
       }},
      {"a stage clear ends the stage and names the next one", {Command(CMD_STAGE_CLEAR, {STAGECLEAR_NUMBER, 4})}, 3,
       [](cModeStage& m, cCharaBase&) {
         EXPECT_EQ(m.m_nEndRequest, 1);
         EXPECT_EQ(m.m_nNextSubStage, 4);
       }},
  };
  for (const Scenario& s : cases) Run(s);
}

// The hero stands at cell (4, 2) on the ground; a wall fills column 12 above it.  A
// hero lifted off the ground falls by one frame's gravity (1 dot) after the warp.
TEST_F(CommandScenarios, WarpsLandWhereTheyAreSentOrNotAtAll) {
  // A distance of 2 is 32 dots along the diagonal, so each axis gets 32 / sqrt(2), about 22.63
  // dots.
  const double k = 32 / std::sqrt(2.0);
  // dx and dy are the expected shift in dots against a run without a warp. Block (8, 1) is four
  // columns right of and one row above the start: 4 x 32 = 128 and -32, plus 1 for the fall. A
  // distance of 16 is 256 dots or eight blocks, which from column 4 ends exactly in the wall at
  // column 12.
  struct Case {
    const char* what;
    cFlowCmd warp;
    double dx, dy;
  } cases[] = {
      {"two blocks to the right", Warp(0, MOVEDIR_RIGHT, 4), 64, 0},
      {"a diagonal goes the distance along the line", Warp(0, MOVEDIR_UP_LEFT, 2), -k, -k + 1},
      {"to stage block (8, 1)", Warp(5, 0, 0, 1, 8, 1), 128, -32 + 1},
      {"by a relative point", Warp(5, 0, 0, 0, -2, 0), -64, 0},
      {"into the wall at column 12: refused", Warp(0, MOVEDIR_RIGHT, 16), 0, 0},
      {"onto the wall's cell by a point: refused", Warp(5, 0, 0, 1, 12, 2), 0, 0},
  };
  for (const Case& c : cases) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The baseline: the same stage and one frame, but with a wait in place of the warp.
    // Subtracting its position leaves the effect of the warp without relying on the exact starting
    // dots.
    Run({c.what, {Command(CMD_WAIT, {}, 1)}, 1, [&](cModeStage&, cCharaBase& hero) {
           x0 = hero.m_dX;
           y0 = hero.m_dY;
         }});
    Run({c.what, {c.warp}, 1, [&](cModeStage&, cCharaBase& hero) {
           x1 = hero.m_dX;
           y1 = hero.m_dY;
         }});
    // A refused warp must leave the hero at the baseline position, so both differences are 0.
    EXPECT_NEAR(x1 - x0, c.dx, 1e-9) << c.what;
    EXPECT_NEAR(y1 - y0, c.dy, 1e-9) << c.what;
  }
}

TEST_F(CommandScenarios, TargetStatusItemAndLookCommands) {
  // An item whose list adds 30 to the score.
  cFlowCmd add = ScoreStep();
  // Turns the stage command into its item counterpart: group and kind change, while the parameters
  // keep their meaning.
  add.m_cGroup = CMDGROUP_ITEM;
  add.m_cKind = ITEMCMD_STATUS_OP;
  add.m_Params.At(7) = 30;
  cItemData gift;
  gift.m_Cmds.push_back(add);
  // Entry 0 stays a default item and the gift sits at index 1, the number that the item command
  // below passes.
  g_CommonPalette.m_Items.assign(2, cItemData());
  g_CommonPalette.m_Items[1] = gift;

  const Scenario cases[] = {
      {"a target slot takes the hero itself", {Command(CMD_SET_TARGET, {2, 1})}, 3,
       [](cModeStage&, cCharaBase& hero) { EXPECT_EQ(hero.m_Targets.At(2), &hero); }},
      {"a status op adds to the score", {ScoreStep(), ScoreStep()}, 4,
       [](cModeStage&, cCharaBase&) { EXPECT_EQ(g_Progress.m_nStageScore, 2); }},
      {"status op 2 makes the hero transparent", {Command(CMD_STATUS_OP2, {0, STATUSFLAG_TRANSPARENT, 1})}, 3,
       [](cModeStage&, cCharaBase& hero) { EXPECT_EQ(hero.m_Data.m_cTransparent, 1); }},
      {"an item's commands run for the hero", {Command(CMD_GET_ITEM, {0, 1})}, 3,
       [](cModeStage&, cCharaBase&) { EXPECT_EQ(g_Progress.m_nStageScore, 30); }},
      {"a new picture", {Command(CMD_CHANGE_GRAPHIC, {GRAPHIC_CHARA, 7, 2})}, 3,
       [](cModeStage&, cCharaBase& hero) {
         EXPECT_EQ(hero.m_nPicture, 7);
         EXPECT_EQ(hero.m_Data.m_sPictureRow, 2);
       }},
  };
  for (const Scenario& s : cases) Run(s);
}

TEST_F(CommandScenarios, EffectPictureColourBackgroundSoundMusicAndCode) {
  g_Database.m_Effect.assign(2, cEffectData());
  // The 32-dot size matters to the centre check, which takes off half of it, 16.
  g_Database.m_Effect[1].m_nWidth = g_Database.m_Effect[1].m_nHeight = 32;
  g_Database.m_Effect[1].m_Frames.assign(2, cEffectFrame());
  // The frames last 2 + 3 = 5 tenths, so a command waiting for the effect asks for 5 x 6 = 30
  // frames.
  g_Database.m_Effect[1].m_Frames[0].m_nDuration = 2;
  g_Database.m_Effect[1].m_Frames[1].m_nDuration = 3;
  // Must follow the changes to the frames, or the table would not match them.
  BuildEffectFrameTable(g_EffectSteps);

  const Scenario cases[] = {
      {"an effect at the hero's centre", {Command(CMD_RUN_EFFECT, {1, 1, 0, 0, 0, 0, 100, 0}), ScoreStep()}, 3,
       [](cModeStage& m, cCharaBase& hero) {
         ASSERT_EQ(m.m_Effects.size(), 1u);
         // The effect's left edge on the stage: the hero's screen left plus half the picture width
         // is the centre, the scroll position turns it into a stage coordinate, and 16 is half the
         // effect.
         EXPECT_DOUBLE_EQ(m.m_Effects.front().m_dX,
                          hero.m_rcScreen[0] + (hero.m_nPicW >> 1) + m.m_ScrollX.m_dPos - 16);
         EXPECT_TRUE(g_waits.empty());
       }},
      {"a waiting effect waits for its frames in the pause loop",
       {Command(CMD_RUN_EFFECT, {1, 0, 0, 0, 0, 0, 100, 1}), ScoreStep()}, 3,
       [](cModeStage&, cCharaBase&) {
         ASSERT_EQ(g_waits.size(), 1u);
         EXPECT_EQ(g_waits[0].nMode, 2);
         EXPECT_EQ(g_waits[0].nDuration, 30);
         EXPECT_EQ(g_Progress.m_nStageScore, 1);
       }},
      {"a tint toward a colour", {Command(CMD_SCREEN_COLOR, {255, 0, 0, 50, 0, 10, 0, 0})}, 3,
       [](cModeStage& m, cCharaBase&) {
         EXPECT_EQ(m.m_ScreenColor.m_cRed, 255);
         // Ten tenths at six frames each.
         EXPECT_EQ(m.m_ScreenColor.m_nDuration, 60);
       }},
      {"the second layer hidden", {Command(CMD_CHANGE_BACKGROUND, {2, 1})}, 3,
       [](cModeStage&, cCharaBase&) {
         // Layers are numbered from 1 in the command, so layer 2 is index 1 and index 0 must stay
         // shown.
         ASSERT_EQ(g_PlayStage.m_BackLayers.size(), 2u);
         EXPECT_EQ(g_PlayStage.m_BackLayers[0].m_bShown, 1);
         EXPECT_EQ(g_PlayStage.m_BackLayers[1].m_bShown, 0);
       }},
      {"a sound", {Command(CMD_PLAY_SOUND, {3})}, 3,
       [](cModeStage&, cCharaBase&) {
         const std::vector<int> sounds = playtest::Sounds();
         EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3 + kUserSoundOffset), sounds.end());
       }},
      {"music once through", {Command(CMD_PLAY_BGM, {2, 0})}, 3,
       [](cModeStage&, cCharaBase&) {
         // Other requests may be in the list too, so it is searched for the music number instead
         // of being compared as a whole.
         bool asked = false;
         for (const playtest::Request& r : playtest::Requests())
           if (r.message == WM_REQUEST_BGM && r.lParam == 2) asked = true;
         EXPECT_TRUE(asked);
       }},
      {"a statement stores into a stage variable", {WithText(Command(CMD_RUN_CODE), "S1 = 6 * 7")}, 3,
       [](cModeStage& m, cCharaBase&) {
         // Looks for the value 6 x 7 = 42 in all stage variables, without tying the test to the
         // index behind S1.
         EXPECT_NE(std::find(m.m_StageVars.begin(), m.m_StageVars.end(), 42), m.m_StageVars.end());
       }},
  };
  for (const Scenario& s : cases) {
    // Two shown layers again before each run, because the scenario that hides a layer changes the
    // global stage.
    g_PlayStage.m_BackLayers.assign(2, cBackData());
    for (cBackData& b : g_PlayStage.m_BackLayers) b.m_bShown = 1;
    Run(s);
  }
}

}  // namespace
