// The rasteriser of the Direct3D stand-in: transformed triangles, the stage-0 combiner
// and blending, on plain pixel views.  Texture coordinates are sampled exactly: the texel
// index is the floor of the coordinate computed in integers from the vertices' values
// snapped to 1/256 texel, so that the triangles of one quad sample alike and a stretched
// quad shows texel trunc((k + 0.5) x source / destination) at its dot k.  The decisions it holds are listed in d3d9.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/pixel.h"

namespace plat::gfx {

// One vertex of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, as a vertex buffer holds it.
struct RasterVertex {
  float x, y, z, rhw;
  uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(RasterVertex) == 28, "a vertex is 28 bytes");

// Texture stage 0 (defaults as after device creation).
struct StageState {
  DWORD colorOp = D3DTOP_MODULATE;
  DWORD colorArg1 = D3DTA_TEXTURE;
  DWORD colorArg2 = D3DTA_CURRENT;
  DWORD alphaOp = D3DTOP_SELECTARG1;
  DWORD alphaArg1 = D3DTA_TEXTURE;
  DWORD alphaArg2 = D3DTA_CURRENT;
};

struct RasterState {
  StageState stage;
  uint32_t textureFactor = 0xFFFFFFFF;
  const PixelView* texture = nullptr;  // null samples opaque white
  bool blend = false;
  DWORD srcBlend = D3DBLEND_ONE;
  DWORD destBlend = D3DBLEND_ZERO;
};

bool IsSupportedTextureOp(DWORD op);
bool IsSupportedTextureArg(DWORD arg);
bool IsSupportedBlend(DWORD factor);

// True when the stage-0 result depends on the texel (else the texture is never read).
bool StageReadsTexture(const StageState& stage);
// The stage-0 result for one fragment (all colours 0xAARRGGBB).
uint32_t CombineStage(const StageState& stage, uint32_t texel, uint32_t diffuse, uint32_t factor);
// A source colour blended over a destination colour.
uint32_t BlendArgb(uint32_t src, uint32_t dst, DWORD srcBlend, DWORD destBlend);

// Draws one triangle into the target, limited to the clip rectangle (which must lie
// inside the target).  Triangles reaching beyond a million dots are not drawn.
void DrawTriangle(const PixelView& target, const RECT& clip, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c, const RasterState& state);

// Draws a triangle strip of `count` vertices.  A strip of four vertices forming a rectangle
// whose texture coordinates run along its sides (the drawing layer's blits and fills) takes
// a faster path that gives the same pixels as its two triangles.
void DrawStrip(const PixelView& target, const RECT& clip, const RasterVertex* vertices, size_t count,
               const RasterState& state);

// Rectangles of the target cleared to one raw pixel value and not written yet.
struct ClearUnder {
  const RECT* rects;
  size_t count;
  uint32_t raw;
  size_t used = 0;  // set by DrawStripOverClear: the rectangle the strip wrote
};

// A strip drawn over a clear not written yet: when it is a quad the axis-aligned path
// takes and it covers one of the rectangles exactly, it is drawn as if over that
// rectangle's clear, every dot of the rectangle written, and true is returned with the
// rectangle in `used`.  Otherwise nothing is written and false is returned.
bool DrawStripOverClear(const PixelView& target, const RECT& clip, const RasterVertex* vertices, size_t count,
                        const RasterState& state, ClearUnder& under);

// False makes DrawStrip draw every strip as triangles (tests compare both paths).
void SetRasterFastPaths(bool enabled);

}  // namespace plat::gfx
