// Input words, histories, edge rows, key repeat, the button latch and both mappings,
// driven by a scripted keyboard and joystick.
#include "stage/input/input.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "stage/input/key_config.h"

namespace {
using plat::input::JoyState;
using plat::input::ScriptedInput;

// Installs a script for the test and puts the key configuration back afterwards.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is global. It is saved before the defaults overwrite it, so that TearDown
    // can put it back.
    m_saved = g_KeyConfig;
    DefaultKeyConfig(g_KeyConfig);
    plat::input::InstallScript(&m_script);
    m_input.SetButtonMasks();
  }
  void TearDown() override {
    // The installed script is a member of this fixture and must be taken out before the fixture is
    // destroyed.
    plat::input::InstallScript(nullptr);
    g_KeyConfig = m_saved;
  }
  // Runs frames [from, to) of the script through ReadFixed as the game object does.
  void Fixed(int from, int to) {
    // The end frame is not run, so Fixed(0, 1) reads frame 0 only. A step stays in force until the
    // next one begins.
    for (int f = from; f < to; ++f) {
      m_script.SetFrame(f);
      m_input.ReadFixed(0, 3, 60);
    }
  }
  static JoyState Joy(uint32_t x, uint32_t y, uint32_t buttons) {
    JoyState s;
    // A step without an entry for a joystick leaves it unplugged. The axes are raw values with
    // 32768 as the middle.
    s.present = true;
    s.x = x;
    s.y = y;
    s.buttons = buttons;
    return s;
  }

  ScriptedInput m_script;
  cInput m_input;
  KEYCONFIG m_saved{};
};

TEST(InputDirection, KeypadNumbersLeftBeatsRightUpBeatsDown) {
  struct Case {
    uint16_t dir;
    int number;
  };
  // The bits are 1 left, 2 right, 4 down and 8 up. When opposite bits are both set, left and down
  // count: 12 gives 2 and 15 gives 1.
  const Case cases[] = {{0, 5}, {1, 4}, {2, 6}, {3, 4}, {4, 2}, {8, 8}, {12, 2},
                        {5, 1}, {6, 3}, {9, 7}, {10, 9}, {15, 1}};
  for (const Case& c : cases) EXPECT_EQ(GetDirection(c.dir), c.number) << "dir " << c.dir;
}

TEST_F(InputTest, FixedKeysGiveBitsAndTheNumberBuiltStepByStep) {
  m_script.AddStep(0, {VK_LEFT, VK_RIGHT});
  m_script.AddStep(1, {VK_UP, VK_RIGHT, 'Z', 'F'});
  m_script.AddStep(2, {VK_DOWN, VK_LEFT, 'X', 'C', 'V', 'A', 'S', 'D'});
  Fixed(0, 1);
  EXPECT_EQ(m_input.m_wDir, 3);
  // ReadFixed starts from 5 and adds a step for each direction: left -1, right +1, up -3, down +3.
  // Left and right cancel to 5, up with right gives 3, and down with left gives 7. The rows thus
  // run the other way from GetDirection, which gives 9 for up and right.
  EXPECT_EQ(m_input.m_nDirNum, 5);  // GetDirection(3) would say 4
  Fixed(1, 2);
  EXPECT_EQ(m_input.m_wDir, kDirUp | kDirRight);
  EXPECT_EQ(m_input.m_nDirNum, 3);
  // Z, X, C, V, A, S, D and F are bits 0 to 7, so Z with F gives 0x81 and the six between them
  // 0x7E.
  EXPECT_EQ(m_input.m_wButtons, 0x81);
  Fixed(2, 3);
  EXPECT_EQ(m_input.m_wDir, kDirDown | kDirLeft);
  EXPECT_EQ(m_input.m_nDirNum, 7);
  EXPECT_EQ(m_input.m_wButtons, 0x7E);
}

TEST_F(InputTest, JoystickDirectionAndButtonsWinOverTheKeyboard) {
  // x at the right threshold (55535), y up; buttons 0 and 2; the keyboard holds left and Z.
  m_script.AddStep(0, {VK_LEFT, 'Z'}, {{0, Joy(55535, 10000, 0x5)}});
  // One unit inside both thresholds, x 55534 and y 10001, the joystick counts as centred.
  m_script.AddStep(1, {VK_LEFT, 'Z'}, {{0, Joy(55534, 10001, 0)}});
  Fixed(0, 1);
  // The joystick's direction replaces the keyboard's: the held left is not mixed into the word.
  EXPECT_EQ(m_input.m_wDir, kDirRight | kDirUp);
  EXPECT_EQ(m_input.m_nDirNum, 3);
  EXPECT_EQ(m_input.m_wButtons, 0x5);
  Fixed(1, 2);  // centred joystick without buttons: the keyboard answers
  EXPECT_EQ(m_input.m_wDir, kDirLeft);
  EXPECT_EQ(m_input.m_nDirNum, 4);
  EXPECT_EQ(m_input.m_wButtons, 1);
}

