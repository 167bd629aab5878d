// The effect, character and screen effect, colour, background, sound, music and code
// commands on a small stage: where effects are placed, when an effect command waits,
// the background toggles, the requests sent to the main window, and the dispatch
// table's entries for these kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/flow/flow_cmd.h"
#include "data/project/database.h"
#include "data/tables/cmd_kinds.h"
#include "data/tables/runtime_tables.h"
#include "flow/cmds/pause_hook.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/show_cmds.h"
#include "flow/dispatch/exec_cmd.h"
#include "flow/run/flow_run.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "stage/effect/effect.h"
#include "stage/effect_param_setup.h"
#include "stage/stage_support.h"

namespace {

// These tests call the show commands directly on a small stage and check what they leave in the
// mode, the character, the stage layers or a recording list. The fixture swaps in its own effect
// rows, a known scroll position and two characters, and puts the rows back afterwards. Pauses and
// window requests are not carried out: a hook and a window procedure store them in g_waits and
// g_received for comparison. Both lists are global, so they are emptied before use.
struct Wait {
  int kind, button, frames;
  // The default comparison lets a whole vector of waits be checked in one EXPECT_EQ, covering
  // order and count as well as values.
  bool operator==(const Wait&) const = default;
};
std::vector<Wait> g_waits;
// Installed through ResetPauseWaits, it notes the request and returns at once, so a test never
// sits through the pause.
void RecordWait(const PAUSEWAITREQUEST& r) { g_waits.push_back({r.nMode, r.bButton, r.nDuration}); }

// The parameter list is taken as given, without padding, so a caller must supply every index that
// the command under test reads.
cFlowCmd Command(int kind, std::vector<int32_t> params) {
  cFlowCmd cmd;
  cmd.m_cKind = static_cast<uint8_t>(kind);
  cmd.m_Params.assign(params.begin(), params.end());
  return cmd;
}

class ShowCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The effect rows are global and shared with other tests, so a copy is kept for TearDown.
    m_saved = g_Database.m_Effect;
    g_Database.m_Effect.assign(3, cEffectData());
    g_Database.m_Effect[1].m_Frames.assign(2, cEffectFrame());
    g_Database.m_Effect[1].m_Frames[0].m_nDuration = 3;
    g_Database.m_Effect[1].m_Frames[1].m_nDuration = 2;
    g_Database.m_Effect[2].m_nWidth = g_Database.m_Effect[2].m_nHeight = 50;  // no frames
    // Built only once the rows have their frames, and built again in TearDown after the old rows
    // return, so that the step table matches the rows in use.
    BuildEffectFrameTable(g_EffectSteps);
    g_waits.clear();
    ResetPauseWaits(RecordWait);
    // Scroll values that differ from each other and are not multiples of 32 make a swapped axis or
    // a forgotten scroll show up in the expected positions.
    Mode().m_ScrollX.m_dPos = 330;
    Mode().m_ScrollY.m_dPos = 340;
    m_chara.m_rcScreen[0] = 100;
    m_chara.m_rcScreen[1] = 50;
    m_chara.m_nPicW = 40;
    m_chara.m_nPicH = 30;
    m_hero.m_rcScreen[0] = 200;
    m_hero.m_rcScreen[1] = 150;
    m_hero.m_nPicW = m_hero.m_nPicH = 32;
    g_Heroes.push_back(&m_hero);
  }
  void TearDown() override {
    ResetPauseWaits();
    g_Database.m_Effect = m_saved;
    BuildEffectFrameTable(g_EffectSteps);
  }
  cModeStage& Mode() { return m_world.m_mode; }

  // Declared before the characters, so the stage exists when they are constructed and outlives
  // them.
  stagetest::StageWorld m_world;
  stagetest::PlainChara m_chara;
  stagetest::PlainChara m_hero{{}, 2};
  cSafeVector<cEffectData> m_saved;
};

