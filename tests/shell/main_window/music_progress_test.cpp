// The stage-music request as start-up binds it: the main window writes the row and the
// loop value into the live progress record, and a save slot written after it carries
// them.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/project/database.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "stage/mode/mode_progress.h"
#include "support/test_support.h"

namespace {

TEST(MusicProgress, ASavedSlotCarriesTheLastStageMusicRequest) {
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  std::filesystem::create_directories("user_data/story");
  const cProgressData saved = g_Progress;
  const auto bgm = g_Database.m_Bgm;
  g_Database.m_Bgm.assign(3, cBgmData{});
  const HWND old = g_hWndMain;
  g_hWndMain = CreateHubWindow(MainWndProc);
  BindProgressMusic();

  g_Progress.Reset();
  g_Progress.m_nMusicRow = 0;
  g_Progress.m_nMusicArg = 7;
  RequestBgm(2, 1);
  EXPECT_EQ(g_Progress.m_nMusicRow, 2);
  EXPECT_EQ(g_Progress.m_nMusicArg, 1);
  ASSERT_EQ(g_Progress.SaveSlot(0), 1);
  cProgressData read;
  ASSERT_EQ(read.LoadSlot(0), 1);
  EXPECT_EQ(read.m_nMusicRow, 2);
  EXPECT_EQ(read.m_nMusicArg, 1);

  SetMusicValueTargets(nullptr, nullptr);
  DestroyWindow(g_hWndMain);
  g_hWndMain = old;
  g_Database.m_Bgm = bgm;
  g_Progress = saved;
}

}  // namespace
