// The main window's requests: the done and ok flags of the file requests and the name
// dialog, Escape and activation, the music slots, and the close path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "audio/bgm/bgm_probe.h"
#include "audio/sound_test_hooks.h"
#include "data/project/database.h"
#include "data/project/system_data.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/boot_mode.h"
#include "stage/mode/mode_progress.h"
#include "data/save/option_data.h"
#include "shell/records/window_data.h"
#include "shell/startup/shell_state.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "stage/replay/replay_file.h"
#include "stage/replay/replay_name.h"
#include "stage/replay/replay_request.h"
#include "support/test_support.h"

namespace {
using testing_support::RecordingMainWindow;

// Sends messages straight to the window procedure and checks the flags it sets, the dialogs it
// opens, the music it plays and the closes it asks for. The fixture swaps the file, name and stage
// start dialogs for fakes steered by g_script, which must be filled before a message is sent.
// Requests answer through globals: done tells the waiting mode that the dialog is over, ok whether
// it brought a file. The recording window counts the closes, so a test can tell a refused request
// from one that ends the program.
struct DialogScript {
  bool confirm = false;
  int startResult = 1;
  std::string title;
  int nameDialogs = 0;
};
DialogScript g_script;

bool FakeOpen(std::string& path, const cOpenFileSpec& spec) {
  g_script.title = spec.pTitle;
  // The path is filled in even when the dialog is cancelled, so a cancelled request must go by the
  // result and not by the path.
  path = "data\\stgz\\t.stgz_001";
  return g_script.confirm;
}
int FakeStart(const char*, int) { return g_script.startResult; }
void FakeName() { ++g_script.nameDialogs; }

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_script = DialogScript{};
    SetMainWindowDialogs({FakeOpen, FakeName, FakeStart});
    sound_test_hooks::Reset();
    DS_Init(nullptr, 22050, 8, 1);
    g_SystemIni = SYSTEMINIDATA{};
  }
  // Empty hooks take the fakes out again, so they do not reach other tests.
  void TearDown() override { SetMainWindowDialogs({}); }
  // Calls the procedure directly and not through the queue, so its effects can be checked as soon
  // as it returns.
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return MainWndProc(window.hwnd(), message, w, l); }
  RecordingMainWindow window;
};

// Done is set whatever the outcome; ok only when the chosen file was loaded.
TEST_F(MainWindowTest, FileRequestsSetDoneAndOkWhateverTheOutcome) {
  struct {
    bool confirm;
    int start;
    int english;
    int ok, closes;
    const char* title;
  } cases[] = {
      {false, 1, 0, 0, 0, "ステージファイルの読み込み"},
      {true, 1, 0, 1, 0, "ステージファイルの読み込み"},
      {true, 0, 0, 0, 1, "ステージファイルの読み込み"},  // a stage that cannot be started ends the program
      {false, 1, 1, 0, 0, "Load stage file"},
  };
  for (const auto& c : cases) {
    g_script.confirm = c.confirm;
    g_script.startResult = c.start;
    g_SystemIni.English = c.english;
    g_bRequestDone = 0;
    // The value -1 is neither answer, so a 0 afterwards was really written by the request.
    g_bRequestOk = -1;
    EXPECT_EQ(Send(WM_REQUEST_STAGE_FILE), 0);
    EXPECT_EQ(g_bRequestDone, 1);
    EXPECT_EQ(g_bRequestOk, c.ok);
    // Each count covers the time since the last one: the third case closes once and the fourth
    // expects 0 again.
    EXPECT_EQ(window.CountCloses(), c.closes);
    EXPECT_EQ(g_script.title, c.title);
  }
}

// An unreadable replay is refused with a box and the title goes on: nothing closes.
TEST_F(MainWindowTest, ACancelledOrUnreadableReplayLoadLeavesTheWindowOpen) {
  g_bRequestDone = 0;
  Send(WM_REQUEST_REPLAY_LOAD);
  EXPECT_EQ(g_bRequestDone, 1);
  EXPECT_EQ(g_bRequestOk, 0);
  EXPECT_EQ(g_script.title, "リプレイファイルの読み込み");
  // In an empty folder the path given by FakeOpen leads to no file, so confirming the dialog now
  // tests the failed load.
  testing_support::ScopedTempDir dir;
  g_script.confirm = true;
  g_bRequestDone = 0;
  Send(WM_REQUEST_REPLAY_LOAD);
  EXPECT_EQ(g_bRequestDone, 1);
  EXPECT_EQ(g_bRequestOk, 0);
  EXPECT_EQ(window.CountCloses(), 0);
}

// Stands in for the save dialog and always picks the same file, so that each save goes over the
// one before.
bool SaveAsGood(std::string& path, const REPLAYSAVEDIALOG&) {
  path = "user_data\\rplz\\good.rplz_771";
  return true;
}

