#include "stage/draw/draw_source.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>

#include "data/project/database.h"
#include "draw/blit/blit.h"
#include "foundation/log.h"
#include "foundation/safe_container.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/chara/chara_base.h"
#include "stage/draw/picture_groups.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kCell = 32;
constexpr int kBlockSlot = 2, kBlockSlot2 = 3;
constexpr int kCharaSlot = 4, kCharaSecondSet = 18;
constexpr int kItemSlot = 40, kItemSlot2 = 41, kItemMiniSlot = 42;
constexpr int kMarkSlot = 43, kMarkSlot2 = 44;
constexpr int kShotSheetSlot = 63;
constexpr int kScreenWorkSlot = 67, kScreenWork2Slot = 68, kEffectWorkSysSlot = 70;

DDSURFACEDATA* Slot(int k) { return &g_SurfaceTable[k]; }

// The first set is drawn from only by DirectDraw with its video-memory stretching.
bool UseFirstSet() { return !lpDTCon && g_SystemIni.DD_VideoStretch; }

bool Inside(const DDSURFACEDATA* sd, int x, int y) {
  return sd && x >= 0 && y >= 0 && x < sd->nWidth && y < sd->nHeight;
}

// A cell that lies outside its picture (a picture smaller than the cells the data cut
// from it) draws nothing, or the sheet's first cell: the first such cell of the run is
// logged with its picture, once, since it is asked for again in every frame.
void NoteUncutCell(const DDSURFACEDATA* sd, int x, int y) {
  static std::atomic<bool> logged{false};
  if (!sd || sd->nWidth <= 0 || Inside(sd, x, y) || logged.exchange(true)) return;
  const ptrdiff_t slot = sd - g_SurfaceTable;
  const char* file = slot >= 0 && slot < kSurfaceSlots ? g_BmpDefs[slot].szFile : "";
  WriteLog("Cell Err %s ( %d , %d ) %d x %d", file, x, y, sd->nWidth, sd->nHeight);
}

void SetSurfaces(DRAWSOURCE& src, DDSURFACEDATA* first, DDSURFACEDATA* firstOpp, DDSURFACEDATA* second,
                 DDSURFACEDATA* secondOpp) {
  src.pFirst = first;
  src.pFirstOpposite = firstOpp;
  src.pSecond = second;
  src.pSecondOpposite = secondOpp;
}

// The character sheets: sheet s holds slots 4 + 2s (left) and 5 + 2s (right), and the
// same + 18 as the second set.  A sheet past the slot table has no slots.
bool CharaSheetInTable(int s) { return s >= 0 && kCharaSlot + 2 * s + 1 + kCharaSecondSet < kSurfaceSlots; }

void SetupChara(DRAWSOURCE& src, int use, int n, int pose, const cCharaBase* obj, int extra) {
  const int s = n / 15;
  int x, facing;
  if (use == 1) {
    facing = obj && obj->m_nDir != 0 ? 1 : 0;
    x = (pose + extra) * kCell;
  } else {
    facing = pose >= 20 ? 1 : 0;
    x = (pose >= 20 ? pose - 20 : pose) * kCell;
  }
  const int y = (n % 15) * kCell;
  if (CharaSheetInTable(s)) {
    const int k = kCharaSlot + 2 * s;
    SetSurfaces(src, Slot(k + facing), Slot(k + 1 - facing), Slot(k + kCharaSecondSet + facing),
                Slot(k + kCharaSecondSet + 1 - facing));
    src.x = x;
    src.y = y;
    if (Inside(src.pFirst, x, y)) return;
    NoteUncutCell(src.pFirst, x, y);
  }
  // Beyond the sheet (or past the table): the top-left cell of the first sheet.
  SetSurfaces(src, Slot(kCharaSlot), Slot(kCharaSlot), Slot(kCharaSlot + kCharaSecondSet),
              Slot(kCharaSlot + kCharaSecondSet));
  src.x = src.y = 0;
}

// The special bitmaps of character bitmap row n: entries 4(n - 1) .. 4(n - 1) + 3.  A
// row outside the list gives no surface, so nothing is drawn for that frame; the bad
// index is logged the first time it comes (a character asks for it in every frame)
// and the game goes on.
DDSURFACEDATA* Special(int index) {
  const int count = 4 * static_cast<int>(g_CharaRowFirst.size());
  bool inRange = false;
  DDSURFACEDATA* sd = GroupRecord(g_CharaSurfaces, g_CharaRowFirst, 4, index, &inRange);
  if (inRange) return sd;  // null for a row that names no file: nothing is drawn
  static std::mutex lock;
  static std::set<int> logged;
  std::lock_guard<std::mutex> hold(lock);
  if (logged.insert(index).second) {
    std::string msg;
    FormatString(msg, "err V[%d] ( %d , %d )", index, count, static_cast<int>(sizeof(DDSURFACEDATA)));
    Trace(msg.c_str());
    WriteLog("%s", msg.c_str());
  }
  return nullptr;
}

bool SpecialRowOk(int n) { return n >= 1 && static_cast<size_t>(n - 1) < g_CharaRowFirst.size(); }

