// The options screen: editing with wrap-around by entry index, cancel restoring a value
// and its volume on every buffer, the music switch applied on leaving, and the option
// record saved on leaving and read back after a restart.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/bgm/bgm.h"
#include "audio/sound_test_hooks.h"
#include "audio/wave_sound.h"
#include "data/save/option_data.h"
#include "platform/snd/snd_support.h"
#include "shell/front/option/mode_option.h"
#include "shell/front/front_fixture.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/main_window/main_window.h"
#include "foundation/globals.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "stage/pause/menu.h"

namespace {

using namespace fronttest;
using Mode = cModeOption;
using SoundList = std::vector<int>;

class OptionTest : public MenuTest {
 protected:
  static std::string OptionFile() { return "user_data/Option.dat"; }
};

TEST_F(OptionTest, ValuesWrapAtTheirEndsAndRowsKeepTheirRolesByEntry) {
  const struct {
    const char* name;
    // Bit e hides entry e: 3 hides entries 0 and 1, so the first visible row is entry 2, the
    // volume.
    int hidden;  // entries hidden, as bits
    int row;
    // A pointer to member lets one table drive different fields of the record.
    int32_t cOptionData::*field;
    int start;
    uint16_t key;
    int expected;
  } cases[] = {
      {"palette up from 23", 0, 0, &cOptionData::m_nPaletteScheme, 23, kUp, 0},
      {"palette down from 0", 0, 0, &cOptionData::m_nPaletteScheme, 0, kDown, 23},
      {"music down from off", 0, 1, &cOptionData::m_bBgm, 0, kDown, 1},
      {"music up from on", 0, 1, &cOptionData::m_bBgm, 1, kUp, 0},
      {"volume down from 0", 0, 2, &cOptionData::m_nSoundVolume, 0, kDown, 10},
      {"volume up from 10", 0, 2, &cOptionData::m_nSoundVolume, 10, kUp, 0},
      {"mode up from 3", 0, 3, &cOptionData::m_nRankingMode, 3, kUp, 0},
      {"up and down together", 0, 0, &cOptionData::m_nPaletteScheme, 23, kUp | kDown, 23},
      {"rows 0 and 1 hidden: row 0 is the volume", 3, 0, &cOptionData::m_nSoundVolume, 5, kUp, 6},
      {"a stored value out of range", 0, 3, &cOptionData::m_nRankingMode, 9, kUp, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int e = 0; e < 6; ++e) g_SystemData.m_OptionMenu.At(e).m_bShown = (c.hidden >> e) & 1 ? 0 : 1;
    g_Options = cOptionData();
    g_Options.*c.field = c.start;
    Mode mode;
    Open(mode);
    Choose(mode, c.row);
    ASSERT_EQ(mode.m_nSubState, 2);
    // The screen edits g_Options in place, so the new value is there before the decide that
    // confirms it.
    EXPECT_EQ(mode.m_pValue, &(g_Options.*c.field));
    // Editing puts a second cursor on top of the row cursor; confirming takes it off again.
    EXPECT_EQ(g_Cursor.Depth(), 2);
    Press(mode, c.key);
    EXPECT_EQ(g_Options.*c.field, c.expected);
    Press(mode, 0, kDecide);
    EXPECT_EQ(mode.m_nSubState, 1);
    EXPECT_EQ(g_Cursor.Depth(), 1);
    EXPECT_EQ(g_Options.*c.field, c.expected);
    // One sound for choosing the row and one for confirming; changing the value requests none.
    EXPECT_EQ(TakeSounds(), (SoundList{1, 1}));
  }
}

// The sets are created at the volume of a new option record, 7. One step down must reach all of
// their buffers at once, and cancel must bring both the record and the buffers back.
TEST_F(OptionTest, EveryBufferTakesTheVolumeAndCancelRestoresIt) {
  sound_test_hooks::Reset();
  snd_support::NoDevice noDevice;
  std::filesystem::create_directory("wave");
  snd_support::WriteFile("wave/a.wav", snd_support::Wav16(22050, 1, std::vector<int16_t>(100, 1000)));
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  cSafeVector<DSSOUNDDEF> defs;
  // Two sets of 3 and 1 buffers make the 4 volumes compared below; the larger set shows that more
  // than its first buffer is changed.
  defs.push_back({"wave\\a.wav", 3, 0, 1});
  defs.push_back({"wave\\a.wav", 1, 0, 1});
  DS_CreateSoundSets(g_SoundSets, defs, MasterVolume(7));
  auto volumes = [] {
    std::vector<int> v;
    for (DSSOUNDSET& set : g_SoundSets)
      for (int i = 0; i < set.nCount; ++i) v.push_back(DS_GetVolume(set, i));
    return v;
  };
  const std::vector<int> at7(4, MasterVolume(7)), at6(4, MasterVolume(6));
  ASSERT_EQ(volumes(), at7);

  Mode mode;
  Open(mode);
  Choose(mode, 2);
  Press(mode, kDown);
  EXPECT_EQ(g_Options.m_nSoundVolume, 6);
  EXPECT_EQ(volumes(), at6);  // at once, on every buffer of a set
  Press(mode, 0, kCancel);
  EXPECT_EQ(g_Options.m_nSoundVolume, 7);
  EXPECT_EQ(volumes(), at7);
  EXPECT_EQ(mode.m_nSubState, 1);
  EXPECT_EQ(mode.m_nState, Mode::kMenu);
  // Sound 1 is the decide that opened the value, 2 the cancel; the step between them is silent.
  EXPECT_EQ(TakeSounds(), (SoundList{1, 2}));
  sound_test_hooks::Reset();
}

TEST_F(OptionTest, LeavingSavesTheRecordWhichARestartReadsBack) {
  {
    Mode mode;
    Open(mode);
    // Open takes only the sounds, so the music request made at entry is still in the record.
    EXPECT_EQ(TakeMusic(), (std::vector<int>{3}));
    // Cancel on the row list leaves the screen, whereas cancel on an open value only ends the
    // edit.
    Press(mode, 0, kCancel);
    ASSERT_TRUE(RunUntilLeft(mode, GAMEMODE_OPTION));
    EXPECT_EQ(g_Game.m_nMode, GAMEMODE_TITLE);
    EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_OPTION);
    EXPECT_EQ(TakeSounds(), (SoundList{2}));
    EXPECT_EQ(g_Cursor.Depth(), 1);
  }
  // The whole file is compared, so a change in the order, size or default of a stored field shows
  // up here.
  EXPECT_EQ(testing_support::Hex(testing_support::ReadFileBytes(OptionFile())),
            "03 03 00 00 04 00 00 00 00 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 04 00 00 00 "
            "61 61 61 00");
  {
    Mode mode;
    Open(mode);
    Choose(mode, 0);
    // Each press is one step, which gives the 5 read back below.
    for (int i = 0; i < 5; ++i) Press(mode, kUp);
    Press(mode, 0, kDecide);
    // Choose moves on from the current row: 0 + 3 is the ranking mode, and the Choose(2) further
    // down reaches row 5.
    Choose(mode, 3);
    Press(mode, kUp);
    Press(mode, 0, kDecide);
    Choose(mode, 2);  // down to row 5, "back to the title"
    ASSERT_TRUE(RunUntilLeft(mode, GAMEMODE_OPTION));
    EXPECT_EQ(g_Game.m_nMode, GAMEMODE_TITLE);
  }
  // A new run reads what was left.
  g_Options = cOptionData();
  // A value the edits never produce, so the 5 below can only come from the file.
  g_Options.m_nPaletteScheme = -1;
  ASSERT_EQ(g_Options.LoadFile("user_data\\Option.dat"), 1);
  EXPECT_EQ(g_Options.m_nPaletteScheme, 5);
  EXPECT_EQ(g_Options.m_nRankingMode, 1);
  EXPECT_EQ(g_Options.m_nSoundVolume, 7);
}