// For a 48 by 48 picture the centre of the 640 by 480 view is (640 - 48) / 2 = 296 and (480 - 48)
// / 2 = 216, plus the scroll. Centred kinds subtract half the picture, 24; kinds 3 and 4 place its
// top left corner. Kind 4 ignores the scroll and adds a margin of ten blocks: block 3 with offset
// 5 gives 13 * 32 + 5 = 421.
TEST_F(ShowCmdTest, ThingsArePlacedByPositionKind) {
  struct Case {
    const char* what;
    int kind, bx, by, ox, oy;
    double x, y;
  } cases[] = {
      {"the view's centre", 0, 5, 5, 0, 0, 330 + 296, 340 + 216},
      {"the view's centre with offsets", 0, 0, 0, 4, -3, 330 + 300, 340 + 213},
      {"the character's picture centre", 1, 0, 0, 1, 2, 100 + 20 + 330 - 24 + 1, 50 + 15 + 340 - 24 + 2},
      {"the first hero's picture centre", 2, 0, 0, 0, 0, 200 + 16 + 330 - 24, 150 + 16 + 340 - 24},
      {"a point of the view", 3, 2, 1, 1, 1, 330 + 65, 340 + 33},
      {"the stage's first block, inside the margin", 4, 0, 0, 0, 0, 320, 320},
      {"a stage block with offsets", 4, 3, 2, 5, 6, 13 * 32 + 5, 12 * 32 + 6},
      {"an unknown kind is the view's centre", 7, 2, 1, 0, 0, 330 + 296, 340 + 216},
      {"a negative kind is the view's centre", -1, 2, 1, 0, 0, 330 + 296, 340 + 216},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a coordinate that was never written fail the check.
    double x = -1, y = -1;
    CalcDisplayPos(x, y, 48, 48, m_chara, c.kind, c.bx, c.by, c.ox, c.oy);
    EXPECT_DOUBLE_EQ(x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(y, c.y) << c.what;
  }
  // With no hero to measure from, kind 2 must fall back to the centre instead of reading an empty
  // list.
  g_Heroes.clear();
  double x = -1, y = -1;
  CalcDisplayPos(x, y, 48, 48, m_chara, 2, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(x, 330 + 296) << "no hero: the view's centre";
}

TEST_F(ShowCmdTest, AnEffectIsScaledPlacedAndWaitsForItsFrames) {
  // Parameters in order: effect row, position kind, block x and y, offset x and y, size in
  // percent, and whether to wait. Here 150 percent yields 48 dots.
  cFlowCmd big = Command(14, {1, 0, 0, 0, 0, 0, 150, 0});
  CmdRunEffect(m_chara, big);
  ASSERT_EQ(Mode().m_Effects.size(), 1u);
  const cEffect& e = Mode().m_Effects.back();
  EXPECT_EQ(e.m_nEffect, 1);
  EXPECT_EQ(e.m_nWidth, 48);
  EXPECT_EQ(e.m_nHeight, 48);
  EXPECT_DOUBLE_EQ(e.m_dX, 330 + 296);
  EXPECT_DOUBLE_EQ(e.m_dY, 340 + 216);
  EXPECT_TRUE(g_waits.empty()) << "no wait asked";

  // Row 2 is 50 dots wide, and 1 percent of that is 0.5, which must not shrink to a width of 0.
  cFlowCmd tiny = Command(14, {2, 3, 0, 0, 0, 0, 1, 1});
  CmdRunEffect(m_chara, tiny);
  EXPECT_EQ(Mode().m_Effects.back().m_nWidth, 1) << "0.5 rounds up";
  EXPECT_EQ(Mode().m_Effects.back().m_bAnimateWhileWaiting, 1);
  EXPECT_TRUE(g_waits.empty()) << "a row without frames has nothing to wait for";

  cFlowCmd waiting = Command(14, {1, 0, 0, 0, 0, 0, 100, 1});
  CmdRunEffect(m_chara, waiting);
  // Durations count tenths of a second and the wait counts frames at 60 a second, so 5 tenths
  // become 5 * 6 = 30.
  EXPECT_EQ(g_waits, (std::vector<Wait>{{2, 0, 30}})) << "3 + 2 tenths of a second";
  EXPECT_EQ(Mode().m_Effects.size(), 3u) << "the effect ends by itself, not by the command";

  Mode().m_Effects.emplace_back();  // a hit effect
  cFlowCmd none = Command(14, {0, 0, 0, 0, 0, 0, 100, 1});
  CmdRunEffect(m_chara, none);
  EXPECT_TRUE(Mode().m_Effects.empty()) << "row 0 removes every effect, hit effects too";

  Mode().m_bQuit = 1;
  CmdRunEffect(m_chara, big);
  EXPECT_TRUE(Mode().m_Effects.empty()) << "nothing while the stage quits";
}

TEST_F(ShowCmdTest, CharacterAndScreenEffectsStartFromTheCommand) {
  // The commands below use row 2, so each parameter table, forward and reversed, needs at least
  // three rows.
  g_CharaEffectParam.resize(3);
  g_CharaEffectParamRev.resize(3);
  g_ScrEffectParam.resize(3);
  g_ScrEffectParamRev.resize(3);
  cFlowCmd chara = Command(15, {2, 1, 1});
  CmdRunCharaEffect(m_chara, chara);
  EXPECT_EQ(m_chara.m_Effect.m_nIndex, 2);
  EXPECT_EQ(m_chara.m_Effect.m_nPlayKind, 1);
  cFlowCmd screen = Command(16, {2, 2, 1});
  CmdRunScreenEffect(m_chara, screen);
  EXPECT_EQ(Mode().m_ScreenEffect.m_nIndex, 2);
  EXPECT_EQ(Mode().m_ScreenEffect.m_nPlayKind, 2);
  // Only the low 16 bits count: 0x10000 becomes 0, so the running effect 2 is replaced by none.
  cFlowCmd stop = Command(16, {0x10000, 0, 0});  // row 0 as a 16-bit value
  CmdRunScreenEffect(m_chara, stop);
  EXPECT_EQ(Mode().m_ScreenEffect.m_nIndex, 0);
  g_CharaEffectParam.clear();
  g_CharaEffectParamRev.clear();
  g_ScrEffectParam.clear();
  g_ScrEffectParamRev.clear();
}

// Layer numbers in the command start at 1, so layer 2 is m_BackLayers[1]. Change 0 shows, 1 hides
// and 2 toggles; any other change, or a layer outside 1 to the count, leaves both flags as they
// were.
TEST_F(ShowCmdTest, BackgroundLayersAreShownHiddenAndToggled) {
  struct Case {
    const char* what;
    int layer, change;
    int first, second;  // shown flags after the command, from (1, 0)
  } cases[] = {
      {"show", 2, 0, 1, 1},         {"hide", 1, 1, 0, 0},
      {"toggle", 1, 2, 0, 0},       {"toggle the other", 2, 2, 1, 1},
      {"an unknown change", 1, 3, 1, 0}, {"layer 0", 0, 1, 1, 0},
      {"above the count", 3, 1, 1, 0}, {"negative", -1, 1, 1, 0},
  };
  cSafeVector<cBackData> saved = g_PlayStage.m_BackLayers;
  g_PlayStage.m_BackLayers.assign(2, cBackData());
  for (const Case& c : cases) {
    // Both flags are reset for every case, since the command changes the global stage and one row
    // would otherwise alter the next.
    g_PlayStage.m_BackLayers[0].m_bShown = 1;
    g_PlayStage.m_BackLayers[1].m_bShown = 0;
    cFlowCmd cmd = Command(19, {c.layer, c.change});
    CmdChangeBackground(m_chara, cmd);
    EXPECT_EQ(g_PlayStage.m_BackLayers[0].m_bShown, c.first) << c.what;
    EXPECT_EQ(g_PlayStage.m_BackLayers[1].m_bShown, c.second) << c.what;
  }
  cFlowCmd toggle = Command(19, {1, 2});
  CmdChangeBackground(m_chara, toggle);
  CmdChangeBackground(m_chara, toggle);
  EXPECT_EQ(g_PlayStage.m_BackLayers[0].m_bShown, 1) << "two steps of a toggle";
  g_PlayStage.m_BackLayers = saved;
}

TEST_F(ShowCmdTest, TheScreenColourTakesTheEightParameters) {
  cFlowCmd cmd = Command(18, {10, 20, 30, 50, 0, 10, 0, 1});
  CmdScreenColor(m_chara, cmd);
  // The reference goes through Set with the same eight numbers, so the test checks what the
  // command hands over without repeating how Set converts it.
  cScreenColor expected;
  expected.Set(10, 20, 30, 50, 0, 10, 0, 1);
  const cScreenColor& got = Mode().m_ScreenColor;
  EXPECT_EQ(got.m_nStrength, expected.m_nStrength);
  EXPECT_EQ(got.m_nMode, expected.m_nMode);
  EXPECT_EQ(got.m_nDuration, expected.m_nDuration);
  EXPECT_EQ(got.m_nRepeat, expected.m_nRepeat);
  EXPECT_EQ(got.m_bActive, expected.m_bActive);
}

// Sound and music requests go to the main window.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int loop;
  bool operator==(const Received&) const = default;
};
std::vector<Received> g_received;
LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return 0;
  // The loop flag is not carried in the message itself, so it is read from its shared place while
  // the message is being handled; a later command could overwrite it.
  g_received.push_back({message, wParam, lParam, *MusicArgTarget()});
  return 0;
}

