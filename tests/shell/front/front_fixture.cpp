/*
 * Puts the menu screens into a known world, drives them frame by frame and reads back what they
 * asked for. Requests reach RecordingProc through g_hWndMain and land in one shared list, which
 * the sound, music and count helpers filter. FrontTest saves the globals and restores them;
 * MenuTest and MenuModeTest build on it, so their SetUp calls the base first and their TearDown
 * calls it last. Input goes the other way: Frame writes input 0 and runs the mode once, and the
 * other drivers are loops around Frame.
 */
#include "shell/front/front_fixture.h"

#include <array>
#include <cstring>
#include <filesystem>

#include "draw/fade/fade.h"
#include "foundation/log.h"
#include "shell/front/savemenu/menu_shot.h"
#include "shell/main_window/main_window.h"
#include "stage/replay/replay_request.h"

namespace fronttest {

int FrontTest::s_nFileAnswer = 0;

// One list for the whole process, made on first use; FrontTest::SetUp empties it, so no test sees
// the requests of another.
std::vector<Request>& Requests() {
  static std::vector<Request> requests;
  return requests;
}

namespace {

// File requests are answered on the spot: the result is stored first, then the done flag is
// raised. Other messages get 0 and have no effect here, so WM_CLOSE does not destroy the window.
LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_REQUEST_SOUND:
    case WM_REQUEST_BGM:
      Requests().push_back({message, wParam});
      break;
    case WM_REQUEST_STAGE_FILE:
    case WM_REQUEST_REPLAY_LOAD:
      Requests().push_back({message, wParam});
      g_bRequestOk = FrontTest::s_nFileAnswer;
      g_bRequestDone = 1;
      break;
    default:
      break;
  }
  return 0;
}

// SetUp and TearDown walk this same list, so a slot of m_saved means the same field in both.
// m_saved has 14 slots for these 12; a longer list needs the array to grow with it.
std::array<int*, 12> GameFields() {
  return {&g_Game.m_nMode,     &g_Game.m_nNextMode,  &g_Game.m_nPrevMode,  &g_Game.m_nGameType,
          &g_Game.m_nGameKind, &g_Game.m_bRanking,   &g_Game.m_nFadeSpeed, &g_Game.m_nCurMusic,
          &g_Game.m_nSelectPos, &g_Game.m_nSelectTop, &g_bFreeStageStart,   &g_nBpp};
}

std::vector<int> Values(UINT message) {
  std::vector<int> out;
  for (const Request& r : Requests())
    if (r.message == message) out.push_back(static_cast<int>(r.wParam));
  return out;
}

// Removes only the requests of this message, so taking the sounds leaves the music in the record.
std::vector<int> Take(UINT message) {
  std::vector<int> out = Values(message);
  std::erase_if(Requests(), [message](const Request& r) { return r.message == message; });
  return out;
}

}  // namespace

void FrontTest::SetUp() {
  Requests().clear();
  s_nFileAnswer = 0;
  // Every global is copied before anything below changes it; TearDown writes these copies back.
  m_system = g_SystemData;
  m_progress = g_Progress;
  m_options = g_Options;
  m_map = g_WorldMap;
  m_play = g_PlayStage;
  m_settings = g_StageSettings;
  m_dataVersion = g_nDataVersion;
  const std::array<int*, 12> fields = GameFields();
  for (size_t i = 0; i < fields.size(); ++i) m_saved[i] = *fields[i];
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  m_oldWindow = g_hWndMain;
  g_hWndMain = CreateHubWindow(RecordingProc);
  CreateInputs(1);
  // The program's picture definitions, none of which can be loaded here.
  m_oldDefs = g_lpBmpDefs;
  g_lpBmpDefs = g_BmpDefs;
  g_Cursor.Reset();
  g_Game.m_nFadeSpeed = 256;
  g_Game.m_nCurMusic = 0;
  g_SystemData.SetDefault();
  g_Progress = cProgressData();
}

void FrontTest::TearDown() {
  // The test's own window goes while g_hWndMain still names it; the old handle is put back only
  // afterwards. IsWindow covers a window that is already gone.
  if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
  g_hWndMain = m_oldWindow;
  g_lpBmpDefs = m_oldDefs;
  g_SystemData = m_system;
  g_Progress = m_progress;
  g_Options = m_options;
  g_WorldMap = m_map;
  g_PlayStage = m_play;
  g_StageSettings = m_settings;
  g_nDataVersion = m_dataVersion;
  const std::array<int*, 12> fields = GameFields();
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = m_saved[i];
  g_Cursor.Reset();
  CreateInputs(1);
  plat::TakeMessageBoxLog();
  plat::ForceHeadless(-1);
}