// The cell of picture v in row n's bitmap (cells of 32 x the row's cell size).
void SpecialCell(DRAWSOURCE& src, int n, int v) {
  const cBmpCharaExcData& row = g_Database.m_BmpCharaExc.At(n);
  if (row.m_bGiant) {
    const int m = row.UsableGiantSize();
    const int k = 16 / m;
    src.bCellSize = 1;
    src.nCellSize = m;
    src.x = (v % k) * kCell * m;
    src.y = (v / k) * kCell * m;
  } else {
    src.x = (v % 16) * kCell;
    src.y = (v / 16) * kCell;
  }
}

void SetupSpecial(DRAWSOURCE& src, int use, int n, int pose, const cCharaBase* obj, int extra) {
  const int v = use == 1 ? pose + extra : pose;
  const int base = 4 * (n - 1);
  if (!SpecialRowOk(n)) {
    Special(n < 1 ? base : base + 3);  // logged once; nothing is drawn
    return;
  }
  if (use == 1) {
    const int f = obj && obj->m_nDir != 0 ? 1 : 0;
    SetSurfaces(src, Special(base + f), Special(base + 1 - f), Special(base + 2 + f), Special(base + 3 - f));
  } else {
    SetSurfaces(src, Special(base), Special(base), Special(base + 2), Special(base + 2));
  }
  SpecialCell(src, n, v);
}

}  // namespace

void cModeStage::SelectSurfaces() {
  if (UseFirstSet()) {
    m_pMarkSheet = Slot(kMarkSlot);
    m_pScratch = Slot(kScreenWorkSlot);
  } else {
    m_pMarkSheet = Slot(kMarkSlot2);
    m_pScratch = Slot(kScreenWork2Slot);
  }
  m_pScratch2 = Slot(lpDTCon ? kEffectWorkSysSlot : kScreenWork2Slot);
  m_pCharaWorkA = Slot(lpDTCon ? kEffectWorkSysSlot : kScreenWork2Slot);
  m_pCharaWorkB = Slot(UseFirstSet() ? kScreenWorkSlot : kScreenWork2Slot);
}

void SetupDrawSource(DRAWSOURCE& src, int use, int kind, int n, int pose, const cCharaBase* obj, int extra) {
  src.bCellSize = 0;
  src.nCellSize = 1;
  SetSurfaces(src, nullptr, nullptr, nullptr, nullptr);
  src.x = src.y = 0;
  switch (kind) {
    case 0:
      SetSurfaces(src, Slot(kBlockSlot), Slot(kBlockSlot), Slot(kBlockSlot2), Slot(kBlockSlot2));
      src.x = (n / 15) * kCell;
      src.y = (n % 15) * kCell;
      break;
    case 1:
      SetupChara(src, use, n, pose, obj, extra);
      break;
    case 2:
      SetSurfaces(src, Slot(kItemSlot), Slot(kItemSlot), Slot(kItemSlot2), Slot(kItemSlot2));
      src.x = (n / 15) * 2 * kCell + (use == 2 ? extra * kCell : 0);
      src.y = (n % 15) * kCell;
      break;
    case 3: {
      const int f = use == 1 && obj && obj->m_nDir != 0 ? 1 : 0;
      DDSURFACEDATA* sheet = Slot(kShotSheetSlot + f);
      DDSURFACEDATA* other = use == 1 ? Slot(kShotSheetSlot + 1 - f) : sheet;
      SetSurfaces(src, sheet, other, sheet, other);
      src.x = (n / 30) * 2 * kCell;
      src.y = (n % 30) * kCell;
      break;
    }
    case 4:
      SetupSpecial(src, use, n, pose, obj, extra);
      break;
    default:
      break;
  }
  const bool first = UseFirstSet();
  src.pDraw = first ? src.pFirst : src.pSecond;
  src.pDrawOpposite = first ? src.pFirstOpposite : src.pSecondOpposite;
  if (kind == 0 && n != 0) NoteUncutCell(src.pDraw, src.x, src.y);
}

void DrawIcon(DDSURFACEDATA* target, int x, int y, int kind, int n, int pose) {
  constexpr int kIcon = 16;
  switch (kind) {
    case 0:
      DDStretchBlt(target, x, y, kIcon, kIcon, Slot(kBlockSlot2), (n / 15) * kCell, (n % 15) * kCell, kCell, kCell,
                   DDBLT_TRANSPARENT);
      break;
    case 1:
      if (n < 0 || !CharaSheetInTable(n / 15)) return;
      DDStretchBlt(target, x, y, kIcon, kIcon, Slot(kCharaSlot + kCharaSecondSet + 2 * (n / 15)), pose * kCell,
                   (n % 15) * kCell, kCell, kCell, DDBLT_TRANSPARENT);
      break;
    case 2:
      DDBlt(target, x, y, kIcon, kIcon, Slot(kItemMiniSlot), (n / 15) * kCell, (n % 15) * kIcon, DDBLT_TRANSPARENT);
      break;
    case 3:
      DDStretchBlt(target, x, y, kIcon, kIcon, Slot(kShotSheetSlot), (n / 30) * 2 * kCell, (n % 30) * kCell, kCell,
                   kCell, DDBLT_TRANSPARENT);
      break;
    case 4: {
      if (!SpecialRowOk(n)) {
        Special(4 * n - 2);  // logged once; nothing is drawn
        return;
      }
      DRAWSOURCE src;
      SpecialCell(src, n, pose);
      const int size = kCell * src.nCellSize;
      DDStretchBlt(target, x, y, kIcon, kIcon, Special(4 * n - 2), src.x, src.y, size, size, DDBLT_TRANSPARENT);
      break;
    }
    default:
      break;
  }
}
