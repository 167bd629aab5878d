// The stage's own picture groups (character bitmaps, swords, effects), the shot cell
// sheets, the darkness overlay and the pictures and messages of one attempt.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/project/database.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/effect/blit_effects.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "foundation/log.h"
#include "platform/gfx/bmp_cache.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/hero.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kShotSlot = 20, kShotMirrorSlot = 21;
constexpr int kShotSheetSlot = 63, kShotSheetMirrorSlot = 64;
constexpr int kDarkColor = 16;

DDBMPDEF ZeroDef() {
  DDBMPDEF d;
  std::memset(&d, 0, sizeof(d));
  return d;
}

void SetFile(DDBMPDEF& d, const std::string& file) { std::snprintf(d.szFile, sizeof(d.szFile), "%s", file.c_str()); }

// One group: the surfaces of each row's block are created from the block's last
// definition back to its first; a picture that cannot be made leaves its surface empty
// and writes `failure` with the file to the trace.  link(block) sets the row's shares.
// A row whose definitions name no file holds no block (first: -1).
template <class Row, class Defs, class Link>
void LoadGroup(std::vector<DDSURFACEDATA>& sds, std::vector<DDBMPDEF>& defs, std::vector<int32_t>& first,
               const cSafeVector<Row>& rows, int firstRow, const char* failure, Defs rowDefs, Link link) {
  DDReleaseSurfaceVec(sds);
  std::vector<DDSURFACEDATA>().swap(sds);
  std::vector<DDBMPDEF>().swap(defs);
  std::vector<int32_t>().swap(first);
  const auto namesFile = [](const std::vector<DDBMPDEF>& block) {
    return std::any_of(block.begin(), block.end(), [](const DDBMPDEF& d) { return d.szFile[0] != 0; });
  };
  // The blocks are counted first: the shares point into the vector, which never moves.
  std::vector<DDBMPDEF> block;
  size_t records = 0;
  for (int r = firstRow; r < static_cast<int>(rows.size()); ++r) {
    block.clear();
    rowDefs(rows[static_cast<size_t>(r)], block);
    if (namesFile(block)) records += block.size();
  }
  sds.reserve(records);
  defs.reserve(records);
  first.reserve(static_cast<size_t>(std::max(0, static_cast<int>(rows.size()) - firstRow)));
  for (int r = firstRow; r < static_cast<int>(rows.size()); ++r) {
    block.clear();
    rowDefs(rows[static_cast<size_t>(r)], block);
    if (!namesFile(block)) {
      first.push_back(-1);
      continue;
    }
    const size_t base = defs.size();
    first.push_back(static_cast<int32_t>(base));
    defs.insert(defs.end(), block.begin(), block.end());
    sds.resize(defs.size());
    for (size_t i = defs.size(); i-- > base;) {
      const DDBMPDEF& d = defs[i];
      const int result = DDCreateSurfaceFromFile(&sds[i], d.szFile, d.bColorKey, g_nBpp, d.nDDMem, d.nD3DMem, d.bShare,
                                                 d.bIndexMap, d.nMirrorW, d.nMirrorH, 0);
      if (!DDReportCreateError(result)) TraceF(failure, d.szFile);
    }
    link(&sds[base]);
  }
}

int Share() { return lpDTCon ? 1 : 0; }

}  // namespace

void cModeStage::LoadCharaBitmaps() {
  LoadGroup(g_CharaSurfaces, g_CharaBmpDefs, g_CharaRowFirst, g_Database.m_BmpCharaExc, 1, "専用bmp %s 読み込み失敗！",
            [](const cBmpCharaExcData& row, std::vector<DDBMPDEF>& defs) {
              DDBMPDEF d = ZeroDef();
              SetFile(d, row.m_strFile);
              d.bColorKey = 1;
              defs.push_back(d);  // the picture
              d.nMirrorW = row.m_bGiant ? 32 * row.UsableGiantSize() : 32;
              d.bShare = Share();
              defs.push_back(d);  // its mirror
              d.nMirrorW = 0;
              d.nDDMem = 1;
              defs.push_back(d);  // the picture in system memory
              d.nMirrorW = defs[defs.size() - 2].nMirrorW;
              defs.push_back(d);  // the mirror in system memory
            },
            [](DDSURFACEDATA* block) {
              for (int i = 1; i < 4; ++i) block[i].lpShare = &block[0];
            });
}