TEST_F(ShowCmdTest, SoundsAndMusicAreAskedOfTheMainWindow) {
  g_received.clear();
  SetMusicValueTargets(nullptr, nullptr);
  const HWND old = g_hWndMain;
  // Requests go to whatever g_hWndMain names, so the recording window must be in place before the
  // first command. The test runs no message loop, so each request has to arrive during the call
  // that makes it.
  g_hWndMain = CreateHubWindow(RecordingProc);
  cFlowCmd sound = Command(20, {3});
  // With this flag at 0 the sound plays even though the character is off the screen; with 1 it
  // needs the character on it.
  sound.m_cSoundOnScreen = 0;
  m_chara.m_bOnScreen = 0;
  CmdPlaySound(sound, m_chara);
  sound.m_cSoundOnScreen = 1;
  CmdPlaySound(sound, m_chara);  // off the screen: nothing
  m_chara.m_bOnScreen = 1;
  sound.m_Params[0] = 0x10005;  // 5 as a 16-bit value
  CmdPlaySound(sound, m_chara);
  // Sound 0 sends nothing, whereas music 0 further down still sends a request, with 0 as its
  // number. Six commands therefore leave four entries.
  cFlowCmd none = Command(20, {0});
  CmdPlaySound(none, m_chara);
  cFlowCmd music = Command(21, {4, 1});
  CmdPlayBgm(music);
  cFlowCmd stop = Command(21, {0, 0});
  CmdPlayBgm(stop);
  EXPECT_EQ(g_received, (std::vector<Received>{{WM_REQUEST_SOUND, 3 + kUserSoundOffset, 0, 0},
                                               {WM_REQUEST_SOUND, 5 + kUserSoundOffset, 0, 0},
                                               {WM_REQUEST_BGM, kStageMusicSlot, 4, 1},
                                               {WM_REQUEST_BGM, kStageMusicSlot, 0, 0}}));
  DestroyWindow(g_hWndMain);
  g_hWndMain = old;
}

