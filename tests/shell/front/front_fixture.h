// The world of the menu-screen tests.
//
// FrontTest: a temporary game folder; the globals the screens touch (settings, progress,
// options, world map, play stage, the game object's fields) saved and restored; a main
// window that records the sound, music, stage-file and replay requests (and answers the
// file requests as told) and keeps the closes posted to it; headless message boxes;
// scripted input on input 0; the cursor reset.  Fades run at full speed and no picture
// is loaded (the drawing layer is closed).
//
// MenuTest: the save menu and option screens with the drawing layer open on DirectDraw
// over the menus' pictures (shell/front/savemenu/menu_shot.h), the game log open, a new
// project's settings and fresh progress, option and save-slot records, the fades at
// their start.
//
// MenuModeTest: the world map and stage select on a headless 32-bit DirectDraw display
// over the program's picture slots with small menu pictures, and stage files to load.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "foundation/cursor.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/gfx/wintypes.h"
#include "platform/win/msgbox.h"
#include "platform/win/types.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"
#include "support/test_support.h"

namespace fronttest {

struct Request {
  UINT message;
  WPARAM wParam;
  bool operator==(const Request&) const = default;
};
// The requests the recording window has served, oldest first.
std::vector<Request>& Requests();

// Raw words of input 0.
constexpr uint16_t kUp = 4, kDown = 8;
constexpr uint16_t kDecide = 1, kCancel = 2;

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the mode with these direction bits and buttons held on input 0.
  static void Frame(cMode& mode, int dir = 0, int buttons = 0);
  // A press on one frame and its release on the next.
  static void Press(cMode& mode, int dir, int buttons = 0);
  // Frames with nothing held until the mode's state is state; false after limit frames.
  static bool RunUntil(cMode& mode, int state, int limit = 600);
  // Frames with nothing held until the game object's mode is no longer ownMode.
  static bool RunUntilLeft(cMode& mode, int ownMode, int limit = 100);

  // The sound numbers and music slots requested so far.
  static std::vector<int> Sounds();
  static std::vector<int> MusicSlots();
  // The same, taken out of the record.
  static std::vector<int> TakeSounds();
  static std::vector<int> TakeMusic();
  static int Count(UINT message);
  // Closes posted to the main window since the last call.
  static int TakeCloses();
  // The texts of the message boxes shown since the last call.
  static std::vector<std::string> TakeBoxes();
  // The main log as written so far (when a test opened it in the game folder).
  std::string Log() const;

  // A playable stage file (a hero and one block) of the given width.
  static void SaveStage(const char* path, int width);

 public:
  // How the main window answers the next stage-file and replay requests.
  static int s_nFileAnswer;

 protected:
  testing_support::ScopedTempDir m_dir;

 private:
  HWND m_oldWindow = nullptr;
  DDBMPDEF* m_oldDefs = nullptr;
  cSystemData m_system;
  cProgressData m_progress;
  cOptionData m_options;
  cWorldMapData m_map;
  cStageData m_play, m_settings;
  int m_dataVersion = 0;
  int m_saved[14] = {};
};

class MenuTest : public FrontTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Entered and faded in: frames up to the menu state; the sounds so far are taken.
  void Open(cMode& mode, int menuState = 1);
  // Down to row `row` of a menu, then decide.
  void Choose(cMode& mode, int row);
};

class MenuModeTest : public FrontTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Palette index i: red i, green 255 - i, blue 7 i; index 0 (magenta) is transparent.
  static const PALETTEENTRY* Palette();
  // An 8-bit picture of the game folder whose dot (x, y) has palette index index(x, y).
  template <class F>
  static void WriteBmp(const std::string& file, int w, int h, F index) {
    std::vector<uint8_t> dots(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dots[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index(x, y));
    WriteIndexedBmp(file, w, h, dots);
  }
  // The menu pictures: map chip c all index 20 + c; event icons index 40 + 2 x row, +1
  // when cleared; the accessory sheet index 100 + its 16-dot cell number (x / 16 +
  // 8 x (y / 16)); the window picture index 200.
  static void WriteMenuPictures();
  // The dot of a surface as the display holds it.
  static uint32_t Px(DDSURFACEDATA* sd, int x, int y);
  // Every dot of the back buffer, row by row.
  static std::vector<uint32_t> BackBufferDots();
  // The display's dot of palette index i: a dot of that index filled on a new surface.
  static uint32_t PalPx(int i);

 private:
  static void WriteIndexedBmp(const std::string& file, int w, int h, const std::vector<uint8_t>& dots);
  void OpenDisplay();
  cFlowRefs* m_refs = nullptr;
};

}  // namespace fronttest
