// What the world-map and stage-select tests share: the globals they touch saved and
// restored, a temporary game folder, a main window that records the sounds, music and
// closes asked of it, headless message boxes, input frames, and stage files to load.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/flow/flow_refs.h"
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

namespace menutest {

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
  }
  void TearDown() override {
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

}  // namespace menutest
