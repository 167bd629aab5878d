// The dialogs in the player: the start-up dialog answered by a script without a display,
// and, in a real X window (a private Xvfb; skipped without Xvfb), the start-up and
// name dialogs and the file requests driven by synthetic SDL events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/save/option_data.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/fs/path.h"
#include "platform/ui/modal.h"
#include "platform/win/msgbox.h"
#include "platform/win/screen_pump.h"
#include "platform/win/window.h"
#include "platform/xvfb_support.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/start_dialog.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/main_window/main_window.h"
#include "shell/records/boot_data.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/replay/replay.h"
#include "stage/replay/replay_file.h"
#include "stage/replay/replay_request.h"
#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using testing_support::Hex;
using testing_support::ReadFileBytes;

const char kDirectDrawNoAsk[] = "03 03 00 00 02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00";

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Runs the player without a display on game; stderr is kept with the output.
tool_test::Run RunHeadlessPlayer(const tool_test::SampleCopy& game, const std::string& env) {
  fs::create_directories(game / ".lock");
  fs::permissions(game / ".lock", fs::perms::owner_all, fs::perm_options::replace);
  return tool_test::RunCommand("cd '" + game.path() + "' && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                               "SDL_AUDIODRIVER=dummy PLAYER_LOCK_DIR='" + (game / ".lock") + "' PLAYER_FRAMES=5 " +
                               env + " timeout -s KILL 300 '" + tool_test::ToolPath("player") + "' 2>&1");
}

TEST(DialogPlayer, TheStartDialogsAnswerIsSavedAndNotAskedAgain) {
  tool_test::SampleCopy game;
  testing_support::WriteFileBytes(game / "System.ini", "Direct3D=2\r\nWindowMode=1\r\nExit\r\n");
  const tool_test::Run first = RunHeadlessPlayer(game, "PLAYER_DIALOG_INPUT='RIGHT RIGHT RIGHT SPACE RIGHT SPACE RETURN'");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("[dialog] "), std::string::npos) << first.output;
  EXPECT_EQ(Hex(ReadFileBytes(game / "user_data/Boot.dat")), kDirectDrawNoAsk);
  const tool_test::Run second = RunHeadlessPlayer(game, "");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.output.find("[dialog] "), std::string::npos) << second.output;
  // Cancel ends the start silently.
  fs::remove(game / "user_data/Boot.dat");
  const tool_test::Run cancelled = RunHeadlessPlayer(game, "PLAYER_DIALOG_INPUT='id:1001'");
  EXPECT_EQ(cancelled.status, 0) << cancelled.output;
  EXPECT_NE(cancelled.output.find("-> 0"), std::string::npos) << cancelled.output;
  EXPECT_FALSE(fs::exists(game / "user_data/Boot.dat"));
}

// The first file of the sample whose name starts with prefix, as a name.
std::string SampleFile(const tool_test::SampleCopy& game, const std::string& folder, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(game / folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) return name;
  }
  return "";
}

