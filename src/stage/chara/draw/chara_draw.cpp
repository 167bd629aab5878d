// The per-frame drawing of a character: its frame located in its picture, handed to
// the renderer of its character effect, its mark; the death display; the effect run
// without drawing; the copies of the frame into work surfaces.
#include "data/project/database.h"
#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/chara/draw/work_surfaces.h"
#include "stage/object/object_calls.h"

namespace {

constexpr int kMarkCell = 32;
constexpr int kMarksPerColumn = 15;

// Runs the renderer of the effect's kind; a finished effect is cleared.  The result.
int RunEffect(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  const int done = CharaEffectDrawTable[c.m_Effect.Kind()](c, dst, src, paused, draw);
  if (done == 1) c.m_Effect.m_nIndex = 0;
  return done;
}

void FillSource(cCharaBase& c, DRAWSOURCE& src, int frame) {
  const int pose = c.PictureIndex(src);
  const int tint = src.bTint;
  const uint32_t colour = src.dwTintColor, op = src.dwTintOp;
  SetupDrawSource(src, 1, c.m_Data.m_cGraphic, c.m_Data.m_sPicture, pose, &c, frame);
  src.bTint = tint;
  src.dwTintColor = colour;
  src.dwTintOp = op;
}

}  // namespace

int cCharaBase::PictureIndex(DRAWSOURCE& out) const {
  int column = m_Data.m_sPictureRow;
  const cAnimeSetData* set = nullptr;
  if (m_Data.m_sAnimeSet >= 0 && m_Data.m_sAnimeSet < static_cast<int>(g_Database.m_AnimeSet.size()))
    set = &g_Database.m_AnimeSet[m_Data.m_sAnimeSet];
  out.bTint = 0;
  if (!set) return column;
  if (m_bFlying) column += set->m_nFlyingOffset;
  if (m_Data.m_cBlockChara) column += set->m_nBlockCharaOffset;
  if (m_Data.m_cInvincible != INVINCIBLE_OFF) {
    column += set->m_nInvincibleOffset;
    const int n = m_Data.m_cInvincibleColors;
    if (stagefx::UseD3D() && g_SystemData.m_bTintColor && n > 0 && n < kFlashColorCount) {
      out.bTint = 1;
      out.dwTintColor = static_cast<uint32_t>(g_FlashColors[n].dwColor);
      out.dwTintOp = static_cast<uint32_t>(g_FlashColors[n].dwColorOp);
    }
  }
  return column;
}

void cCharaBase::Draw(DDSURFACEDATA* dst, int paused) {
  const int frame = CurrentFrame(paused != 0);
  if (m_bHidden || m_Data.m_cTransparent) {
    StepEffectHidden(paused);
    return;
  }
  RefreshScreenRect(*this);
  if (m_bHoldScreenX) {
    m_rcScreen[0] = m_nHoldScreenX;
    m_rcScreen[2] = m_rcScreen[0] + m_nPicW - 1;
  }
  if (m_bHoldScreenY) {
    m_rcScreen[1] = m_nHoldScreenY;
    m_rcScreen[3] = m_rcScreen[1] + m_nPicH - 1;
  }
  DRAWSOURCE src;
  FillSource(*this, src, frame);
  RunEffect(*this, dst, src, paused, 1);
  if (m_Data.m_cMarkOn != 1) return;
  const int m = m_Data.m_sMark;
  const int mx = (m / kMarksPerColumn) * kMarkCell, my = (m % kMarksPerColumn) * kMarkCell;
  if (Scale() > 1)
    DDStretchBlt(dst, m_rcScreen[0], m_rcScreen[1], m_nPicW, m_nPicH, stagefx::MarkSheet(), mx, my, m_nBasePicW,
                 m_nBasePicH, DDBLT_TRANSPARENT);
  else
    DDBlt(dst, m_rcScreen[0], m_rcScreen[1], kMarkCell, kMarkCell, stagefx::MarkPicture(), mx, my, DDBLT_TRANSPARENT);
}

int cCharaBase::DrawPlain(DDSURFACEDATA* dst, int paused, int* deathCount) {
  DRAWSOURCE src;
  FillSource(*this, src, 0);
  // A death shown with an effect that never ends would never finish: such a death is
  // shown as one without an effect.
  if (m_Effect.m_nIndex != 0 && !m_Effect.CanEnd()) m_Effect.m_nIndex = 0;
  const bool effect = m_Effect.m_nIndex != 0;
  if (m_nObjKind != 0) {
    if (!effect) return 1;
    return RunEffect(*this, dst, src, paused, 1) == 1 ? 1 : 0;
  }
  if (effect) {
    RunEffect(*this, dst, src, paused, 1);
    return 0;
  }
  // The end is reported once, by the frame whose count first passes one second: a
  // hero that stays dying under a menu must not end its attempt again every frame.
  int& count = deathCount ? *deathCount : m_nDeathCount;
  if (paused || count > g_Game.m_nFps) return 0;
  return ++count > g_Game.m_nFps ? 1 : 0;
}

void cCharaBase::StepEffectHidden(int paused) {
  DRAWSOURCE src;
  RunEffect(*this, nullptr, src, paused, 0);
}

void cCharaBase::BlitEffect(DDSURFACEDATA* work, const DRAWSOURCE& src) {
  const bool scaled = src.bCellSize ? Scale() != src.nCellSize : Scale() > 1;
  const DDCOLORSTATE tint{static_cast<int32_t>(src.dwTintColor), static_cast<int32_t>(src.dwTintOp)};
  if (scaled) {
    const int sw = src.nCellSize * m_nBasePicW, sh = src.nCellSize * m_nBasePicH;
    if (src.bTint)
      DDStretchBltColor(work, 0, 0, m_nPicW, m_nPicH, src.pDraw, src.x, src.y, sw, sh, DDBLT_OPAQUE, tint);
    else
      DDStretchBlt(work, 0, 0, m_nPicW, m_nPicH, src.pDraw, src.x, src.y, sw, sh, DDBLT_OPAQUE);
  } else if (src.bTint) {
    DDBltColor(work, 0, 0, m_nPicW, m_nPicH, src.pSecond, src.x, src.y, DDBLT_OPAQUE, tint);
  } else {
    DDBlt(work, 0, 0, m_nPicW, m_nPicH, src.pSecond, src.x, src.y, DDBLT_OPAQUE);
  }
}

void cCharaBase::BlitEffectFrame(DDSURFACEDATA* work, const DRAWSOURCE& src) {
  const DDCOLORSTATE tint{static_cast<int32_t>(src.dwTintColor), static_cast<int32_t>(src.dwTintOp)};
  if (src.bTint)
    DDBltColor(work, 0, 0, m_nPicW, m_nPicH, src.pFirst, src.x, src.y, DDBLT_OPAQUE, tint);
  else
    DDBlt(work, 0, 0, m_nPicW, m_nPicH, src.pFirst, src.x, src.y, DDBLT_OPAQUE);
}