void cModeStage::LoadSwordBitmaps() {
  LoadGroup(g_SwordSurfaces, g_SwordBmpDefs, g_SwordRowFirst, g_Database.m_SwordType, 0, "ソード %s 読み込み失敗！",
            [](const cSwordTypeData& row, std::vector<DDBMPDEF>& defs) {
              DDBMPDEF d = ZeroDef();
              d.bColorKey = 1;
              SetFile(d, row.m_strFileA);
              defs.push_back(d);
              SetFile(d, row.m_strFileB);
              defs.push_back(d);
              d.nDDMem = 1;
              d.bShare = Share();
              SetFile(d, row.m_strFileA);
              defs.push_back(d);
              SetFile(d, row.m_strFileB);
              defs.push_back(d);
            },
            [](DDSURFACEDATA* block) {
              block[2].lpShare = &block[0];
              block[3].lpShare = &block[1];
            });
}

void cModeStage::LoadEffectBitmaps() {
  LoadGroup(g_EffectSurfaces, g_EffectBmpDefs, g_EffectRowFirst, g_Database.m_Effect, 1, "エフェクト %s 読み込み失敗！",
            [](const cEffectData& row, std::vector<DDBMPDEF>& defs) {
              DDBMPDEF d = ZeroDef();
              SetFile(d, row.m_strFile);
              d.bColorKey = 1;
              d.bOptional = 1;
              defs.push_back(d);
              d.nDDMem = 1;
              d.bShare = Share();
              defs.push_back(d);
            },
            [](DDSURFACEDATA* block) { block[1].lpShare = &block[0]; });
}

void cModeStage::CreateLightSurfaces(DDSURFACEDATA* darkness, DDSURFACEDATA* disc) {
  DDReleaseSurface(darkness);
  DDReleaseSurface(disc);
  const cHero* hero = FirstHero();
  // A negative sight (a signed byte of the data) makes no hole rather than a surface
  // of negative size.
  const int r = hero ? std::max(hero->m_nSightPx, 0) : 0;
  const int mode = hero ? hero->m_Data.m_cSightShape : 0;
  const int d = 2 * r;
  const int w = 1280 + d, h = 960 + d;
  if (!DDCreateCountedSurface(darkness, w, h, 1, 1, 0, 0)) {
    OutOfMemory();
    return;
  }
  DDFillRectPal(darkness, 0, 0, w, h, kDarkColor);
  if (r == 0) return;
  if (mode != 1 && mode != 2) {
    DDFillRectPal(darkness, (w - d) / 2, (h - d) / 2, d, d, 0);
    return;
  }
  if (!DDCreateCountedSurface(disc, d, d, 1, 1, 0, 0)) {
    OutOfMemory();
    return;
  }
  DDFillRectPal(disc, 0, 0, d, d, 0);
  DDCircleCopy(darkness, w / 2, h / 2, w, h, r, 1, disc, d / 2, d / 2, DDBLT_OPAQUE);
}

void cModeStage::FreePictureSurfaces() {
  DDReleaseSurfaceList(g_PictureSurfaces);
  g_PictureSurfaces.clear();
  g_PictureBmpDefs.clear();
  m_Pictures.clear();
}

void cModeStage::FreeMessageSurfaces() {
  DDReleaseSurfaceList(Off_Msg);
  Off_Msg.clear();
  Off_MsgDefs.clear();
}

// Each 16 x 16 shot cell centred in a 32 x 32 cell: 30 rows of 4 pairs of animation cells.
void BuildCellSheets() {
  struct Pair {
    int sheet, shot;
  };
  for (const Pair p : {Pair{kShotSheetSlot, kShotSlot}, Pair{kShotSheetMirrorSlot, kShotMirrorSlot}}) {
    DDSURFACEDATA* sheet = &g_SurfaceTable[p.sheet];
    DDSURFACEDATA* shot = &g_SurfaceTable[p.shot];
    DDFillRectPal(sheet, 0, 0, sheet->nWidth, sheet->nHeight, 0);
    for (int c = 0; c < 30; ++c) {
      for (int e = 0; e < 4; ++e) {
        DDBlt(sheet, 8 + 64 * e, 8 + 32 * c, 16, 16, shot, 32 * e, 16 * c, DDBLT_TRANSPARENT);
        DDBlt(sheet, 40 + 64 * e, 8 + 32 * c, 16, 16, shot, 32 * e + 16, 16 * c, DDBLT_TRANSPARENT);
      }
    }
  }
}

void RedrawCellSheets() {
  NoteDrawOp(DRAWOP_CELL_SHEETS);
  BuildCellSheets();
}

void LoadStageGraphics() {
  BuildCellSheets();
  if (!g_pModeStage) return;
  // The rows of a group name each file several times: it is decoded once.
  const plat::gfx::BmpLoadScope pictures;
  g_pModeStage->LoadCharaBitmaps();
  g_pModeStage->LoadSwordBitmaps();
  g_pModeStage->LoadEffectBitmaps();
}

