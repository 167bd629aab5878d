// The background layers of the stage: self-scrolling offsets, scroll factors, and the
// layer pictures tiled over the screen.
#include <algorithm>
#include <cstdint>

#include "data/project/stage_data.h"
#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/draw/layer_ops.h"
#include "stage/draw/opaque_picture.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kEmptyColor = 16;
constexpr int kMaxTiles = 1000;

// The picture of layer i; only the first eight layers have a slot.
DDSURFACEDATA* LayerPicture(int i) {
  if (i < 0 || i >= kBackSlotCount) return nullptr;
  DDSURFACEDATA* sd = &g_SurfaceTable[kBackSlotFirst + i];
  return sd->nWidth > 0 && sd->nHeight > 0 ? sd : nullptr;
}

int PictureSize(int i, int axis) {
  const DDSURFACEDATA* sd = LayerPicture(i);
  return sd ? (axis == 0 ? sd->nWidth : sd->nHeight) : 0;
}

void Wrap(double& pos, double speed, int size) {
  pos -= speed;
  if (pos < 0)
    pos += size;
  else if (pos >= size)
    pos -= size;
}

// The layer's offset along one axis: a self-scrolling layer adds its own offset to the
// view, a normal one scales the view (rounded) by its factor.
int Offset(int automatic, double own, double factor, const cScrollAxis& axis) {
  const int margin = axis.m_nMargin * 32;
  if (automatic) return TruncToInt(own + axis.m_dPos - margin);
  return TruncToInt((TruncToInt(axis.m_dPos + 0.5) - margin) * factor);
}

int Mod(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}

// The picture repeated over the screen, its source offset by (x, y).
void Tile(DDSURFACEDATA* target, DDSURFACEDATA* pic, int x, int y, int flags) {
  const int w = pic->nWidth, h = pic->nHeight;
  const int sx0 = Mod(x, w), sy0 = Mod(y, h);
  DDBeginBatch(0);
  int dy = 0;
  for (int row = 0; row < kMaxTiles && dy < kScreenH; ++row) {
    const int sy = row == 0 ? sy0 : 0;
    const int th = h - sy;
    int dx = 0;
    for (int col = 0; col < kMaxTiles && dx <= kScreenW - 1; ++col) {
      const int sx = col == 0 ? sx0 : 0;
      const int tw = w - sx;
      DDBlt(target, dx, dy, tw, th, pic, sx, sy, flags);
      dx += tw;
    }
    dy += th;
  }
  DDEndBatch();
}

bool InPass(const cBackData& layer, int pass) { return layer.m_bShown && (layer.m_bFront != 0 ? 1 : 0) == pass; }

bool g_hideCovered = true;

}  // namespace

int FirstSeenLayer(int pass) {
  const cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  const int count = std::min(static_cast<int>(layers.size()), kBackSlotCount);
  int before = 0;  // the layers of the pass before the one looked at
  for (int i = 0; i < count; ++i) before += InPass(layers[static_cast<size_t>(i)], pass) ? 1 : 0;
  for (int i = count - 1; i > 0 && g_hideCovered; --i) {
    const cBackData& layer = layers[static_cast<size_t>(i)];
    if (!InPass(layer, pass)) continue;
    if (--before == 0) break;
    DDSURFACEDATA* pic = layer.m_bFill ? nullptr : LayerPicture(i);
    // Reading a picture larger than the screens it would spare costs more than it saves.
    if (!pic || static_cast<int64_t>(pic->nWidth) * pic->nHeight > int64_t{kScreenW} * kScreenH * before) continue;
    if (PictureShowsEveryDot(pic)) return i;
  }
  return 0;
}

void SetHideCoveredLayers(bool enabled) { g_hideCovered = enabled; }

void cModeStage::ScrollBackgrounds() const {
  cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
    cBackData& layer = layers[static_cast<size_t>(i)];
    if (layer.m_bAutoX) Wrap(layer.m_dPosX, layer.m_dFactorX, PictureSize(i, 0));
    if (layer.m_bAutoY) Wrap(layer.m_dPosY, layer.m_dFactorY, PictureSize(i, 1));
  }
}

void cModeStage::DrawBackgrounds(DDSURFACEDATA* target, int pass) const {
  const cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  bool anyShown = false;
  for (const cBackData& layer : layers) anyShown = anyShown || layer.m_bShown;
  if (pass == 0 && !anyShown) {
    DDFillRectPal(target, 0, 0, kScreenW, kScreenH, kEmptyColor);
    return;
  }
  bool drawn = false;
  for (int i = FirstSeenLayer(pass); i < static_cast<int>(layers.size()) && i < kBackSlotCount; ++i) {
    const cBackData& layer = layers[static_cast<size_t>(i)];
    if (!InPass(layer, pass)) continue;
    if (layer.m_bFill) {
      DDFillRectPal(target, 0, 0, kScreenW, kScreenH, static_cast<DWORD>(layer.m_nFillColor));
      drawn = true;
      continue;
    }
    DDSURFACEDATA* pic = LayerPicture(i);
    if (!pic) continue;
    const int x = Offset(layer.m_bAutoX, layer.m_dPosX, layer.m_dFactorX, m_ScrollX);
    const int y = Offset(layer.m_bAutoY, layer.m_dPosY, layer.m_dFactorY, m_ScrollY);
    Tile(target, pic, x, y, pass == 0 && !drawn ? DDBLT_OPAQUE : DDBLT_TRANSPARENT);
    drawn = true;
  }
  if (pass == 0 && !drawn) DDFillRectPal(target, 0, 0, kScreenW, kScreenH, kEmptyColor);
}

void DrawBackLayers(const cModeStage& mode, int front) {
  NoteDrawOp(front ? DRAWOP_FRONT_LAYERS : DRAWOP_BACK_LAYERS);
  mode.DrawBackgrounds(&BackBuffer, front ? 1 : 0);
}