TEST_F(ShowCmdTest, CodeRunsAgainstTheCharacterAndGivesItsResult) {
  // S1 is index 1 of this list, so the list must have room before the code writes to it.
  Mode().m_StageVars.assign(4, 0);
  cFlowCmd good = Command(22, {});
  good.m_strText = "S1 = 7";
  EXPECT_EQ(CmdRunCode(m_chara, good), 1);
  EXPECT_EQ(Mode().m_StageVars[1], 7);
  cFlowCmd bad = Command(22, {});
  // An assignment without a value cannot be carried out, and the command reports that as 0.
  bad.m_strText = "S1 =";
  EXPECT_EQ(CmdRunCode(m_chara, bad), 0);
}

// The dispatch entries of these kinds run their commands and leave the command's use
// time alone.
TEST_F(ShowCmdTest, TheFlowTableRunsTheseKinds) {
  cFlowCmd cmd = Command(CMD_RUN_EFFECT, {1, 0, 0, 0, 0, 0, 100, 0});
  cCmdRun run;
  run.m_pCmd = &cmd;
  run.m_nCountdown = 5;
  // The entry is called straight from the table, so ExecCmd plays no part in the result. The wait
  // parameter is 0, and the countdown of 5 shows that the entry does not touch it.
  EXPECT_EQ(FlowCmdTable[29](m_chara, run), 0);
  EXPECT_EQ(Mode().m_Effects.size(), 1u);
  EXPECT_EQ(run.m_nCountdown, 5);
}

}  // namespace