TEST_F(InputTest, AFailedJoystickIsPolledAgainOnlyAfter120Frames) {
  // The joystick is plugged in at frame 1, right after the failed poll of frame 0.
  m_script.AddStep(0, {});
  m_script.AddStep(1, {}, {{0, Joy(0, 32768, 0)}});
  Fixed(0, 1);
  EXPECT_EQ(m_input.m_bJoyOk, 0);
  EXPECT_EQ(m_input.m_nJoyRetry, 120);
  // Frames 1 to 120 only count the retry down from 120 to 0, so the direction stays 0 although the
  // joystick is there. Frame 121 is the first to poll again.
  Fixed(1, 121);
  EXPECT_EQ(m_input.m_wDir, 0);
  EXPECT_EQ(m_input.m_nJoyRetry, 0);
  Fixed(121, 122);
  EXPECT_EQ(m_input.m_bJoyOk, 1);
  EXPECT_EQ(m_input.m_wDir, kDirLeft);
}

TEST_F(InputTest, FixedAndAssignedReadOnlyUnderTheirOwnSwitch) {
  m_script.AddStep(0, {VK_LEFT});
  // A value no read would leave here: finding it again shows that a refused read neither sets nor
  // clears the word.
  m_input.m_wDir = 0xAB;
  EXPECT_FALSE(m_input.ReadAssigned(1, 60));
  EXPECT_EQ(m_input.m_wDir, 0xAB);
  g_KeyConfig.bUseAssign = 1;
  EXPECT_FALSE(m_input.ReadFixed(0, 3, 60));
  EXPECT_EQ(m_input.m_wDir, 0xAB);
  EXPECT_TRUE(m_input.ReadAssigned(1, 60));
  EXPECT_EQ(m_input.m_wDir, kDirLeft);
}

TEST_F(InputTest, AssignedEntriesReadKeysAxesAndButtonMasks) {
  g_KeyConfig.bUseAssign = 1;
  g_KeyConfig.nJoyCount = 2;
  // Entries 0 to 3 are left, right, up and down; from entry 4 on they are the buttons, starting at
  // bit 0. Each entry names its device, so keys and joysticks can be mixed.
  g_KeyConfig.Assign[0] = {1, kJoyAxisLeft, 0};  // joystick 1 axes
  g_KeyConfig.Assign[1] = {1, kJoyAxisRight, 0};
  g_KeyConfig.Assign[2] = {1, kJoyAxisUp, 0};
  g_KeyConfig.Assign[3] = {kKeyboardDevice, 'S', 0};
  g_KeyConfig.Assign[4] = {1, 0x10, 0};  // button 1 = joystick button 4
  g_KeyConfig.Assign[5] = {kKeyboardDevice, VK_SPACE, 0};
  g_KeyConfig.Assign[6] = {2, 0x1, 0};  // joystick 2 is past the configured count
  g_KeyConfig.Assign[7] = {-1, 0x1, 0};
  for (int i = 8; i < kKeyAssignCount; ++i) g_KeyConfig.Assign[i] = {9, 'S', 0};  // no such device
  // Joystick 1 gives right, and its 0x11 contains the mask 0x10 for button 1; S gives down and the
  // space bar button 2. Joystick 0 is pushed to a corner with a button held, but no entry names
  // it, so it adds nothing. The button of joystick 2 is held too and must not count.
  m_script.AddStep(0, {'S', VK_SPACE}, {{0, Joy(0, 0, 1)}, {1, Joy(55535, 32768, 0x11)}, {2, Joy(0, 0, 1)}});
  m_script.SetFrame(0);
  ASSERT_TRUE(m_input.ReadAssigned(1, 60));
  EXPECT_EQ(m_input.m_wDir, kDirRight | kDirDown);
  // 5 + 1 for right + 3 for down.
  EXPECT_EQ(m_input.m_nDirNum, 9);
  EXPECT_EQ(m_input.m_wButtons, 0x3);
}

