// The modal wait: its delay, its button and duration rules, the pause thread's frame
// loop over the still stage, and the ends the program's close gives it.
#include "audio/wave_sound.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "shell/main_window/main_window.h"
#include "stage/end/end_support.h"
#include "stage/mode/pause_wait.h"

namespace endtest {
namespace {

TEST(PauseWait, SetGivesTheDelayOnlyToAMessageWaitForTheButton) {
  struct Case {
    int mode, button, noDelay, delay;
  } cases[] = {{PAUSEWAIT_MESSAGE, 1, 0, 10}, {PAUSEWAIT_MESSAGE, 1, 1, 0}, {PAUSEWAIT_MESSAGE, 0, 0, 0},
               {PAUSEWAIT_GAME, 1, 0, 0},     {PAUSEWAIT_PICTURE, 1, 0, 0}, {PAUSEWAIT_EXTRA_LIFE, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " button " << c.button << " noDelay " << c.noDelay);
    cPauseWait w;
    w.m_nCount = 7;
    w.Set(c.mode, c.button, 25, c.noDelay);
    EXPECT_EQ(w.m_nDelay, c.delay);
    EXPECT_EQ(w.m_nMode, c.mode);
    EXPECT_EQ(w.m_bWaitButton, c.button);
    EXPECT_EQ(w.m_nDuration, 25);
    EXPECT_EQ(w.m_nCount, 0);
  }
}

// Frames until the wait ends for button 1 as given frame by frame (1 = down); -1 when
// it does not end.  The sound of the end goes to *sound.
int FramesUntilOver(cPauseWait w, const std::vector<int>& button, bool heldBefore, int* sound) {
  bool before = heldBefore;
  for (size_t f = 0; f < button.size(); ++f) {
    if (StepPauseWait(w, before, button[f] != 0, sound)) return static_cast<int>(f) + 1;
    before = button[f] != 0;
  }
  return -1;
}

TEST(PauseWait, OnlyANewPressAfterTheDelayEndsAButtonWait) {
  const std::vector<int> pressedAtOnce(12, 1);
  std::vector<int> pressedInFrame11(11, 0);
  pressedInFrame11.push_back(1);
  struct Case {
    const char* name;
    int mode, noDelay;
    std::vector<int> button;
    bool heldBefore;
    int frames, sound;
  } cases[] = {
      {"a message ignores the button for 10 frames, then it is held", PAUSEWAIT_MESSAGE, 0, pressedAtOnce, false, -1, 0},
      {"a message wait ends on a press after the delay", PAUSEWAIT_MESSAGE, 0, pressedInFrame11, false, 12, 12},
      {"without the delay the first press ends it", PAUSEWAIT_MESSAGE, 1, {0, 1}, false, 2, 12},
      {"a button held when the wait starts does not end it", PAUSEWAIT_MESSAGE, 1, {1, 1, 0, 1}, true, 4, 12},
      {"other waits end with the decide sound", PAUSEWAIT_GAME, 0, {1}, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cPauseWait w;
    w.Set(c.mode, 1, 0, c.noDelay);
    int sound = -1;
    EXPECT_EQ(FramesUntilOver(w, c.button, c.heldBefore, &sound), c.frames);
    EXPECT_EQ(sound, c.sound);
  }
}

TEST(PauseWait, ADurationWaitEndsAfterItsFrames) {
  for (int duration : {0, 1, 30}) {
    SCOPED_TRACE(duration);
    cPauseWait w;
    w.Set(PAUSEWAIT_EXTRA_LIFE, 0, duration, 0);
    int sound = -1;
    EXPECT_EQ(FramesUntilOver(w, std::vector<int>(40, 1), false, &sound), duration + 1) << "buttons do not count";
    EXPECT_EQ(sound, 0);
  }
}

TEST_F(EndTest, TheLoopDrawsTheStillStageForEachFrameOfTheWait) {
  for (int duration : {0, 3}) {
    SCOPED_TRACE(duration);
    m_notes.clear();
    Mode().m_PauseWait.Set(PAUSEWAIT_GAME, 0, duration, 0);
    EXPECT_EQ(WaitInPauseLoop(Mode(), true), 1);
    EXPECT_EQ(DrawnFrames(), duration);
    EXPECT_EQ(thPause.m_hThread.load(), nullptr) << "the thread is released after the wait";
  }
}

TEST_F(EndTest, ATimedPictureCountsDownInAGameWaitOnlyWhenItCountsWhileWaiting) {
  // Two timed pictures of 100 frames, the first standing still in waits, and a wait
  // started in play.
  Mode().m_nState = STAGE_PLAY;
  for (int countWhileWaiting : {0, 1}) {
    Mode().m_Pictures.emplace_back();
    Mode().m_Pictures.back().Set(1, 0, 0, 8, 8, 1, 0, 100, 2, 100, countWhileWaiting, 0, 0);
  }
  Mode().m_PauseWait.Set(PAUSEWAIT_GAME, 0, 54, 0);
  EXPECT_EQ(WaitInPauseLoop(Mode(), true), 1);
  ASSERT_EQ(DrawnFrames(), 54);
  ASSERT_EQ(Mode().m_Pictures.size(), 2u);
  EXPECT_EQ(Mode().m_Pictures.front().m_nCountdown, 100) << "kept its frames";
  EXPECT_EQ(Mode().m_Pictures.back().m_nCountdown, 100 - 54);
  Mode().m_Pictures.clear();
}

TEST_F(EndTest, ALoopStartedWhileClosingEndsAtOnce) {
  Mode().m_bQuit = 1;
  Mode().m_PauseWait.Set(PAUSEWAIT_GAME, 0, 1000000, 0);
  EXPECT_EQ(WaitInPauseLoop(Mode(), true), 0);
  EXPECT_EQ(DrawnFrames(), 0);
}

// A game thread waiting a long game wait in the pause loop, returned once the loop runs
// its frames; its result lands in g_nWaitResult.
int g_nWaitResult = -1;
void StartLongWait(cThread& game, cModeStage& mode) {
  mode.m_PauseWait.Set(PAUSEWAIT_GAME, 0, 1000000, 0);
  g_nWaitResult = -1;
  game.Start([](void* mode) -> unsigned {
    g_nWaitResult = WaitInPauseLoop(*static_cast<cModeStage*>(mode), false);
    return 1;
  }, &mode);
  volatile int& left = mode.m_PauseWait.m_nDuration;
  while (left == 1000000) Sleep(1);
}

TEST_F(EndTest, AClosingLoopThatGetsNoQuitMessageEndsByItself) {
  cThread game;
  StartLongWait(game, Mode());
  // Once the loop runs its frames, the close flag comes without the quit message.
  Mode().m_bQuit = 1;
  const DWORD start = timeGetTime();
  game.Wait();
  EXPECT_EQ(g_nWaitResult, 0);
  EXPECT_GE(timeGetTime() - start, kPauseQuitGraceMs) << "it waited for the quit message first";
}

TEST_F(EndTest, AWaitEndsWhenTheGameThreadIsStopped) {
  cThread game;
  StartLongWait(game, Mode());
  game.Exit();  // as the main window's close stops the game thread
  EXPECT_EQ(game.m_hThread.load(), nullptr) << "the game thread ended";
  EXPECT_EQ(g_nWaitResult, 0);
  EXPECT_EQ(Mode().m_bQuit, 1);
  EXPECT_EQ(thPause.m_hThread.load(), nullptr);
}

// The program's close while the game thread waits for an extra-life notice: the main
// window ends the pause loop, the game thread stops the remaining notices and asks to
// close again, and the close then stops the game thread and destroys the window.
TEST_F(EndTest, AShutDownDuringAWaitEndsInOrder) {
  DestroyWindow(g_hWndMain);
  g_hWndMain = nullptr;
  g_Game.m_nFps = 10;  // each notice would take 3 seconds
  g_SystemData.m_bLifeByScore = 1;
  g_SystemData.m_nLifeScoreStep = 100;
  g_Progress.m_nLives = 3;
  cModeStage& m = Mode();
  g_pModeStage = &m;  // the stage the window's close ends
  // The main thread: the main window, closed once the game thread waits in the pause
  // loop; it ends when the window is gone.
  static int quit;
  quit = 0;
  cThread mainThread;
  mainThread.Start([](void*) -> unsigned {
    const HWND window = CreateHubWindow(MainWndProc);
    g_hWndMain = window;
    bool posted = false;
    const DWORD start = timeGetTime();
    while (!quit && timeGetTime() - start < 300000) {  // against a hang only
      MSG msg;
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        quit = msg.message == WM_QUIT;
        DispatchMessage(&msg);
        continue;
      }
      if (!posted && thPause.m_hThread.load()) {
        PostMessage(window, WM_CLOSE, 0, 0);
        posted = true;
      }
      Sleep(1);
    }
    return 1;
  }, nullptr);
  while (!g_hWndMain.load()) Sleep(1);
  thGame.Start([](void* arg) -> unsigned {
    static_cast<cModeStage*>(arg)->GrantExtraLives(0, 500);
    return 1;
  }, &m);
  mainThread.Wait();
  EXPECT_TRUE(quit) << "the window was destroyed";
  EXPECT_EQ(g_hWndMain.load(), nullptr);
  EXPECT_EQ(thGame.m_hThread.load(), nullptr) << "the game thread was stopped";
  EXPECT_EQ(thPause.m_hThread.load(), nullptr);
  EXPECT_EQ(m.m_bQuit, 1);
  EXPECT_EQ(g_Progress.m_nLives, 4) << "the remaining notices were stopped";
  EXPECT_TRUE(m.m_Messages.empty());
  g_pModeStage = nullptr;
}

}  // namespace
}  // namespace endtest