// Runs in the private X server started by the test below, in the game folder it names.
TEST(DialogXvfbInner, DialogsTakeSyntheticEvents) {
  const char* game = std::getenv("PLAYER_DIALOG_XVFB_GAME");
  if (!game) GTEST_SKIP() << "run by DialogXvfb";
  ASSERT_EQ(chdir(game), 0);
  testing_support::RecordingMainWindow window;
  plat::SetScreenWindow(window.hwnd());
  plat::OpenScreen();
  ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no display";
  // The error boxes of the files that do not load are answered at once.
  plat::SetMessageBoxShowerForTests([](const plat::MessageBoxRecord&) { return IDOK; });
  // The start-up dialog: a click on DirectDraw, then keys.
  plat::ui::SetDialogScripts({"id:1003 RIGHT SPACE RETURN"});
  g_BootData = cBootData{};
  int mode = -1;
  EXPECT_EQ(RunStartDialog(&mode), 1);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Boot.dat")), kDirectDrawNoAsk);
  // The name dialog of the name request, with double-byte text.
  InstallShellDialogs();
  g_Game.m_nGameType = GAMETYPE_OPTIONS;
  for (const auto& [script, name] : {std::pair<std::string, std::string>{"text:x text:y text:z text:w RETURN", "xyz"},
                                     {U8(u8"text:あ text:いう id:1000"), "あいう"}}) {
    g_Options.m_strRankingName = "abc";
    plat::ui::SetDialogScripts({script});
    g_bNameDialogDone = 0;
    MainWndProc(window.hwnd(), WM_REQUEST_NAME_DIALOG, 0, 0);
    EXPECT_EQ(g_bNameDialogDone, 1);
    EXPECT_EQ(g_Options.m_strRankingName, name) << script;
  }
  // The file requests: the chosen stage and replay load; files that do not load are
  // reported as failed (a stage asks the program to close, a replay leaves the title be).
  ASSERT_TRUE(g_Database.LoadAll());
  const std::string stage = std::getenv("PLAYER_DIALOG_XVFB_STAGE");
  struct {
    UINT request;
    std::string script;
    int ok, closes;
  } cases[] = {
      {WM_REQUEST_STAGE_FILE, "text:" + stage + " RETURN", 1, 0},
      {WM_REQUEST_STAGE_FILE, "text:bad.stgz_771 RETURN", 0, 1},
      {WM_REQUEST_STAGE_FILE, "ESCAPE", 0, 0},
      {WM_REQUEST_REPLAY_LOAD, "SHIFT+TAB RETURN", 0, 0},  // the list: bad, good (no way out of the folder)
      {WM_REQUEST_REPLAY_LOAD, "text:good.rplz_771 RETURN", 1, 0},
  };
  for (const auto& c : cases) {
    if (c.request == WM_REQUEST_REPLAY_LOAD && !fs::exists("user_data/rplz/good.rplz_771")) {
      cReplay log;  // one quiet frame: a log without frames is refused
      log.Append(cInput());
      ASSERT_TRUE(WriteReplayFile(log, "user_data\\rplz\\good.rplz_771", g_PlayStage, g_StageSettings, g_Progress));
    }
    window.Take();
    plat::ui::SetDialogScripts({c.script});
    g_bRequestDone = 0;
    g_bRequestOk = -1;
    MainWndProc(window.hwnd(), c.request, 0, 0);
    EXPECT_EQ(g_bRequestDone, 1) << c.script;
    EXPECT_EQ(g_bRequestOk, c.ok) << c.script;
    // (the loader's own error box may ask to close as well)
    EXPECT_EQ(window.CountCloses() > 0, c.closes > 0) << c.script;
  }
  plat::SetScreenWindow(nullptr);
  plat::CloseScreen();
}

TEST(DialogXvfb, DialogsInARealWindow) {
  if (xvfb_support::FindProgram("Xvfb").empty()) GTEST_SKIP() << "no Xvfb";
  tool_test::SampleCopy game;
  fs::create_directories(game / "user_data/rplz");
  testing_support::WriteFileBytes(game / "data/stgz/bad.stgz_771", "not a stage");
  testing_support::WriteFileBytes(game / "user_data/rplz/bad.rplz_771", "not a replay");
  const std::string stage = SampleFile(game, "data/stgz", "c01-1.stgz_");
  ASSERT_FALSE(stage.empty());
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(n, 0);
  // The inner run is one whole test program of its own: no display stand-in, no shards.
  const std::string script = "export LSAN_OPTIONS=detect_leaks=0\nenv -u PLAYER_HEADLESS "
                             "-u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE "
                             "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PLAYER_DIALOG_XVFB_GAME='" + game.path() +
                             "' PLAYER_DIALOG_XVFB_STAGE='" + stage + "' '" + std::string(self, n) +
                             "' --gtest_filter=DialogXvfbInner.* 2>&1\necho status=$?\n";
  testing_support::WriteFileBytes(game / "run.sh", script);
  const xvfb_support::ScriptRun run = xvfb_support::RunOnOwnXvfb(game / "run.sh", "1024x768x24");
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

}  // namespace
