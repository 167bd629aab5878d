// The screen-effect handlers: each copies the frame drawn so far into a work surface,
// clears the back buffer to colour 16 and draws the copy back distorted; then, unless
// the frame is paused, moves its own state on and steps the effect.
#include <algorithm>
#include <cmath>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/effect/blit_effects.h"
#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "draw/effect/rotate.h"
#include "stage/chara/draw/work_surfaces.h"
#include "stage/chara/hero.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kClearColour = 16;
constexpr int kAlphaDisable = 1;

// The frame drawn so far copied into work, the back buffer cleared (fill false: kept).
DDSURFACEDATA* CopyFrame(DDSURFACEDATA* work, bool fill = true) {
  // The copy has to come before the fill, which would otherwise wipe the picture the handler is
  // about to draw back.
  DDBlt(work, 0, 0, kW, kH, &BackBuffer, 0, 0, DDBLT_OPAQUE);
  if (fill) DDFillRectPal(&BackBuffer, 0, 0, kW, kH, kClearColour);
  return work;
}

// Runs op with texture alpha disabled.
template <class F>
void NoAlpha(F op) {
  DDSetAlphaOp(kAlphaDisable);
  op();
  DDResetAlphaOp();
}

// The centre of hero 0's screen rectangle (the screen centre without a hero).
void HeroCentre(int& cx, int& cy) {
  const cHero* hero = FirstHero();
  if (!hero) {
    cx = kW / 2;
    cy = kH / 2;
    return;
  }
  // The entries of m_rcScreen are left, top, right and bottom, so each sum halves to a midpoint in
  // screen dots.
  cx = (hero->m_rcScreen[0] + hero->m_rcScreen[2]) / 2;
  cy = (hero->m_rcScreen[1] + hero->m_rcScreen[3]) / 2;
}

// The larger distance of a centre to the two edges of one axis.
int Reach(int c, int size) { return c >= size / 2 ? c : size - c; }

}  // namespace

// Indexed by cScreenEffect::Kind, so the order here must follow the kind numbers. Kind turns a
// number outside its range into 0, which lands on ScreenEffectNone instead of past the table.
const cModeStage::ScreenEffectHandler cModeStage::ScreenEffectTable[14] = {
    &cModeStage::ScreenEffectNone,   &cModeStage::ScreenEffectMove,   &cModeStage::ScreenEffectShakeX,
    &cModeStage::ScreenEffectShakeY, &cModeStage::ScreenEffectSplitX, &cModeStage::ScreenEffectSplitY,
    &cModeStage::ScreenEffectWaveX,  &cModeStage::ScreenEffectWaveY,  &cModeStage::ScreenEffectBlink,
    &cModeStage::ScreenEffectRotate, &cModeStage::ScreenEffectCircle, &cModeStage::ScreenEffectZoom,
    &cModeStage::ScreenEffectLens,   &cModeStage::ScreenEffectMosaic};

void cModeStage::RunScreenEffect(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  if (fx.m_nIndex == 0) return;
  // A handler returns 1 when its effect is over. Clearing the index makes the next call return at
  // once, and the virtual back buffer is switched off with it.
  if ((this->*ScreenEffectTable[fx.Kind()])(paused) == 1) {
    fx.m_nIndex = 0;
    DDSetVirBackBuffer(0);
  }
}

void DrawScreenEffect(cModeStage& mode, int still) {
  NoteDrawOp(DRAWOP_SCREEN_EFFECT);
  mode.RunScreenEffect(still);
}

int cModeStage::ScreenEffectNone(int) {
  // Reached with a nonzero index whose row is missing or of unknown kind. It returns 0, so the
  // index stays set until another start replaces it.
  if (stagefx::VirBackOn()) DDSetVirBackBuffer(0);
  return 0;
}

int cModeStage::ScreenEffectMove(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork());
  // Draws at the position worked out on the previous frame; the first frame uses the a and b
  // copied from the set.
  NoAlpha([&] { DDBlt(&BackBuffer, fx.m_nA, fx.m_nB, kW, kH, work, 0, 0, DDBLT_OPAQUE); });
  if (paused) return 0;
  // The clamped run length is a divisor below, which is why the raw parameter is not used there.
  const int p0 = ClampScrEffectParam(kScrEffectMove, 0, fx.Param(0));
  const int p1 = fx.Param(1), p2 = fx.Param(2), p3 = fx.Param(3), p4 = fx.Param(4);
  // Straight line from (p1, p2) to (p3, p4) over p0: with p1 0, p3 100, p0 50 and the value at 25,
  // the picture stands at x 50. The value is read before Step advances it.
  fx.m_nA = TruncToInt(static_cast<double>(p3 - p1) / p0 * fx.m_dValue + p1);
  fx.m_nB = TruncToInt(fx.m_dValue * (p4 - p2) / p0 + p2);
  return fx.Step(0, fx.Param(0));
}

