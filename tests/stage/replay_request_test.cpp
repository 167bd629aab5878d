// The F1/F2 save keys of a play frame and the load request, against a main window
// that records what it is asked.
#include "stage/replay/replay_request.h"

#include <gtest/gtest.h>

#include "data/project/system_data.h"
#include "foundation/globals.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "platform/win/window.h"
#include "stage/input/input.h"
#include "stage/replay/replay.h"

namespace {
// Drives the replay save keys and the load request against a window whose procedure logs each
// message except WM_DESTROY and grants both kinds of request. Keys come from a script whose steps
// are chosen by SetFrame. The window handle, the script, the settings and the two logs are global
// state, so the fixture sets them up before each test and clears or restores most of them
// afterwards.
std::vector<std::pair<UINT, WPARAM>> g_asked;

LRESULT MainProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_DESTROY) return 0;
  g_asked.push_back({message, wParam});
  // The answer travels through these two globals, not through the return value, which is 0 for
  // every message.
  if (message == WM_REQUEST_REPLAY_SAVE || message == WM_REQUEST_REPLAY_LOAD) {
    g_bRequestOk = 1;
    g_bRequestDone = 1;
  }
  return 0;
}

class ReplayKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_asked.clear();
    m_old = g_hWndMain;
    g_hWndMain = CreateHubWindow(MainProc);
    plat::input::InstallScript(&m_script);
    g_SystemData.m_bReplaySave = 1;
    g_nReplayRefuseWait = 0;
    ClearReplayLog(g_Replay);
    ClearReplayLog(g_PrevReplay);
  }
  void TearDown() override {
    // The script is a member of the fixture, so it is withdrawn before the fixture is destroyed.
    plat::input::InstallScript(nullptr);
    DestroyWindow(g_hWndMain);
    g_hWndMain = m_old;
    ClearReplayLog(g_Replay);
    ClearReplayLog(g_PrevReplay);
  }
  HWND m_old = nullptr;
  plat::input::ScriptedInput m_script;
};

constexpr UINT kSound = WM_USER + 5;

TEST_F(ReplayKeysTest, AnEmptyLogIsRefusedOncePer60FramesWhileTheKeyIsHeld) {
  // The script's frame is never advanced here, so F1 stays down for all 130 calls and the 60-frame
  // wait is counted in calls.
  m_script.AddStep(0, {VK_F1});
  int skipped = 0;
  for (int f = 0; f < 130; ++f) skipped += CheckReplaySaveKeys(false);
  EXPECT_EQ(skipped, 0);
  // Refusals on frames 0, 60 and 120.
  EXPECT_EQ(g_asked, (std::vector<std::pair<UINT, WPARAM>>{{kSound, 3}, {kSound, 3}, {kSound, 3}}));
}

TEST_F(ReplayKeysTest, F1SavesTheCurrentAttemptAndF2ThePreviousOne) {
  cInput in;
  g_Replay.Append(in);
  g_PrevReplay.Append(in);
  // With both keys down only the F1 save is made, so one call asks for at most one save.
  m_script.AddStep(0, {VK_F1, VK_F2});
  m_script.AddStep(1, {VK_F2});
  m_script.AddStep(2, {});
  EXPECT_TRUE(CheckReplaySaveKeys(false));
  m_script.SetFrame(1);
  EXPECT_TRUE(CheckReplaySaveKeys(false));
  m_script.SetFrame(2);
  EXPECT_FALSE(CheckReplaySaveKeys(false));
  // Each save is a sound with parameter 1 followed by the request, whose parameter is 0 for the
  // current attempt and 1 for the previous one. A refusal uses sound 3.
  EXPECT_EQ(g_asked, (std::vector<std::pair<UINT, WPARAM>>{
                         {kSound, 1}, {WM_REQUEST_REPLAY_SAVE, 0}, {kSound, 1}, {WM_REQUEST_REPLAY_SAVE, 1}}));
  // Nothing in playback or when the settings keep no replays.
  m_script.SetFrame(0);
  // Frame 0 holds both keys and both logs have a frame, so only the playback argument, and below
  // it the setting, can stop the save.
  EXPECT_FALSE(CheckReplaySaveKeys(true));
  g_SystemData.m_bReplaySave = 0;
  EXPECT_FALSE(CheckReplaySaveKeys(false));
  EXPECT_EQ(g_asked.size(), 4u);
}

TEST_F(ReplayKeysTest, TheLoadRequestReturnsWhetherTheMainWindowReadAFile) {
  // Cleared first, so that a true result must come from the window's answer and not from an
  // earlier request.
  g_bRequestOk = 0;
  EXPECT_TRUE(RequestReplayLoad());
  EXPECT_EQ(g_asked.back(), (std::pair<UINT, WPARAM>{WM_REQUEST_REPLAY_LOAD, 0}));
  // Without a main window the request returns at once.
  DestroyWindow(g_hWndMain);
  g_hWndMain = nullptr;
  g_bRequestOk = 0;
  EXPECT_FALSE(RequestReplayLoad());
  // TearDown destroys whatever g_hWndMain holds, so it is given a window again.
  g_hWndMain = CreateHubWindow(MainProc);
}
}  // namespace
