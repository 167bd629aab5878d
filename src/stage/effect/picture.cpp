/*
 * Places a picture on the stage or the screen and draws it until its time runs out. Set stores the
 * settings and, for a screen-fixed picture, the position under the current scroll; Draw then uses
 * either that or the stage position less the scroll.
 */
#include "draw/blit/blit.h"
#include "stage/effect/effect.h"
#include "stage/mode/mode_stage.h"

namespace {

// Picture position and scroll are cut to whole dots separately: 10.6 less 3.7 gives 10 - 3 = 7,
// not 6.
int ViewX() { return static_cast<int>(g_pModeStage->m_ScrollX.m_dPos); }
int ViewY() { return static_cast<int>(g_pModeStage->m_ScrollY.m_dPos); }

}  // namespace

void cPicture::Set(int picture, double x, double y, int width, int height, int screenFixed, int layer,
                   int scalePercent, int durationKind, int countdown, int countWhileWaiting, int hasId, int id) {
  m_nPicture = picture;
  m_dX = x;
  m_dY = y;
  m_nWidth = width;
  m_nHeight = height;
  m_bScreenFixed = screenFixed;
  m_nLayer = layer;
  m_nDurationKind = durationKind;
  m_nCountdown = countdown;
  m_bCountWhileWaiting = countWhileWaiting;
  m_bHasId = hasId;
  m_nId = id;
  m_bStretch = scalePercent != 100 ? 1 : 0;
  m_bFixed = 0;
  if (screenFixed == 1) {
    m_bFixed = 1;
    m_nScreenX = static_cast<int>(x) - ViewX();
    m_nScreenY = static_cast<int>(y) - ViewY();
  }
}

int cPicture::Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int paused) {
  if (m_nDurationKind == 2 && (m_bCountWhileWaiting || !paused)) {
    // A countdown of 2 lasts two calls; the third takes it to -1 and ends the picture.
    if (--m_nCountdown < 0) return 1;
  }
  int x, y;
  if (m_bScreenFixed) {
    x = m_nScreenX;
    y = m_nScreenY;
  } else {
    x = static_cast<int>(m_dX) - ViewX();
    y = static_cast<int>(m_dY) - ViewY();
  }
  // Tested after the countdown, so a picture without a surface still runs out.
  if (!surface) return 0;
  if (m_bStretch)
    DDStretchBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, surface->nWidth, surface->nHeight,
                 DDBLT_TRANSPARENT);
  else
    DDBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, DDBLT_TRANSPARENT);
  return 0;
}