namespace {

// The shake's offset swings between -width and width at a speed that makes count
// swings over the run time.
void SwingShake(cScreenEffect& fx, int kind) {
  const int p0 = ClampScrEffectParam(kind, 0, fx.Param(0));
  const int width = fx.Param(1);
  // One full swing covers four widths. With 3 swings, width 10 and p0 20 the speed is 3 * 10 * 4 /
  // 120 = 1 dot a frame, so a swing takes 40 frames and the three take 120, which is p0 * 6.
  const double speed = static_cast<double>(fx.Param(2)) * width * 4 / (p0 * 6.0);
  // m_nA holds the direction: 1 moves toward -width, anything else toward width. At either end the
  // offset is set exactly to the limit, so an overshoot does not carry into the way back.
  if (fx.m_nA == 1) {
    fx.m_dAux -= speed;
    if (fx.m_dAux <= -width) {
      fx.m_dAux = -width;
      fx.m_nA = 0;
    }
  } else {
    fx.m_dAux += speed;
    if (fx.m_dAux >= width) {
      fx.m_dAux = width;
      fx.m_nA = 1;
    }
  }
}

}  // namespace

int cModeStage::ScreenEffectShakeX(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  // The back buffer keeps its picture here, and just the strip uncovered by the shift is filled.
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork(), false);
  const double o = fx.m_dAux;
  // The strip is rounded outward so that no column of the old picture shows: at offset 3.5 columns
  // 0 to 3 are filled and the picture is then drawn from column 3. At -3.5 the fill covers 636 to
  // 639, while the picture ends at 636.
  if (o > 0) DDFillRectPal(&BackBuffer, 0, 0, TruncToInt(o + 1), kH, kClearColour);
  if (o < 0) DDFillRectPal(&BackBuffer, TruncToInt(o + kW), 0, TruncToInt(1 - o), kH, kClearColour);
  NoAlpha([&] { DDBlt(&BackBuffer, TruncToInt(o), 0, kW, kH, work, 0, 0, DDBLT_OPAQUE); });
  if (paused) return 0;
  SwingShake(fx, kScrEffectShakeX);
  return fx.Step(0, fx.Param(0));
}

int cModeStage::ScreenEffectShakeY(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork());
  NoAlpha([&] { DDBlt(&BackBuffer, 0, TruncToInt(fx.m_dAux), kW, kH, work, 0, 0, DDBLT_OPAQUE); });
  if (paused) return 0;
  SwingShake(fx, kScrEffectShakeY);
  return fx.Step(0, fx.Param(0));
}

namespace {

int SplitScreen(cScreenEffect& fx, int paused, int columns) {
  const int kind = columns ? kScrEffectSplitY : kScrEffectSplitX;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork());
  const int parts = ClampScrEffectParam(kind, 3, fx.Param(3));
  // Rounded up so that the strips reach the far edge: 480 lines in 7 parts give 69, and 7 * 69 =
  // 483. The clamped part count is the divisor.
  const int strip = ((columns ? kW : kH) + parts - 1) / parts;
  NoAlpha([&] {
    // The truncated value is the displacement handed on with the strip size; columns picks the
    // axis the picture is cut along.
    DDBltInterlace(&BackBuffer, 0, 0, kW, kH, strip, TruncToInt(fx.m_dValue), work, 0, 0, DDBLT_OPAQUE, columns);
  });
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}

int WaveScreen(cScreenEffect& fx, int paused, int vertical) {
  const int kind = vertical ? kScrEffectWaveY : kScrEffectWaveX;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork());
  NoAlpha([&] {
    DDBltWave(&BackBuffer, 0, 0, kW, kH, ClampScrEffectParam(kind, 3, fx.Param(3)), fx.m_dValue, fx.m_nA,
              ClampScrEffectParam(kind, 4, fx.Param(4)), work, 0, 0, DDBLT_OPAQUE, vertical);
  });
  if (paused) return 0;
  // The phase of the wave advances by one each unpaused frame and stays within 0 to 359, apart
  // from the value that Step moves.
  if (++fx.m_nA >= 360) fx.m_nA = 0;
  return fx.Step(fx.Param(1), fx.Param(2));
}

}  // namespace

int cModeStage::ScreenEffectSplitX(int paused) { return SplitScreen(m_ScreenEffect, paused, 0); }
int cModeStage::ScreenEffectSplitY(int paused) { return SplitScreen(m_ScreenEffect, paused, 1); }
int cModeStage::ScreenEffectWaveX(int paused) { return WaveScreen(m_ScreenEffect, paused, 0); }
int cModeStage::ScreenEffectWaveY(int paused) { return WaveScreen(m_ScreenEffect, paused, 1); }