TEST_F(OptionTest, TheMusicSwitchTakesEffectOnLeaving) {
  snd_support::NoDevice noDevice;
  if (!g_Bgm.Init(1, g_BgmOggFiles, g_BgmMidiFiles, kBgmSlots)) GTEST_SKIP() << "no music player here";
  // Player and switch that disagree (the first two cases) start or release the player on leaving
  // and set the current music to 0. When they agree, the player and the current music stay as they
  // were.
  const struct {
    int initialised, on, initialisedAfter, musicAfter;
  } cases[] = {{1, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 77}, {0, 0, 0, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initialised << c.on);
    // Brings the player into the state the case starts from, whatever the case before left behind.
    if (c.initialised && !g_Bgm.m_bInit) g_Bgm.Init(1, g_BgmOggFiles, g_BgmMidiFiles, kBgmSlots);
    if (!c.initialised) g_Bgm.Release();
    g_Options.m_bBgm = c.on;
    Mode mode;
    Open(mode);
    // Set after Open, because the music request at entry writes this field too; 77 is just a mark
    // that shows whether leaving touched it.
    g_Game.m_nCurMusic = 77;
    Press(mode, 0, kCancel);
    ASSERT_TRUE(RunUntilLeft(mode, GAMEMODE_OPTION));
    EXPECT_EQ(g_Bgm.m_bInit, c.initialisedAfter);
    EXPECT_EQ(g_Game.m_nCurMusic, c.musicAfter);
  }
  g_Bgm.Release();
}

// A main window on a thread of its own, as the program has it: it serves the name
// request as the dialog would, typing "xyz".
constexpr UINT kEndHost = WM_USER + 50;
// Runs on the host thread while the screen waits on the test's thread, so the name is written
// before the done flag is raised. PostQuitMessage ends the loop of the thread that calls it, which
// is why the test posts kEndHost instead of calling it directly.
LRESULT NameDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_REQUEST_NAME_DIALOG) {
    g_Options.m_strRankingName = "xyz";
    g_bNameDialogDone = 1;
  } else if (message == kEndHost) {
    PostQuitMessage(0);
  }
  return 0;
}

TEST_F(OptionTest, TheNameRowWaitsForTheDialogAndShowsTheNewName) {
  // Hands the window from the host thread to the test, which spins until it is set.
  std::atomic<HWND> window{nullptr};
  std::thread host([&] {
    // A window's messages are served by the thread that created it, so it is created, and later
    // destroyed, in here.
    HWND w = CreateHubWindow(NameDialogProc);
    window = w;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    DestroyWindow(w);
  });
  while (!window.load()) std::this_thread::yield();
  const HWND old = g_hWndMain;
  // The fixture's own window ignores the name request, so the host's window stands in for it
  // during this test.
  g_hWndMain = window.load();
  {
    Mode mode;
    Open(mode);
    Choose(mode, 4);
    // Choose returns only once the name has been entered, so no further frames are needed here.
    EXPECT_EQ(g_Options.m_strRankingName, "xyz");
    EXPECT_EQ(mode.m_nState, Mode::kMenu);
    EXPECT_EQ(mode.m_nSubState, 1);  // the row stays chosen
    EXPECT_EQ(g_Cursor.Depth(), 1);
  }
  // The fixture's window is put back first, so TearDown destroys that one and the host thread
  // destroys its own.
  g_hWndMain = old;
  PostMessage(window.load(), kEndHost, 0, 0);
  // A std::thread must be joined before it is destroyed, or the program is terminated.
  host.join();
}

}  // namespace
