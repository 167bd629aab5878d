/*
 * Plays an effect's frame sequence at a stage position. A constructor settles place, size and
 * stretching, then InitAnime loads the steps; after that each Draw takes a frame from the
 * sequencer, subtracts the scroll and blits the matching cell. Effect numbers start at 1, and each
 * owns two neighbouring surface indices.
 */
#include "stage/effect/effect.h"

#include <algorithm>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "draw/blit/blit.h"
#include "foundation/random.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/draw/picture_groups.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/stage_obj.h"

namespace {

// The end mark of a frame sequence.
constexpr int kAnimeEnd = -4;

DDSURFACEDATA* EffectSurface(int index) { return GroupRecord(g_EffectSurfaces, g_EffectRowFirst, 2, index); }

}  // namespace

cEffect::cEffect(int effect, double x, double y, int width, int height, int animateWhileWaiting)
    : m_nEffect(effect), m_dX(x), m_dY(y), m_nWidth(width), m_nHeight(height),
      m_bAnimateWhileWaiting(animateWhileWaiting) {
  m_bStretch = width != g_Database.m_Effect.At(effect).m_nWidth ? 1 : 0;
  InitAnime(effect);
}

cEffect::cEffect(int effect, const HITBOX& a, const HITBOX& b, int scale) : m_nEffect(effect) {
  const cEffectData& row = g_Database.m_Effect.At(effect);
  // The scale counts only for rows that allow enlarging, and never shrinks the effect.
  const int s = row.m_bEnlarge && scale > 1 ? scale : 1;
  m_bStretch = s > 1 ? 1 : 0;
  m_nWidth = s * row.m_nWidth;
  m_nHeight = s * row.m_nHeight;
  double left = 0, top = 0, right = 0, bottom = 0;
  // Touching edges count as an overlap.
  if (a.dLeft <= b.dRight && b.dLeft <= a.dRight && a.dTop <= b.dBottom && b.dTop <= a.dBottom) {
    left = std::max(a.dLeft, b.dLeft);
    top = std::max(a.dTop, b.dTop);
    right = std::min(a.dRight, b.dRight);
    bottom = std::min(a.dBottom, b.dBottom);
  }
  // Half the overlap less half the effect: left 100, right 119 and width 32 give 100 + 10 - 16 =
  // 94.
  m_dX = left + (static_cast<int>(right - left + 1) >> 1) - (m_nWidth >> 1);
  m_dY = top + (static_cast<int>(bottom - top + 1) >> 1) - (m_nHeight >> 1);
  // Swapping these two lines would give each axis the other's random number.
  m_dX += Random(-4 * s, 4 * s);
  m_dY += Random(-4 * s, 4 * s);
  m_bAnimateWhileWaiting = 0;
  InitAnime(effect);
}

void cEffect::InitAnime(int effect) {
  m_Anime.m_Seqs.assign(1, g_EffectSteps.At(effect));
  m_Anime.Set(0, 1);
}

int cEffect::Draw(DDSURFACEDATA* target, int paused) {
  const cEffectData& row = g_Database.m_Effect.At(m_nEffect);
  // A row without frames is over at once, before the sequencer is asked.
  if (row.m_Frames.empty()) return 1;
  int frame;
  if (m_bAnimateWhileWaiting || !paused) {
    frame = m_Anime.Update();
    if (frame <= kAnimeEnd) return 1;
  } else {
    // Reads the current frame without advancing, so a paused effect stays visible but stands
    // still.
    frame = m_Anime.GetFrame();
  }
  // A negative frame above the end mark draws nothing, yet the effect lives on.
  if (frame < 0) return 0;
  const int x = static_cast<int>(m_dX - g_pModeStage->m_ScrollX.m_dPos);
  const int y = static_cast<int>(m_dY - g_pModeStage->m_ScrollY.m_dPos);
  // Effect 1 uses indices 0 and 1, effect 3 uses 4 and 5.
  const int first = 2 * (m_nEffect - 1);
  if (m_bStretch) {
    // The pair's first surface serves a stretch only when lpDTCon is null and the setting is on;
    // otherwise the second does.
    const bool videoStretch = !lpDTCon && g_SystemIni.DD_VideoStretch;
    DDSURFACEDATA* src = EffectSurface(videoStretch ? first : first + 1);
    if (src)
      DDStretchBlt(target, x, y, m_nWidth, m_nHeight, src, frame * row.m_nWidth, 0, row.m_nWidth, row.m_nHeight,
                   DDBLT_TRANSPARENT);
  } else if (DDSURFACEDATA* src = EffectSurface(first)) {
    // Unstretched, m_nWidth equals the cell width, so it also serves to find the cell in the row
    // of frames.
    DDBlt(target, x, y, m_nWidth, m_nHeight, src, frame * m_nWidth, 0, DDBLT_TRANSPARENT);
  }
  return 0;
}