TEST_F(InputTest, HostileEntryCountsStayWithinTheEightButtons) {
  g_KeyConfig.bUseAssign = 1;
  m_script.AddStep(0, {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'});
  m_script.SetFrame(0);
  struct Case {
    int32_t entries;
    int32_t joysticks;
    uint16_t buttons;
  };
  // The count includes the four directions, so 6 entries leave two buttons, 0x3. Counts above 12
  // stop at the eighth button, and a negative one reads none. The values go straight into
  // g_KeyConfig because ReadKeyConfig would already have bounded them.
  for (const Case& c : {Case{13, 1, 0xFF}, Case{1000, 1000, 0xFF}, Case{-1, -1, 0}, Case{6, INT32_MIN, 0x3}}) {
    g_KeyConfig.nAssignCount = c.entries;
    g_KeyConfig.nJoyCount = c.joysticks;
    ASSERT_TRUE(m_input.ReadAssigned(1, 60));
    EXPECT_EQ(m_input.m_wButtons, c.buttons) << c.entries;
  }
}

TEST(InputHistory, RunsAnswerThePastAndTheCurrentWord) {
  cInput in;
  const uint16_t dirs[] = {0, 0, 1, 1, 1, 2, 0};
  for (uint16_t d : dirs) {
    in.m_wDir = d;
    in.RecordHistory();
  }
  // Newest first, so the recorded words appear in reverse; the eighth answer reaches back before
  // the first record and is 0.
  const uint16_t expected[] = {0, 2, 1, 1, 1, 0, 0, 0};
  for (int ago = 0; ago < 8; ++ago) EXPECT_EQ(in.GetPastValue(0, ago), expected[ago]) << ago;
  // m_nRunPos points at the current run. The last 0 came after a 2 and started a new run of one
  // frame; it did not extend the first two zeros.
  EXPECT_EQ(in.m_Runs[0][in.m_nRunPos[0]].nRun, 1);
  EXPECT_EQ(in.GetPastValue(1, 0), 0);
  // Only 32 runs are kept: after 40 alternating frames the oldest seen is 32 back.
  cInput alt;
  for (int f = 0; f < 40; ++f) {
    alt.m_wDir = static_cast<uint16_t>(f % 2 ? 4 : 8);
    alt.RecordHistory();
  }
  // Every frame changes the word and so starts a run. The last frame, 39, is odd and holds 4; 31
  // frames back is frame 8, which holds 8.
  EXPECT_EQ(alt.GetPastValue(0, 0), 4);
  EXPECT_EQ(alt.GetPastValue(0, 31), 8);
  alt.ClearHistory();
  EXPECT_EQ(alt.m_nRunPos[0], 0);
  EXPECT_EQ(alt.GetPastValue(0, 0), 0);
}

TEST(InputEdges, RowsHoldStatesNewestFirst) {
  cInput in;
  for (int f = 0; f < 5; ++f) in.UpdateEdgeLists();  // nothing held
  // Row 0 stands for no direction, so idle frames count there as state 1, while in the other rows
  // the same 5 frames count as state 0.
  EXPECT_EQ(in.m_DirEdges[0][0].nState, 1);
  EXPECT_EQ(in.m_DirEdges[0][0].nFrames, 5);
  for (int r = 1; r < kDirEdgeRows; ++r) EXPECT_EQ(in.m_DirEdges[r][0].nFrames, 5) << r;
  EXPECT_EQ(in.m_BtnEdges[0][0].nState, 1);
  EXPECT_EQ(in.m_BtnEdges[3][0].nState, 0);
  in.m_wDir = kDirUp | kDirLeft;
  in.m_wButtons = 0x4;
  // The change puts a new entry in front and moves the 5 idle frames to index 1. Further frames in
  // the same state only raise the count in front.
  for (int f = 0; f < 3; ++f) in.UpdateEdgeLists();
  EXPECT_EQ(in.m_DirEdges[5][0].nState, 1);  // row 5: up-left exactly
  EXPECT_EQ(in.m_DirEdges[5][0].nFrames, 3);
  EXPECT_EQ(in.m_DirEdges[0][1].nState, 1);  // no direction before, for 5 frames
  EXPECT_EQ(in.m_DirEdges[0][1].nFrames, 5);
  EXPECT_EQ(in.m_DirEdges[1][0].nState, 0);  // left only: no
  EXPECT_EQ(in.m_DirEdges[9][0].nState, 1);  // any direction
  EXPECT_EQ(in.m_BtnEdges[3][0].nState, 1);  // button 3
  for (const cEdgeRow& row : in.m_DirEdges) EXPECT_EQ(row.size(), 32u);
  cEdgeRow row(32);
  // One below the largest count: the first AddEdge reaches INT32_MAX and the second must stay
  // there, not overflow.
  row[0] = {1, INT32_MAX - 1};
  cInput::AddEdge(row, 1, 1, true);
  cInput::AddEdge(row, 1, 1, true);
  EXPECT_EQ(row[0].nFrames, INT32_MAX);
  row.resize(40);
  in.m_DirEdges[2] = row;
  // A row that is too short is filled up to 32 with zero entries, just as one that is too long is
  // cut to 32.
  in.m_BtnEdges[1].resize(3);
  in.TrimEdgeLists();
  EXPECT_EQ(in.m_DirEdges[2].size(), 32u);
  EXPECT_EQ(in.m_BtnEdges[1].size(), 32u);
  EXPECT_EQ(in.m_BtnEdges[1][31].nFrames, 0);
}

TEST(InputRepeat, AHeldDirectionPassesOnFrames0_18_24_30_36) {
  cInput in;
  in.SetRepeat(18, 6);
  std::vector<int> passed;
  for (int f = 0; f < 40; ++f) {
    // Set anew for each frame, because ApplyRepeat clears a held direction from the word in the
    // frames it does not let through.
    in.m_wDir = kDirRight | kDirDown;
    in.ApplyRepeat();
    if (in.m_wDir & kDirRight) passed.push_back(f);
    EXPECT_EQ(in.m_wDir & kDirRight ? 1 : 0, in.m_wDir & kDirDown ? 1 : 0) << f;
  }
  // The first frame passes, the next after the delay of 18, then one in every 6. The two
  // directions held together share one count.
  EXPECT_EQ(passed, (std::vector<int>{0, 18, 24, 30, 36}));
  // A change of the pair passes at once: right to left.
  in.m_wDir = kDirLeft;
  // This call falls between the repeats due at 36 and 42, so only the change of direction can let
  // it through.
  in.ApplyRepeat();
  EXPECT_EQ(in.m_wDir, kDirLeft);
}

TEST(InputLatch, AHeldButtonCountsOnceAndAnotherOnlyAfterAllAreReleased) {
  cInput in;
  const uint16_t held[] = {1, 1, 3, 2, 0, 2, 2};
  // Button 2 goes down in frame 2 while button 1 is held and is still blocked in frame 3 when held
  // alone. Only the empty frame 4 frees the latch, so it counts in frame 5.
  const uint16_t counted[] = {1, 0, 0, 0, 0, 2, 0};
  for (size_t f = 0; f < std::size(held); ++f) {
    in.m_wButtons = held[f];
    // A mask of 0 does not switch the latch off: both buttons used here are latched.
    in.LatchButtons(0);
    EXPECT_EQ(in.m_wButtons, counted[f]) << "frame " << f;
  }
  // Buttons outside the mask pass every frame: the menus latch buttons 1 and 2 only.
  cInput menu;
  for (int f = 0; f < 3; ++f) {
    // Buttons 1 and 3 are held; the mask 3 covers bits 0 and 1, so button 3 keeps passing and
    // button 1 counts in the first frame only.
    menu.m_wButtons = 0x5;
    menu.LatchButtons(3);
    EXPECT_EQ(menu.m_wButtons, f == 0 ? 0x5 : 0x4) << f;
  }
}

TEST(InputObjects, CreateAndResetGiveTheStateOfANewObject) {
  CreateInputs(1);
  ASSERT_EQ(g_Inputs.size(), 1u);
  cInput& in = g_Inputs.At(0);
  EXPECT_EQ(in.m_DirEdges.size(), 10u);
  // One row for no button and one for each of the eight.
  EXPECT_EQ(in.m_BtnEdges.size(), 9u);
  EXPECT_EQ(in.m_nDirNum, 5);
  // The word, the retry count, the edge rows and the runs are all made dirty first, so that Reset
  // has something to clear in each.
  in.m_wDir = 3;
  in.m_nJoyRetry = 7;
  in.UpdateEdgeLists();
  in.RecordHistory();
  in.Reset();
  EXPECT_EQ(in.m_wDir, 0);
  EXPECT_EQ(in.m_nJoyRetry, 0);
  EXPECT_EQ(in.m_DirEdges[0][0].nFrames, 0);
  EXPECT_EQ(in.m_Runs[0][0].nRun, 0);
  in.ClearDirection();
  // The neutral direction number is 5, not 0.
  EXPECT_EQ(in.m_nDirNum, 5);
}
}  // namespace