int cModeStage::ScreenEffectBlink(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  // Works without a work surface: while m_nB is 0 the back layers are drawn over the finished
  // frame and cover what was drawn before.
  if (fx.m_nB == 0) {
    DrawBackLayers(*this, 0);
    DrawBackLayers(*this, 1);
  }
  // The switch comes after the drawing, so it shows from the next frame on. With Param(1) at 5,
  // each phase after the first lasts 5 frames, as m_nA runs from 1 to 5.
  if (fx.m_nA >= fx.Param(1)) {
    fx.m_nA = 0;
    fx.m_nB ^= 1;
  }
  if (paused) return 0;
  ++fx.m_nA;
  return fx.Step(0, fx.Param(0));
}

int cModeStage::ScreenEffectRotate(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork2());
  NoAlpha([&] {
    // Source and target share the screen centre as pivot, so the picture turns in place.
    DDRotate(&BackBuffer, kW / 2, kH / 2, kW, kH, kW / 2, kH / 2, TruncToInt(fx.m_dValue), work, 0, 0, DDBLT_OPAQUE);
  });
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}

int cModeStage::ScreenEffectCircle(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork());
  int cx, cy;
  HeroCentre(cx, cy);
  NoAlpha([&] {
    // Reach takes the farther edge on each axis, so an area centred on the hero still spans the
    // screen: a centre at x 100 gives 540, which reaches 640.
    DDCircleCopy(&BackBuffer, cx, cy, Reach(cx, kW), Reach(cy, kH), TruncToInt(fx.m_dValue), fx.Param(3), work, cx,
                 cy, DDBLT_OPAQUE);
  });
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}

int cModeStage::ScreenEffectZoom(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  // The factor is 1/640, so the value is the width in dots that the whole picture would take: 640
  // is normal size, 1280 doubles it and 320 halves it.
  const double f = fx.m_dValue * 0.0015625;
  // From normal size up, the stretched picture covers the entire back buffer, so clearing it first
  // is not needed.
  DDSURFACEDATA* work = CopyFrame(stagefx::CharaWorkB(), f < 1);
  int cx, cy;
  HeroCentre(cx, cy);
  NoAlpha([&] {
    if (f >= 1) {
      const double sw = kW / f, sh = kH / f;
      // The cut is centred on the hero, then pushed back inside the picture: at factor 2 it is 320
      // wide, so a hero at x 600 asks for left 440, which would pass the right edge and becomes
      // 320.
      int left = TruncToInt(cx - sw * 0.5);
      if (left + TruncToInt(sw) > kW - 1)
        left = TruncToInt(kW - sw);
      else if (left < 0)
        left = 0;
      int top = TruncToInt(cy - sh * 0.5);
      if (top + TruncToInt(sh) > kH - 1)
        top = TruncToInt(kH - sh);
      else if (top < 0)
        top = 0;
      DDStretchBlt(&BackBuffer, 0, 0, kW, kH, work, left, top, TruncToInt(sw), TruncToInt(sh), DDBLT_OPAQUE);
    } else {
      // A shrunk picture is centred on the screen and not on the hero: at factor 0.5 it is 320 by
      // 240 at (160, 120).
      DDStretchBlt(&BackBuffer, TruncToInt((kW - kW * f) * 0.5), TruncToInt((kH - kH * f) * 0.5), TruncToInt(kW * f),
                   TruncToInt(kH * f), work, 0, 0, kW, kH, DDBLT_OPAQUE);
    }
  });
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}

int cModeStage::ScreenEffectLens(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  int cx, cy;
  HeroCentre(cx, cy);
  cx += fx.Param(3);
  cy += fx.Param(4);
  // The farthest corner is at most the square root of 2 times the larger reach away, so this
  // radius takes in the screen wherever the hero stands. A centred hero gives 452, and the corners
  // are 400 away.
  const int h = TruncToInt(std::sqrt(2.0) * std::max(Reach(cx, kW), Reach(cy, kH)));
  const int side = g_nBpp == 16 ? 4 * h : 2 * h;
  DDSURFACEDATA* work = stagefx::ScreenWork2();
  // This clear must precede CopyFrame: the side is at least 904, so the square covers the whole
  // 640 by 480 area and would erase the copy.
  DDFillRectPal(work, 0, 0, side, side, 0);
  CopyFrame(work);
  NoAlpha([&] { DDLens(&BackBuffer, cx, cy, h, TruncToInt(fx.m_dValue), work, cx, cy, DDBLT_OPAQUE, 0); });
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}

int cModeStage::ScreenEffectMosaic(int paused) {
  cScreenEffect& fx = m_ScreenEffect;
  DDSURFACEDATA* work = CopyFrame(stagefx::ScreenWork2());
  NoAlpha([&] { DDMosaic(&BackBuffer, 0, 0, kW, kH, TruncToInt(fx.m_dValue), work, 0, 0, DDBLT_OPAQUE); });
  // Step moves the value after the drawing, so the first frame shows the starting value of the
  // set. A value that has passed Param(2) is not drawn, since Step then restarts from the set or
  // ends the effect.
  return paused ? 0 : fx.Step(fx.Param(1), fx.Param(2));
}
