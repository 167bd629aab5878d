// The file dialogs of the game's requests (headless): the palette entry 0 rule, the path
// handed back, and the requests' outcome through the installed dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/fs/path.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/ui/modal.h"
#include "platform/win/msgbox.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/main_window/main_window.h"
#include "stage/replay/replay_request.h"
#include "support/test_support.h"

namespace {

// Stands in for the DirectDraw palette. It lives on the test's stack, so the reference counts are
// constant and Release deletes nothing.
struct RecordingPalette : IDirectDrawPalette {
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) override {
    // Keeps one record for each entry with its absolute index, so the test can check both the
    // order of the calls and the colours.
    for (DWORD i = 0; i < count; ++i) set.push_back({start + i, entries[i]});
    return 0;
  }
  std::vector<std::pair<DWORD, PALETTEENTRY>> set;
};

class FileDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::fs::CreateFolder("user_data");
    plat::fs::CreateFolder("user_data\\rplz");
    // The file exists but holds a single byte, which is no replay. The failed request test picks
    // it to get past the dialog and fail on reading.
    testing_support::WriteFileBytes("user_data/rplz/old.rplz_771", "x");
  }
  // One test installs the shell's dialogs for the main window. They are removed here together with
  // the scripts so that later tests don't meet them.
  void TearDown() override {
    plat::ui::SetDialogScripts({});
    SetMainWindowDialogs({});
  }
  testing_support::ScopedTempDir dir;
};

// The palette is touched only with 8 bits and Direct3D off, so both globals are set here and put
// back at the end.
TEST_F(FileDialogsTest, EightBitDirectDrawShowsTheChooserOverBlackEntryZeroAndPutsItBack) {
  RecordingPalette palette;
  IDirectDrawPalette* const oldPalette = g_lpDDPalette;
  const int oldBpp = g_nBpp, oldD3D = g_bUseD3D;
  g_lpDDPalette = &palette;
  g_nBpp = 8;
  g_bUseD3D = 0;
  g_PaletteCopy[0] = PALETTEENTRY{10, 20, 30, 0};
  for (const char* script : {"ESCAPE", "RETURN"}) {
    palette.set.clear();
    char path[260] = "new";
    plat::ui::SetDialogScripts({script});
    const int chosen = SaveFileDialog(nullptr, path, "user_data\\rplz\\", "Save", "R\0*.rplz_771\0", "rplz_771", 1);
    EXPECT_EQ(chosen, script[0] == 'R' ? 1 : 0);
    // Two writes are expected whether the dialog is cancelled or confirmed: black for entry 0
    // before it, the colour from g_PaletteCopy after it.
    ASSERT_EQ(palette.set.size(), 2u) << script;
    EXPECT_EQ(palette.set[0].first, 0u);
    EXPECT_EQ(palette.set[0].second.peRed + palette.set[0].second.peGreen + palette.set[0].second.peBlue, 0);
    EXPECT_EQ(palette.set[1].second.peRed, 10);
    EXPECT_EQ(palette.set[1].second.peBlue, 30);
    if (chosen) {
      // The name "new" comes back with the folder in front and the default extension behind it.
      EXPECT_STREQ(path, "user_data\\rplz\\new.rplz_771");
    }
  }
  g_nBpp = 16;  // other depths leave the palette alone
  palette.set.clear();
  char path[260] = "";
  plat::ui::SetDialogScripts({"ESCAPE"});
  EXPECT_EQ(OpenFileDialog(nullptr, path, sizeof(path), "user_data\\rplz", "Open", "R\0*.rplz_*\0", "", 0, nullptr), 0);
  EXPECT_TRUE(palette.set.empty());
  g_lpDDPalette = oldPalette;
  g_nBpp = oldBpp;
  g_bUseD3D = oldD3D;
}

// Covers a cancelled dialog, a file that is no replay and a file that doesn't exist. All three
// must finish the request as failed and leave the window open.
TEST_F(FileDialogsTest, AReplayThatCannotBeReadIsAFailedRequest) {
  testing_support::RecordingMainWindow window;
  InstallShellDialogs();
  // Answers each message box with OK, so a failed load can't leave the test waiting for a user.
  plat::SetMessageBoxScript([](const plat::MessageBoxRecord&) { return IDOK; });
  struct {
    const char* script;
    int ok, closes;
  } cases[] = {{"ESCAPE", 0, 0}, {"text:old.rplz_771 RETURN", 0, 0}, {"text:none.rplz_771 RETURN", 0, 0}};
  for (const auto& c : cases) {
    // Empties what the window recorded in the case before, so the close count belongs to this case
    // alone.
    window.Take();
    plat::ui::SetDialogScripts({c.script});
    g_bRequestDone = 0;
    // Neither success nor failure, so the expected 0 must have been written by the request itself.
    g_bRequestOk = -1;
    MainWndProc(window.hwnd(), WM_REQUEST_REPLAY_LOAD, 0, 0);
    EXPECT_EQ(g_bRequestDone, 1) << c.script;
    EXPECT_EQ(g_bRequestOk, c.ok) << c.script;
    EXPECT_EQ(window.CountCloses() > 0, c.closes > 0) << c.script;
  }
  plat::SetMessageBoxScript(nullptr);
}

}  // namespace