TEST_F(MainWindowTest, AReplaySaveOnAFullDiskKeepsTheOldFileSaysWhyAndPlayGoesOn) {
  testing_support::ScopedTempDir dir;
  std::filesystem::create_directories("user_data/rplz");
  SetReplayDialogHooks(SaveAsGood, nullptr);
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  g_Replay = cReplay();
  g_Replay.m_nSeed = 7;
  ASSERT_TRUE(WriteReplayFile(g_Replay, "user_data\\rplz\\good.rplz_771", g_PlayStage, g_StageSettings,
                              g_ReplayProgress));
  const std::string good = testing_support::ReadFileBytes("user_data/rplz/good.rplz_771");
  // The old file must be larger than the limit used below, or the new one would fit and nothing
  // would fail.
  ASSERT_GT(good.size(), 256u);
  // Another seed makes the new replay differ from the old, so comparing the bytes shows which of
  // the two is on disk.
  g_Replay.m_nSeed = 8;
  {
    // Holds for this block only; the limit must be gone before the second save, which has to
    // succeed.
    testing_support::ScopedFileSizeLimit full(256);
    g_bRequestDone = 0;
    g_bRequestOk = -1;
    Send(WM_REQUEST_REPLAY_SAVE, 0);
  }
  EXPECT_EQ(g_bRequestDone, 1);
  EXPECT_EQ(g_bRequestOk, 0);
  EXPECT_EQ(testing_support::ReadFileBytes("user_data/rplz/good.rplz_771"), good);
  // A failed write must not leave its half-written temporary file beside the good one.
  EXPECT_FALSE(std::filesystem::exists("user_data/rplz/good.rplz_771.tmp"));
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, plat::SjisToUtf8("エラー"));
  // The last line is the system's own text for the error, so the player learns the reason and not
  // just that it failed.
  EXPECT_EQ(boxes[0].text, plat::SjisToUtf8("user_data\\rplz\\good.rplz_771 の書き込みに失敗！\nFile too large"));
  EXPECT_EQ(window.CountCloses(), 0);  // play goes on
  // With room again the same request saves.
  g_bRequestDone = 0;
  Send(WM_REQUEST_REPLAY_SAVE, 0);
  EXPECT_EQ(g_bRequestOk, 1);
  EXPECT_NE(testing_support::ReadFileBytes("user_data/rplz/good.rplz_771"), good);
  // The replay hooks are not part of the fixture's set, so they are taken out here.
  SetReplayDialogHooks(nullptr, nullptr);
}

TEST_F(MainWindowTest, NameDialogRunsOnceAndSetsItsFlag) {
  g_bNameDialogDone = 0;
  Send(WM_REQUEST_NAME_DIALOG);
  EXPECT_EQ(g_script.nameDialogs, 1);
  EXPECT_EQ(g_bNameDialogDone, 1);
}

TEST_F(MainWindowTest, EscapeClosesOtherKeysDoNothingAndActivationFollowsWparam) {
  Send(WM_KEYDOWN, 'Z');
  EXPECT_EQ(window.CountCloses(), 0);
  // 27 is the Escape key, which asks for a close; the letter before it must not.
  Send(WM_KEYDOWN, 27);
  EXPECT_EQ(window.CountCloses(), 1);
  Send(WM_ACTIVATEAPP, 1);
  EXPECT_EQ(g_bActive, 1);
  Send(WM_ACTIVATEAPP, 0);
  EXPECT_EQ(g_bActive, 0);
}

TEST_F(MainWindowTest, MusicSlotsPlayTheirRowOrStop) {
  testing_support::ScopedTempDir dir;
  std::filesystem::create_directory("bgm");
  bgm_probe::WriteSong("bgm/b.mid");
  bgm_probe::Probe probe;
  g_Database.m_Bgm.assign(3, cBgmData{});
  g_Database.m_Bgm.At(2).m_strFile = "bgm\\b.mid";
  // Slots 0 to 3 take their row from this table, and row 0 means no music. Slot 1 points at row 2,
  // the one row with a file, and its loop flag is 0.
  g_SystemData.m_BgmRows.assign({0, 2, 0, 0});
  g_SystemData.m_BgmLoop.assign({1, 0, 1, 1});
  Send(WM_REQUEST_BGM, 0);  // no music for slot 0: stops
  EXPECT_EQ(g_Bgm.m_nCurrent, -1);
  Send(WM_REQUEST_BGM, 1);  // row 2 with the slot's loop flag 0
  // The song is loaded under the number of its slot, 1, and not of its row, 2.
  EXPECT_EQ(probe.midi[1], "bgm\\b.mid");
  EXPECT_EQ(g_Bgm.m_nCurrent, 1);
  ASSERT_TRUE(probe.MidiPlays());
  EXPECT_EQ(probe.Midi()->m_bLoop, 0);
  // Slot 4 is not in the table; its row comes with the message.
  Send(WM_REQUEST_BGM, 4, 0);  // row 0 on the stage slot: its file is emptied, the music stops
  EXPECT_EQ(probe.midi[4], "");
  EXPECT_FALSE(probe.MidiPlays());
  Send(WM_REQUEST_BGM, 5, 2);  // past the stage slot: nothing
  EXPECT_EQ(probe.midi[4], "");
  EXPECT_EQ(g_Bgm.m_SlotKinds.At(4), cBgm::kEither);
}

TEST_F(MainWindowTest, CloseDestroysTheWindowAndDestroyEndsTheLoop) {
  // On a thread of its own: the quit request stays with the thread.
  bool destroyed = false, cleared = false, quit = false;
  // The flags are read after join, so the thread has finished writing them.
  std::thread([&] {
    HWND own = CreateHubWindow(MainWndProc);
    // The new window takes the place of the recording one, because the close path works on the
    // global handle and clears it.
    const HWND old = g_hWndMain.exchange(own);
    MainWndProc(own, WM_CLOSE, 0, 0);
    destroyed = !IsWindow(own);
    cleared = g_hWndMain.load() == nullptr;
    // Closing destroys the window, and that posts the quit request to this thread's queue, where
    // the loop below collects it.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit |= msg.message == WM_QUIT;
    // The recording window is put back, as the fixture still owns it.
    g_hWndMain = old;
  }).join();
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(quit);
}

}  // namespace
