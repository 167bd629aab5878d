#include "data/project/stage_load.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "data/flow/flow_size.h"
#include "data/project/common_palette.h"
#include "data/project/project_paths.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

namespace {
// Set while the loader thread may still touch g_PlayStage; cleared by the loader as
// its very last step.  The caller never reads or restores the record before it is
// clear, whatever became of the thread's handle.
std::atomic<int> s_loaderBusy{0};

void WaitForLoader() {
  while (s_loaderBusy.load(std::memory_order_acquire)) Sleep(1);
}
}  // namespace

int CheckStageTrailer(const char* path) {
  cDataFile* file = OpenDataRead(path);
  if (!file) return 1;
  if (g_nReadVersion < kStageTrailerTestVersion) {
    CloseData(file);
    return 1;
  }
  uint32_t last = 0;
  FILE* f = file->Handle();
  const bool read = std::fseek(f, -4, SEEK_END) == 0 && std::fread(&last, sizeof last, 1, f) == 1;
  CloseData(file);
  if (!read || last != kStageTrailer) {
    ErrorBoxF("ステージファイル %s が破損しています！", path);
    CloseAfterError();
    return 0;
  }
  return 1;
}

unsigned LoadStageThreadProc(void*) {
  cStageData& stage = g_PlayStage;
  int ok = 0;
  if (cDataFile* file = OpenDataRead(stage.m_strPath.c_str())) {
    stage.Load(file);
    // A file that ends before its lists do is damaged: it is not played half read.
    ok = file->Ended() ? 0 : 1;
    CloseData(file);
  }
  if (ok) stage.m_bRead = 1;
  s_loaderBusy.store(0, std::memory_order_release);
  return static_cast<unsigned>(ok);
}

int LoadStageFile(const char* path, int resolve, cStageData* copy) {
  const std::string given = path ? path : "";
  std::string file;
  if (resolve) {
    if (!FindNumberedFile(file, given, FileKindTable[kFileKindStage])) return 0;
  } else {
    FormatString(file, "%s", given.c_str());
  }
  MakeRelativePath(file);
  if (!CheckStageTrailer(file.c_str())) return 0;

  // Stage-palette bases resolve against the play stage itself, so the file is read
  // into it; a failed load puts back what it held.
  const cStageData before = g_PlayStage;
  g_PlayStage.m_strPath = file;
  g_PlayStage.m_bRead = 0;
  s_loaderBusy.store(1, std::memory_order_release);
  if (!thLoad.Start(LoadStageThreadProc, nullptr)) s_loaderBusy.store(0, std::memory_order_release);

  bool quit = false;
  WPARAM quitCode = 0;
  while (WaitForSingleObject(thLoad.m_hThread, 0) == WAIT_TIMEOUT) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (msg.message == WM_QUIT) {
      TraceF("msg.message == WM_QUIT");
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The reading itself cannot be broken off: after a quit the loader is stopped as soon
  // as it is done, and what it read is dropped.
  thLoad.Exit();
  WaitForLoader();

  if (quit) {
    g_PlayStage = before;
    // The quit belongs to the caller's message loop (the main loop, or a worker being
    // stopped): it is handed back so that the loop still ends.
    PostQuitMessage(static_cast<int>(quitCode));
    return 0;
  }
  if (!g_PlayStage.m_bRead) {
    ErrorBoxF("ステージファイル %s の読み込みに失敗しました！", file.c_str());
    g_PlayStage = before;
    return 0;
  }
  if (!g_PlayStage.HasHero()) {
    ErrorBox("主人公が配置されていないのでプレイできません！");
    CloseAfterError();
    g_PlayStage = before;
    return 0;
  }
  // A placed block outside the stage would end the program at set-up with a bad
  // index alone: the user is told which file is damaged first.
  if (const int outside = g_PlayStage.FindBlockOutsideGrid(); outside >= 0) {
    const cBlockData& b = g_PlayStage.m_Blocks[static_cast<size_t>(outside)];
    WriteLog("ステージファイル %s : 配置ブロック %d の位置 (%d, %d) がステージの外です", file.c_str(), outside, b.m_wX,
             b.m_wY);
    ErrorBoxF("ステージファイル %s が破損しています！\n配置ブロック %d の位置 (%d, %d) がステージの外です", file.c_str(),
              outside, b.m_wX, b.m_wY);
    CloseAfterError();
    g_PlayStage = before;
    return 0;
  }
  // Flows whose loops unroll past what play can hold would end the program out of
  // memory at set-up or at an attempt start: the file is refused as damaged.
  if (const size_t cmds = StageUnrolledCmdCount(g_PlayStage, g_CommonPalette, kMaxStageFlowCmds);
      cmds > kMaxStageFlowCmds) {
    WriteLog("stage file %s: its flows hold more than %zu commands once unrolled", file.c_str(), kMaxStageFlowCmds);
    ErrorBoxF("ステージファイル %s が破損しています！", file.c_str());
    CloseAfterError();
    g_PlayStage = before;
    return 0;
  }
  if (copy) {
    copy->CopySettings(g_PlayStage);
    copy->ClearDefinitions();
  }
  return 1;
}
