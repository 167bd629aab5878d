// A stage world for the play-step and set-up tests: a recording main window (sound
// and music requests, posted closes), a hero placement, and clean-up of every object
// that the set-up or a test made.
#pragma once
#include <vector>

#include "data/project/system_data.h"
#include "foundation/frame_timing.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/window.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/input/input.h"
#include "stage/mode/seed_source.h"
#include "stage/mode/set_stage.h"
#include "stage/replay/replay.h"
#include "stage/stage_support.h"
#include "stage/mode/play_game_access.h"
#include "stage/solid/solid_list.h"

namespace playtest {

struct Request {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Request&) const = default;
};

inline std::vector<Request>& Requests() {
  static std::vector<Request> requests;
  return requests;
}

inline LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_REQUEST_SOUND || message == WM_REQUEST_BGM) Requests().push_back({message, wParam, lParam});
  return 0;
}

// The sound numbers requested so far.
inline std::vector<int> Sounds() {
  std::vector<int> out;
  for (const Request& r : Requests())
    if (r.message == WM_REQUEST_SOUND) out.push_back(static_cast<int>(r.wParam));
  return out;
}

// Makes a stage record of spec with a hero placement at stage cell (heroX, heroY).
class PlayWorld : public stagetest::StageWorld {
 public:
  explicit PlayWorld(const stagetest::StageSpec& spec = {}, int heroX = 2, int heroY = 2)
      : stagetest::StageWorld(spec) {
    Requests().clear();
    m_oldWindow = g_hWndMain;
    g_hWndMain = CreateHubWindow(RecordingProc);
    m_oldType = GameType();
    SetReplayPlayback(false);
    g_SystemData.m_bReplaySave = 1;
    SetSeedOverride(true, 1234);
    CreateInputs(1);
    ResetFrameTiming();
    g_Progress = cProgressData();
    *MusicRowTarget() = 0;
    cStageData& s = g_PlayStage;
    s.m_Charas.clear();
    s.m_Items.clear();
    s.m_nFps = 60;
    for (cStageSwitch& a : s.m_Areas) a.Clear();
    s.m_Charas.push_back(Placement(heroX, heroY, OBJKIND_PLAYER));
  }
  ~PlayWorld() {
    DestroyObjects();
    // The placements (and the flows a test gave them) do not reach the next test.
    g_PlayStage.m_Charas.clear();
    g_PlayStage.m_Items.clear();
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_hWndMain = m_oldWindow;
    SetGameType(m_oldType);
    SetSeedOverride(false, 0);
    *MusicRowTarget() = 0;
  }

  static cCharaData Placement(int x, int y, int side) {
    cCharaData c;
    c.Register(kDataVersion);
    c.SetDefault();
    c.m_cSide = static_cast<uint8_t>(side);
    c.m_sPicture = 1;
    c.m_wX = static_cast<uint16_t>(x);
    c.m_wY = static_cast<uint16_t>(y);
    c.m_nCarriedItem = -1;
    return c;
  }

  static void DestroyObjects() {
    for (cCharaBase* c : g_Charas) c->UnlinkRefs();
    for (cCharaBase* h : g_Heroes) h->UnlinkRefs();
    for (cCharaBase* c : g_Charas) delete c;
    for (cCharaBase* h : g_Heroes) delete h;
    g_Charas.clear();
    solid::NoteCharasCleared();
    g_Heroes.clear();
    g_Items.clear();
  }

  // Closes posted to the main window since the last call.
  static int TakeCloses() {
    int n = 0;
    for (const MSG& msg : plat::TakePostedMessages(g_hWndMain))
      if (msg.message == WM_CLOSE) n += 1;
    return n;
  }

 private:
  HWND m_oldWindow = nullptr;
  int m_oldType = 0;
};

}  // namespace playtest
