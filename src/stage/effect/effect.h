// Effects (an animation of the effect table at a stage position) and pictures (a
// picture file shown on the stage) of the stage-play mode.
#pragma once
#include "foundation/anime_seq.h"

struct DDSURFACEDATA;
struct HITBOX;

class cEffect {
 public:
  cEffect() = default;
  // The effect command's effect at stage (x, y), drawn width x height (stretched when
  // the width differs from the row's cell width).
  cEffect(int effect, double x, double y, int width, int height, int animateWhileWaiting);
  // A hit effect centred on the overlap of two boxes for an object of the given scale,
  // with a random jitter of up to 4 x the size factor on x, then on y.  Boxes that do
  // not overlap centre it on stage (0, 0).
  cEffect(int effect, const HITBOX& a, const HITBOX& b, int scale);
  // The row's frame sequence into the sequencer, started at its first step.
  void InitAnime(int effect);
  // One frame onto target; 1 when the effect is over (the caller erases it).
  int Draw(DDSURFACEDATA* target, int paused);

  int m_nEffect = 0;  // row of Effect.dat (1..)
  double m_dX = 0, m_dY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_bStretch = 0;
  cAnimeSeq m_Anime;
  int m_bAnimateWhileWaiting = 0;
};

class cPicture {
 public:
  // stretched when the scale is not 100 %; a screen-fixed picture keeps the screen
  // position it has now.
  void Set(int picture, double x, double y, int width, int height, int screenFixed, int layer, int scalePercent,
           int durationKind, int countdown, int countWhileWaiting, int hasId, int id);
  // One frame of surface onto target; 1 when the picture is over (the caller releases
  // its surface and erases both).
  int Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int paused);

  int m_nPicture = 0;  // row of Picture.dat
  double m_dX = 0, m_dY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_bStretch = 0;
  int m_nLayer = 0;         // 0 back pass, 1 front pass
  int m_nDurationKind = 0;  // 0 until the advance key, 1 until the stage ends, 2 for a time
  int m_nCountdown = 0;
  int m_bCountWhileWaiting = 0;
  int m_bScreenFixed = 0;
  int m_bFixed = 0;
  int m_nScreenX = 0, m_nScreenY = 0;
  int m_bHasId = 0;
  int m_nId = 0;
};
