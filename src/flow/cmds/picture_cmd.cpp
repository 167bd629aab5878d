// The picture command: pictures of Picture.dat shown on the stage, each with its own
// surface.  m_Pictures, the picture surfaces and their definitions are kept index for
// index.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/flow/flow_cmd.h"
#include "data/project/database.h"
#include "draw/backend/graphics_report.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "flow/cmds/pause_hook.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/show_cmds.h"
#include "flow/dispatch/calc_op.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/window.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/effect/effect.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/pause_wait.h"
#include "foundation/sat_math.h"

namespace {

// Picture.dat rows are reported with the element size the data tools know.
constexpr int kPictureRowSize = 72;

template <class List>
typename List::iterator Nth(List& list, size_t n) {
  auto it = list.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(std::min(n, list.size())));
  return it;
}

// Removes the picture at pos with its surface and definition.
void ErasePictureAt(cModeStage& mode, size_t pos) {
  auto sd = Nth(g_PictureSurfaces, pos);
  if (sd != g_PictureSurfaces.end()) {
    DDReleaseSurface(&*sd);
    g_PictureSurfaces.erase(sd);
  }
  auto def = Nth(g_PictureBmpDefs, pos);
  if (def != g_PictureBmpDefs.end()) g_PictureBmpDefs.erase(def);
  auto pic = Nth(mode.m_Pictures, pos);
  if (pic != mode.m_Pictures.end()) mode.m_Pictures.erase(pic);
}

// Position of the first picture with this ID, or -1.
int FindPictureId(const cModeStage& mode, int id) {
  int pos = 0;
  for (const cPicture& p : mode.m_Pictures) {
    if (p.m_bHasId && p.m_nId == id) return pos;
    ++pos;
  }
  return -1;
}

// Under DirectDraw a picture drawn at its own size (or any picture while stretched
// copies are made from video memory) stays in video memory unless less than a fifth
// of it is free; other pictures go to system memory.
int PictureDDMem(int scale) {
  if (lpDTCon) return 0;
  if (scale != 100 && !g_SystemIni.DD_VideoStretch) return 1;
  int total = 0, free = 0;
  GetVideoMemory(&total, &free);
  return total > 0 && static_cast<unsigned>(free) * 100u / static_cast<unsigned>(total) < 20u ? 1 : 0;
}

}  // namespace

int CmdShowPicture(cCharaBase& chara, cFlowCmd& cmd) {
  cModeStage* mode = g_pModeStage;
  if (!mode || mode->m_bQuit) return 0;
  const cSafeVector<int32_t>& p = cmd.m_Params;
  const int16_t number = static_cast<int16_t>(p.At(0));
  const int hasId = p.At(12), id = p.At(13);
  if (number == 0 && !hasId) {
    mode->FreePictureSurfaces();
    return 0;
  }
  size_t place = SIZE_MAX;  // where a replaced picture stood
  if (hasId) {
    const int found = FindPictureId(*mode, id);
    if (found < 0 && number == 0) return 0;
    if (found >= 0) {
      ErasePictureAt(*mode, static_cast<size_t>(found));
      if (number == 0) return 0;
      place = static_cast<size_t>(found);
    }
  }

  const cSafeVector<cPictureData>& rows = g_Database.m_Picture;
  int row = number;
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    ReportBadIndex('V', row, static_cast<int>(rows.size()), kPictureRowSize);
    row = 0;
  }
  const std::string file = rows.empty() ? std::string() : rows.At(row).m_strFile;
  const int scale = p.At(7);

  const DDSURFACEDATA sd{};
  DDBMPDEF def;
  std::memset(&def, 0, sizeof(def));
  std::snprintf(def.szFile, sizeof(def.szFile), "%s", file.c_str());
  def.bColorKey = 1;
  def.nDDMem = PictureDDMem(scale);

  const size_t pos = std::min(place, g_PictureSurfaces.size());
  auto sdIt = g_PictureSurfaces.insert(Nth(g_PictureSurfaces, pos), sd);
  auto defIt = g_PictureBmpDefs.insert(Nth(g_PictureBmpDefs, pos), def);
  const int result = DDCreateSurfaceFromFile(&*sdIt, def.szFile, 1, g_nBpp, def.nDDMem, 0, 0, 0, 0, 0, 0);
  if (!DDReportCreateError(result)) {
    // Nothing half made stays behind: the lists keep pairing surfaces with pictures.
    DDReleaseSurface(&*sdIt);
    g_PictureSurfaces.erase(sdIt);
    g_PictureBmpDefs.erase(defIt);
    ErrorBoxF("%s 読み込み失敗！", def.szFile);
    TraceF("%s 読み込み失敗！", def.szFile);
    CloseAfterError();
    return 0;
  }

  const int width = CalcPercent(sdIt->nWidth, scale), height = CalcPercent(sdIt->nHeight, scale);
  double x = 0, y = 0;
  CalcDisplayPos(x, y, width, height, chara, p.At(1), p.At(2), p.At(3), p.At(4), p.At(5));
  const int durationKind = p.At(8);
  const int countdown = p.At(14) ? 1 : TenthsToFrames(p.At(9));
  const int wait = p.At(10);
  cPicture picture;
  picture.Set(number, x, y, width, height, p.At(11), p.At(6), scale, durationKind, countdown, wait, hasId, id);
  const size_t picPos = std::min(pos, mode->m_Pictures.size());
  mode->m_Pictures.insert(Nth(mode->m_Pictures, picPos), picture);

  // A picture shown until the stage ends has nothing to wait for: it stays.
  if (!wait || (durationKind != 0 && durationKind != 2)) return 0;
  if (durationKind == 0)
    WaitInPauseLoop(PAUSEWAITREQUEST{.nMode = PAUSEWAIT_PICTURE, .bButton = 1});
  else
    WaitInPauseLoop(PAUSEWAITREQUEST{.nMode = PAUSEWAIT_PICTURE, .nDuration = countdown});
  ErasePictureAt(*mode, picPos);
  return 0;
}
