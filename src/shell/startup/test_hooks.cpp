#include "shell/startup/test_hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"
#include "platform/input/scripted.h"
#include "platform/win/localtime.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/startup/startup.h"
#include "stage/hits/contact_walk.h"
#include "stage/mode/mode.h"
#include "stage/mode/seed_source.h"

namespace {

plat::input::ScriptedInput g_Script;
bool g_bScripted = false;
FILE* g_pDigest = nullptr;
std::thread::id g_GameThread;
// Frames shown so far, on any thread (the game loop's and those of its waiting loops).
std::atomic<int> g_nShown{0};
std::atomic<PresentObserver> g_PresentObserver{nullptr};
// Set once the frame limit has asked the player to close.
std::atomic<bool> g_bLimitReached{false};

// True once PLAYER_FRAMES frames have been shown.
bool FramesShownToLimit() {
  const int limit = StartupTestOptions().nFrames;
  return limit >= 0 && g_nShown.load() >= limit;
}

// True once, for the first look after PLAYER_FRAMES frames have been shown.
bool FrameLimitReached() {
  const int limit = StartupTestOptions().nFrames;
  return limit >= 0 && g_nShown.load() >= limit && !g_bLimitReached.exchange(true);
}

// The surface that holds the frame just shown: in DirectDraw's full screen the primary
// surface (a flip has swapped the back buffer away; a copy has filled the primary), else
// the back buffer (a window's primary is the client area, of any size).
DDSURFACEDATA& ShownSurface() { return !g_bUseD3D && g_nWindowMode == 0 && PrimarySD.lpDDPart ? PrimarySD : BackBuffer; }

plat::gfx::PixelFormat FormatOfBytes(int bytes) {
  return bytes == 4 ? plat::gfx::PixelFormat::X8R8G8B8
         : bytes == 2 ? plat::gfx::PixelFormat::R5G6B5
                      : plat::gfx::PixelFormat::Index8;
}

// Runs read over the 640 x 480 picture of the frame shown (8-bit dots are indices into the
// palette the screen shows): the frame Direct3D handed to the screen while it is held
// there, else the surface that holds it, locked for reading.  False when there is none.
bool ReadShownFrame(const std::function<void(const plat::gfx::PixelView&)>& read) {
  // What a lock of the shown surface would read: the device's back buffer, unless the
  // frame is drawn into the virtual back buffer.
  DDSURFACEDATA* surface = &ShownSurface();
  if (lpDTCon) {
    DDFollowShare(&surface);
    DDRedirectBackBuffer(&surface);
  }
  bool handed = false;
  if (g_bUseD3D && surface == &BackBuffer)
    plat::gfx::ReadHandedFrame([&](const plat::gfx::PixelView& frame) {
      if (frame.width < 640 || frame.height < 480) return;
      plat::gfx::PixelView view = frame;
      view.width = 640;
      view.height = 480;
      view.format = FormatOfBytes(plat::gfx::BytesPerPixel(frame.format));
      read(view);
      handed = true;
    });
  if (handed) return true;
  cSurfaceLock lock;
  if (!lock.Lock(&ShownSurface()) || (lock.m_nBytes != 4 && lock.m_nBytes != 2 && lock.m_nBytes != 1)) return false;
  plat::gfx::PixelView view;
  view.bits = static_cast<uint8_t*>(lock.m_lpBits);
  view.width = 640;
  view.height = 480;
  view.pitch = lock.m_nPitch * lock.m_nBytes;
  view.format = FormatOfBytes(lock.m_nBytes);
  read(view);
  return true;
}

void WriteShot(const std::string& path) {
  ReadShownFrame([&](const plat::gfx::PixelView& view) {
    plat::gfx::SaveBmpFile(path, view, view.format == plat::gfx::PixelFormat::Index8 ? g_PaletteCopy : nullptr);
  });
}

// A 64-bit hash of the picture's dots (the unused byte of 32-bit dots included: the
// back ends write it the same way every time), eight bytes at a time in four lanes.
uint64_t HashPicture(const plat::gfx::PixelView& view) {
  constexpr uint64_t kMul = 0x9e3779b97f4a7c15ull;
  const size_t rowBytes = static_cast<size_t>(view.width) * plat::gfx::BytesPerPixel(view.format);
  uint64_t lane[4] = {1, 2, 3, 4};
  for (int y = 0; y < view.height; ++y) {
    const uint8_t* row = view.Row(y);
    size_t i = 0;
    for (; i + 32 <= rowBytes; i += 32) {
      for (int k = 0; k < 4; ++k) {
        uint64_t w;
        std::memcpy(&w, row + i + 8 * k, 8);
        lane[k] = (lane[k] ^ w) * kMul;
        lane[k] ^= lane[k] >> 29;
      }
    }
    for (; i < rowBytes; ++i) lane[0] = (lane[0] ^ row[i]) * kMul;
  }
  uint64_t h = 0;
  for (uint64_t l : lane) h = (h ^ l) * kMul ^ (h >> 31);
  return h;
}

// "YYYY-MM-DD hh:mm:ss" as a local time with its day of the week.
bool ParseDate(const char* text, SYSTEMTIME& t) {
  int y, mo, d, h, mi, s;
  char end;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &end) != 6) return false;
  if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 59)
    return false;
  static const int kMonthStart[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int yy = mo < 3 ? y - 1 : y;
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wDayOfWeek = static_cast<WORD>((yy + yy / 4 - yy / 100 + yy / 400 + kMonthStart[mo - 1] + d) % 7);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  t.wMilliseconds = 0;
  return true;
}

}  // namespace