// Both words are overwritten on each call, so leaving the arguments out releases everything held
// before.
void FrontTest::Frame(cMode& mode, int dir, int buttons) {
  cInput& input = g_Inputs.At(0);
  input.m_wDir = static_cast<uint16_t>(dir);
  input.m_wButtons = static_cast<uint16_t>(buttons);
  mode.Run();
}

// The closing empty frame matters: without it a second Press of the same button would be one long
// hold, and buttons 1 and 2 count once per hold.
void FrontTest::Press(cMode& mode, int dir, int buttons) {
  Frame(mode, dir, buttons);
  Frame(mode);
}

// Runs no frame when the mode is already in the wanted state.
bool FrontTest::RunUntil(cMode& mode, int state, int limit) {
  for (int i = 0; i < limit && mode.m_nState != state; ++i) Frame(mode);
  return mode.m_nState == state;
}

bool FrontTest::RunUntilLeft(cMode& mode, int ownMode, int limit) {
  // Tests run a mode directly, so the game object may name another one. Without this line the loop
  // would end before its first frame and report success.
  g_Game.m_nMode = ownMode;
  for (int i = 0; i < limit && g_Game.m_nMode == ownMode; ++i) Frame(mode);
  return g_Game.m_nMode != ownMode;
}

std::vector<int> FrontTest::Sounds() { return Values(WM_REQUEST_SOUND); }
std::vector<int> FrontTest::MusicSlots() { return Values(WM_REQUEST_BGM); }
std::vector<int> FrontTest::TakeSounds() { return Take(WM_REQUEST_SOUND); }
std::vector<int> FrontTest::TakeMusic() { return Take(WM_REQUEST_BGM); }

int FrontTest::Count(UINT message) {
  int n = 0;
  for (const Request& r : Requests()) n += r.message == message ? 1 : 0;
  return n;
}

int FrontTest::TakeCloses() {
  int n = 0;
  for (const MSG& msg : plat::TakePostedMessages(g_hWndMain)) n += msg.message == WM_CLOSE ? 1 : 0;
  return n;
}

std::vector<std::string> FrontTest::TakeBoxes() {
  std::vector<std::string> texts;
  for (const plat::MessageBoxRecord& b : plat::TakeMessageBoxLog()) texts.push_back(b.text);
  return texts;
}

// Reads the file name that MenuTest::SetUp passes to OpenLog.
std::string FrontTest::Log() const { return testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }

void FrontTest::SaveStage(const char* path, int width) {
  cStageData s;
  s.m_nWidth = width;
  s.m_Charas.resize(1);
  s.m_Charas[0].m_cSide = OBJKIND_PLAYER;
  s.m_Charas[0].m_sPicture = 1;
  s.m_Blocks.resize(1);
  s.m_Blocks[0].m_sChip = 3;
  // A failed ASSERT returns from this function only; the calling test goes on.
  ASSERT_EQ(s.SaveFile(path), 1) << path;
}

// --- MenuTest ------------------------------------------------------------------------

void MenuTest::SetUp() {
  FrontTest::SetUp();
  std::filesystem::create_directories("user_data/story");
  ASSERT_TRUE(menushot::WritePictures());
  ASSERT_TRUE(menushot::OpenLayer(false));
  // Drops boxes shown while the layer was opened, so TakeBoxes returns only the test's own.
  plat::TakeMessageBoxLog();
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  g_nDataVersion = kDataVersion;
  g_Progress.Reset();
  g_Options = cOptionData();
  for (cSaveSlotInfo& s : g_SaveSlots) s.Clear();
  g_Game.DeleteModes();
  // Replaces the 256 set by FrontTest::SetUp.
  g_Game.m_nFadeSpeed = 10;
  g_Game.m_nNextMode = GAMEMODE_TITLE;
  // Fades start from their first step.
  DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
  DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, 10, g_Palette, 1);
}

// Undoes SetUp in reverse: the modes go while the drawing layer is still open, and the globals
// come back last.
void MenuTest::TearDown() {
  g_Game.DeleteModes();
  menushot::CloseLayer();
  FrontTest::TearDown();
}

void MenuTest::Open(cMode& mode, int menuState) {
  ASSERT_TRUE(RunUntil(mode, menuState));
  // Only the sounds are dropped; the music requested at entry stays for TakeMusic.
  TakeSounds();
}

// Counts from the row the cursor is on, not from the top: Choose(3) and then Choose(2) from row 0
// end on row 5.
void MenuTest::Choose(cMode& mode, int row) {
  for (int i = 0; i < row; ++i) Press(mode, kDown);
  Press(mode, 0, kDecide);
}

// --- MenuModeTest --------------------------------------------------------------------

