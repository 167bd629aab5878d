#include <string>

#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/gfx/bmp.h"
#include "platform/input/scripted.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"

namespace {

// Test hook: the back buffer of the given frame as shot_N.bmp in the given folder.
void WriteShot(const char* folder, int frame) {
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer) || (lock.m_nBytes != 4 && lock.m_nBytes != 2)) return;
  plat::gfx::PixelView view;
  view.bits = static_cast<uint8_t*>(lock.m_lpBits);
  view.width = 640;
  view.height = 480;
  view.pitch = lock.m_nPitch * lock.m_nBytes;
  view.format = lock.m_nBytes == 4 ? plat::gfx::PixelFormat::X8R8G8B8 : plat::gfx::PixelFormat::R5G6B5;
  plat::gfx::SaveBmpFile(std::string(folder) + "/shot_" + std::to_string(frame) + ".bmp", view);
}

}  // namespace

unsigned GameLoop(void*) {
  const cStartupTestOptions& test = StartupTestOptions();
  // A test's scripted input answers every key and joystick question, frame by frame.
  static plat::input::ScriptedInput script;
  bool scripted = false;
  if (test.pInputScript) {
    std::string error;
    scripted = script.LoadFile(test.pInputScript, error);
    if (scripted) {
      plat::input::InstallScript(&script);
    } else {
      WriteLog("%s: %s", test.pInputScript, error.c_str());
    }
  }
  int frames = 0;
  for (;;) {
    if (scripted) script.SetFrame(frames);
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Trace("GameLoop WM_QUIT!");
        return 1;
      }
      continue;
    }
    if (!g_bActive) {
      Sleep(1);
      continue;
    }
    if (!g_Game.Frame()) {
      PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0);
      return 1;
    }
    ++frames;
    if (test.pShotDir && frames == test.nShotFrame) WriteShot(test.pShotDir, frames);
    if (test.nFrames >= 0 && frames == test.nFrames) PostMessage(g_hMainWnd.load(), WM_CLOSE, 0, 0);
  }
}