bool LoadTestInput(std::string& error) {
  const cStartupTestOptions& test = StartupTestOptions();
  if (!test.pInputScript) return true;
  g_bScripted = g_Script.LoadFile(test.pInputScript, error);
  if (!g_bScripted) {
    error = std::string("PLAYER_INPUT: ") + error;
    WriteLog("%s", error.c_str());
  }
  return g_bScripted;
}

void StartTestHooks() {
  const cStartupTestOptions& test = StartupTestOptions();
  g_GameThread = std::this_thread::get_id();
  // A test's scripted input (read at start-up) answers every key and joystick question,
  // frame by frame.
  if (g_bScripted) plat::input::InstallScript(&g_Script);
  if (test.bSeed) SetSeedOverride(true, test.nSeed);
  if (test.pDate) {
    SYSTEMTIME fixed;
    if (ParseDate(test.pDate, fixed)) {
      plat::SetLocalTimeSource([fixed](SYSTEMTIME* out) { *out = fixed; });
    } else {
      WriteLog("PLAYER_DATE: \"%s\" is not YYYY-MM-DD hh:mm:ss", test.pDate);
    }
  }
  if (test.bUnpaced) plat::gfx::SetUnpaced(true);
  if (test.nGroupHits != 0) hits::SetIndexFrom(test.nGroupHits == 1 ? SIZE_MAX : 0);
  if (test.bDigest && test.pShotDir) g_pDigest = std::fopen((std::string(test.pShotDir) + "/digest.txt").c_str(), "wb");
}

void SetPresentObserver(PresentObserver observer) { g_PresentObserver = observer; }

bool TestFrameLimitPassed() { return g_bLimitReached.load(); }

bool TestHooksAfterFrame(int frames) {
  const cStartupTestOptions& test = StartupTestOptions();
  plat::input::AdvanceActiveScript();
  if (test.pShotDir && frames == test.nShotFrame)
    WriteShot(std::string(test.pShotDir) + "/shot_" + std::to_string(frames) + ".bmp");
  return FrameLimitReached();
}

void TestHooksPresented() {
  // A tool's run has its own frame limit and output in place of the player's hooks.
  if (const PresentObserver observer = g_PresentObserver.load()) {
    observer();
    return;
  }
  const cStartupTestOptions& test = StartupTestOptions();
  // Frames shown after the limit, while the close goes its way, are not the run's.
  if (FramesShownToLimit()) return;
  const int shown = g_nShown++;
  // The frame limit counts every frame shown: a waiting loop (a message waiting for a
  // key the script never presses) ends the run too.  The game loop closes after its
  // frame's hooks; a waiting loop's frame asks for the close here.
  if (std::this_thread::get_id() != g_GameThread && FrameLimitReached())
    PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0);
  if (!g_pDigest && (test.shownShots.empty() || !test.pShotDir)) return;
  const int frame = g_bScripted ? g_Script.Frame() : shown;
  if (test.pShotDir && std::find(test.shownShots.begin(), test.shownShots.end(), frame) != test.shownShots.end())
    WriteShot(std::string(test.pShotDir) + "/shown_" + std::to_string(frame) + ".bmp");
  if (!g_pDigest) return;
  const cMode* mode = g_Game.ModeObject(g_Game.m_nMode);
  unsigned long long hash = 0;
  ReadShownFrame([&](const plat::gfx::PixelView& view) { hash = HashPicture(view); });
  std::fprintf(g_pDigest, "frame %d mode %d state %d%s screen %016llx\n", frame, g_Game.m_nMode,
               mode ? mode->m_nState : -1, std::this_thread::get_id() == g_GameThread ? "" : " wait", hash);
  std::fflush(g_pDigest);
}
