// What the world-map and stage-select tests share: the globals they touch saved and
// restored, a temporary game folder with small menu pictures, a headless 32-bit
// DirectDraw display over the program's picture slots, a main window that records the
// sounds, music and closes asked of it, headless message boxes, input frames, stage
// files to load, and pixel reads.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/flow/flow_refs.h"
#include "draw/backend/init.h"
#include "draw/palette/palette.h"
#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"
#include "support/test_support.h"

namespace mapmenutest {

struct Request {
  UINT message;
  WPARAM wParam;
};

inline std::vector<Request>& Requests() {
  static std::vector<Request> requests;
  return requests;
}

inline LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_REQUEST_SOUND || message == WM_REQUEST_BGM) Requests().push_back({message, wParam});
  return 0;
}

class MenuModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_system = g_SystemData;
    m_map = g_WorldMap;
    m_progress = g_Progress;
    m_play = g_PlayStage;
    m_settings = g_StageSettings;
    m_refs = SetFlowRefs(nullptr);
    m_mode = g_Game.m_nMode;
    m_next = g_Game.m_nNextMode;
    m_prev = g_Game.m_nPrevMode;
    m_kind = g_Game.m_nGameKind;
    m_ranking = g_Game.m_bRanking;
    m_music = g_Game.m_nCurMusic;
    m_fade = g_Game.m_nFadeSpeed;
    m_select = g_Game.m_nSelectPos;
    m_top = g_Game.m_nSelectTop;
    g_SystemData = cSystemData();
    g_Progress = cProgressData();
    g_Game.m_nFadeSpeed = 255;
    g_Game.m_bRanking = 0;
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
    Requests().clear();
    m_oldWindow = g_hWndMain;
    g_hWndMain = CreateHubWindow(RecordingProc);
    CreateInputs(1);
    g_Cursor.Reset();
    std::filesystem::create_directories("stgz");
    std::filesystem::create_directories("user_data/story");
    OpenDisplay();
  }
  void TearDown() override {
    for (DDSURFACEDATA& sd : g_SurfaceTable) DDReleaseSurfaceData(&sd);
    DDReleaseSurfaceVec(g_MenuSurfaces);
    g_MenuSurfaces.clear();
    g_MenuBmpDefs.clear();
    DDUnInit();
    DDResetGlobals();
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    DestroyWindow(g_hWndMain);
    g_hWndMain = m_oldWindow;
    plat::ForceHeadless(-1);
    g_SystemData = m_system;
    g_WorldMap = m_map;
    g_Progress = m_progress;
    g_PlayStage = m_play;
    g_StageSettings = m_settings;
    SetFlowRefs(m_refs);
    g_Game.m_nMode = m_mode;
    g_Game.m_nNextMode = m_next;
    g_Game.m_nPrevMode = m_prev;
    g_Game.m_nGameKind = m_kind;
    g_Game.m_bRanking = m_ranking;
    g_Game.m_nCurMusic = m_music;
    g_Game.m_nFadeSpeed = m_fade;
    g_Game.m_nSelectPos = m_select;
    g_Game.m_nSelectTop = m_top;
    g_Cursor.Reset();
  }

  // One frame of the mode with these direction bits and buttons held.
  static void Frame(cMode& mode, int dir = 0, int buttons = 0) {
    cInput& in = g_Inputs.At(0);
    in.m_wDir = static_cast<uint16_t>(dir);
    in.m_wButtons = static_cast<uint16_t>(buttons);
    mode.Run();
  }
  // A press: one frame held, one released.
  static void Press(cMode& mode, int dir, int buttons = 0) {
    Frame(mode, dir, buttons);
    Frame(mode);
  }
  // Frames with nothing held until the mode reaches state; false after limit frames.
  static bool RunUntil(cMode& mode, int state, int limit = 300) {
    for (int i = 0; i < limit && mode.m_nState != state; ++i) Frame(mode);
    return mode.m_nState == state;
  }

  static std::vector<int> Sounds() {
    std::vector<int> out;
    for (const Request& r : Requests())
      if (r.message == WM_REQUEST_SOUND) out.push_back(static_cast<int>(r.wParam));
    return out;
  }
  static std::vector<int> MusicSlots() {
    std::vector<int> out;
    for (const Request& r : Requests())
      if (r.message == WM_REQUEST_BGM) out.push_back(static_cast<int>(r.wParam));
    return out;
  }
  static int TakeCloses() {
    int n = 0;
    for (const MSG& msg : plat::TakePostedMessages(g_hWndMain)) n += msg.message == WM_CLOSE;
    return n;
  }
  static std::vector<std::string> TakeBoxes() {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRecord& b : plat::TakeMessageBoxLog()) texts.push_back(b.text);
    return texts;
  }

  // A playable stage file (a hero and one block) of the given width.
  static void SaveStage(const char* path, int width) {
    cStageData s;
    s.m_nWidth = width;
    s.m_Charas.resize(1);
    s.m_Charas[0].m_cSide = OBJKIND_PLAYER;
    s.m_Charas[0].m_sPicture = 1;
    s.m_Blocks.resize(1);
    s.m_Blocks[0].m_sChip = 3;
    ASSERT_EQ(s.SaveFile(path), 1) << path;
  }

  // Palette index i: red i, green 255 - i, blue 7 i; index 0 (magenta) is transparent.
  static const PALETTEENTRY* Palette() {
    static PALETTEENTRY pal[256];
    pal[0] = {255, 0, 255, 0};
    for (int i = 1; i < 256; ++i)
      pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
    return pal;
  }
  // An 8-bit picture of the game folder whose dot (x, y) has palette index index(x, y).
  template <class F>
  static void WriteBmp(const std::string& file, int w, int h, F index) {
    plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
    std::string os = file;
    for (char& c : os)
      if (c == '\\') c = '/';
    if (std::filesystem::path(os).has_parent_path()) std::filesystem::create_directories(std::filesystem::path(os).parent_path());
    testing_support::WriteFileBytes(os, plat::gfx::EncodeBmp(buf.view(), Palette()));
  }
  // The menu pictures: map chip c all index 20 + c; event icons index 40 + 2 x row, +1
  // when cleared; the accessory sheet index 100 + its 16-dot cell number (x / 16 +
  // 8 x (y / 16)); the window picture index 200.
  static void WriteMenuPictures() {
    WriteBmp("pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
    WriteBmp("bmp\\WorldMapChip.bmp", 160, 64, [](int x, int y) { return 20 + x / 32 + 5 * (y / 32); });
    WriteBmp("bmp\\WorldEvent.bmp", 64, 128, [](int x, int y) { return 40 + 2 * (y / 32) + x / 32; });
    WriteBmp("bmp\\Accessory.bmp", 128, 128, [](int x, int y) { return 100 + x / 16 + 8 * (y / 16); });
    WriteBmp("bmp\\Window.bmp", 96, 96, [](int, int) { return 200; });
  }
  void OpenDisplay() {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::gfx::SetDesktopDepth(32);
    WriteMenuPictures();
    FillBitmapDefs();
    for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, g_SurfaceTable, g_BmpDefs, kSurfaceSlots));
    ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, "pal.bmp"));
    std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
    ASSERT_TRUE(DDSetTransmit("pal.bmp"));
  }
  // The dot of a surface as the display holds it.
  static uint32_t Px(DDSURFACEDATA* sd, int x, int y) {
    cSurfaceLock lock;
    if (!lock.Lock(sd)) return 0xDEADBEEFu;
    return lock.Get(x, y);
  }
  // Every dot of the back buffer, row by row.
  static std::vector<uint32_t> BackBufferDots() {
    std::vector<uint32_t> dots;
    cSurfaceLock lock;
    if (!lock.Lock(&BackBuffer)) return dots;
    dots.reserve(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) dots.push_back(lock.Get(x, y));
    return dots;
  }
  // The display's dot of palette index i: a dot of that index filled on slot 70.
  static uint32_t PalPx(int i) {
    DDSURFACEDATA probe{};
    if (!DDCreateSurface(&probe, 1, 1, 0, 1, 0, 0, 0)) return 0xDEADBEEFu;
    DDFillRectPal(&probe, 0, 0, 1, 1, static_cast<DWORD>(i));
    const uint32_t v = Px(&probe, 0, 0);
    DDReleaseSurfaceData(&probe);
    return v;
  }

  testing_support::ScopedTempDir m_dir;

 private:
  cSystemData m_system;
  cWorldMapData m_map;
  cProgressData m_progress;
  cStageData m_play, m_settings;
  cFlowRefs* m_refs = nullptr;
  HWND m_oldWindow = nullptr;
  int m_mode = 0, m_next = 0, m_prev = 0, m_kind = 0, m_ranking = 0, m_music = 0, m_fade = 0, m_select = 0, m_top = 0;
};

}  // namespace mapmenutest
