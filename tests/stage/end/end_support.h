// The stage-play mode of the state tests with what the stage end and the pause loop
// need besides: a recording main window for the sound requests, an active application,
// unpaced frames, one input object, and the ranking hooks and options put back after.
#pragma once
#include <memory>

#include "audio/wave_sound.h"
#include "data/save/option_data.h"
#include "foundation/thread.h"
#include "platform/fs/path.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "shell/globals/shell_globals.h"
#include "shell/startup/shell_state.h"
#include "stage/end/ranking_hooks.h"
#include "stage/mode/mode_support.h"
#include "stage/mode/play_support.h"
#include "stage/pause/menu.h"
#include "support/test_support.h"

namespace endtest {

class EndTest : public modetest::ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    playtest::Requests().clear();
    m_oldWindow = g_hWndMain;
    g_hWndMain = CreateHubWindow(playtest::RecordingProc);
    m_oldActive = g_bActive;
    g_bActive = 1;
    g_Game.m_nFps = 0;
    CreateInputs(1);
    m_savedOptions = g_Options;
    // The system sounds, silent.
    m_nSoundSets = g_SoundSets.size();
    if (m_nSoundSets < 17) g_SoundSets.resize(17);
    g_Cursor.Reset();
  }
  void TearDown() override {
    SetRankingHooks({});
    g_Options = m_savedOptions;
    if (m_nSoundSets < 17) g_SoundSets.resize(m_nSoundSets);
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_hWndMain = m_oldWindow;
    g_bActive = m_oldActive;
    ModeTest::TearDown();
  }

  // Frames the stage was drawn in since the notes were last cleared.
  int DrawnFrames() const { return static_cast<int>(Keys(DRAWOP_BACK_LAYERS).size()); }
  // One frame of the mode with input 0's buttons as given (the game object reads the
  // input before the mode runs).
  void RunWithButtons(uint16_t buttons) {
    g_Inputs.At(0).m_wButtons = buttons;
    Mode().Run();
  }
  // EnterRanking on a thread of its own while this thread serves the main window.
  void EnterOnGameThread() {
    OnGameThread([](void* mode) -> unsigned {
      static_cast<cModeStage*>(mode)->EnterRanking();
      return 1;
    });
  }
  // run(&Mode()) on a thread of its own, as the game thread, while this thread serves
  // the main window.
  void OnGameThread(unsigned (*run)(void*)) {
    cThread game;
    game.Start(run, &Mode());
    const HANDLE h = game.m_hThread.load();
    while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      Sleep(1);
    }
    game.Wait();
  }

 private:
  HWND m_oldWindow = nullptr;
  int m_oldActive = 0;
  cOptionData m_savedOptions;
  size_t m_nSoundSets = 0;
};

// The end tests that load stage files: a temporary game folder holding data\stgz, and
// the play stage and its pristine copy put back after.
class StageFileTest : public EndTest {
 protected:
  void SetUp() override {
    EndTest::SetUp();
    m_play = g_PlayStage;
    m_settings = g_StageSettings;
    m_dir = std::make_unique<testing_support::ScopedTempDir>();
    ASSERT_TRUE(plat::fs::CreateFolder("data"));
    ASSERT_TRUE(plat::fs::CreateFolder("data\\stgz"));
  }
  void TearDown() override {
    m_dir.reset();
    g_PlayStage = m_play;
    g_StageSettings = m_settings;
    EndTest::TearDown();
  }
  // A playable stage (a hero placement) of the given width.
  static void SaveStage(int width, const char* path) {
    cStageData s = g_PlayStage;
    s.m_nWidth = width;
    s.m_nWidthDots = width * 32;
    s.m_Charas.clear();
    s.m_Charas.push_back(playtest::PlayWorld::Placement(2, 2, OBJKIND_PLAYER));
    ASSERT_EQ(s.SaveFile(path), 1);
  }

  std::unique_ptr<testing_support::ScopedTempDir> m_dir;

 private:
  cStageData m_play, m_settings;
};

}  // namespace endtest