void MenuModeTest::SetUp() {
  FrontTest::SetUp();
  // The references in place until now are kept in m_refs and handed back in TearDown.
  m_refs = SetFlowRefs(nullptr);
  g_SystemData = cSystemData();
  g_Game.m_nFadeSpeed = 255;
  g_Game.m_bRanking = 0;
  std::filesystem::create_directories("stgz");
  std::filesystem::create_directories("user_data/story");
  OpenDisplay();
}

// Surfaces are released before DDUnInit closes the display they were made on.
void MenuModeTest::TearDown() {
  for (DDSURFACEDATA& sd : g_SurfaceTable) DDReleaseSurfaceData(&sd);
  DDReleaseSurfaceVec(g_MenuSurfaces);
  g_MenuSurfaces.clear();
  g_MenuBmpDefs.clear();
  DDUnInit();
  DDResetGlobals();
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  SetFlowRefs(m_refs);
  FrontTest::TearDown();
}

// Red alone tells indices 1 to 255 apart. Blue wraps at 256: index 40 gives 280, stored as 24.
// Index 255 has blue 249, so it still differs from the magenta of index 0.
const PALETTEENTRY* MenuModeTest::Palette() {
  static PALETTEENTRY pal[256];
  pal[0] = {255, 0, 255, 0};
  for (int i = 1; i < 256; ++i)
    pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
  return pal;
}

void MenuModeTest::WriteIndexedBmp(const std::string& file, int w, int h, const std::vector<uint8_t>& dots) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, dots[static_cast<size_t>(y) * w + x]);
  // Callers use the game's backslash paths; with slashes the folder part is recognised on every
  // platform, and it is created if there is one.
  std::string os = file;
  for (char& c : os)
    if (c == '\\') c = '/';
  if (std::filesystem::path(os).has_parent_path()) std::filesystem::create_directories(std::filesystem::path(os).parent_path());
  testing_support::WriteFileBytes(os, plat::gfx::EncodeBmp(buf.view(), Palette()));
}

void MenuModeTest::WriteMenuPictures() {
  // The top 8 rows are index 0, then 16 rows of 16 dots hold every index once: dot (5, 10) is 16 x
  // 2 + 5 = 37.
  WriteBmp("pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  // The pictures use separate index ranges (20-29, 40-47, 100-163 and 200), so a dot tells which
  // picture and cell it came from. Chip dot (40, 35) is 20 + 1 + 5 = 26.
  WriteBmp("bmp\\WorldMapChip.bmp", 160, 64, [](int x, int y) { return 20 + x / 32 + 5 * (y / 32); });
  WriteBmp("bmp\\WorldEvent.bmp", 64, 128, [](int x, int y) { return 40 + 2 * (y / 32) + x / 32; });
  WriteBmp("bmp\\Accessory.bmp", 128, 128, [](int x, int y) { return 100 + x / 16 + 8 * (y / 16); });
  WriteBmp("bmp\\Window.bmp", 96, 96, [](int, int) { return 200; });
}

void MenuModeTest::OpenDisplay() {
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  plat::gfx::SetDesktopDepth(32);
  // Must come before the palette and transmit calls below, which read pal.bmp.
  WriteMenuPictures();
  FillBitmapDefs();
  for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
  ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, g_SurfaceTable, g_BmpDefs, kSurfaceSlots));
  ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, "pal.bmp"));
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  ASSERT_TRUE(DDSetTransmit("pal.bmp"));
}

// Gives the marker 0xDEADBEEF when the surface cannot be locked.
uint32_t MenuModeTest::Px(DDSURFACEDATA* sd, int x, int y) {
  cSurfaceLock lock;
  if (!lock.Lock(sd)) return 0xDEADBEEFu;
  return lock.Get(x, y);
}

// Dot (x, y) is element y x 640 + x; the list is empty when the back buffer cannot be locked.
std::vector<uint32_t> MenuModeTest::BackBufferDots() {
  std::vector<uint32_t> dots;
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer)) return dots;
  dots.reserve(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) dots.push_back(lock.Get(x, y));
  return dots;
}

// Filling and reading back a real surface gives the value in the display's own format, so tests
// need not work out the conversion.
uint32_t MenuModeTest::PalPx(int i) {
  DDSURFACEDATA probe{};
  if (!DDCreateSurface(&probe, 1, 1, 0, 1, 0, 0, 0)) return 0xDEADBEEFu;
  DDFillRectPal(&probe, 0, 0, 1, 1, static_cast<DWORD>(i));
  const uint32_t v = Px(&probe, 0, 0);
  DDReleaseSurfaceData(&probe);
  return v;
}

}  // namespace fronttest
