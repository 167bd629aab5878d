// Blits: same-size and stretched copies between surfaces, their colour-state variants,
// the shared clipping rule, and the Direct3D draw state of textured quads.
#pragma once
#include "draw/surface/surface.h"

// Flags of a blit.
constexpr int DDBLT_OPAQUE = 0;
constexpr int DDBLT_TRANSPARENT = 1;

// Colour state of the colour variants: vertex colour and stage 0 colour operation.
struct DDCOLORSTATE {
  int32_t dwColor;
  int32_t dwColorOp;
};

int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
          int nFlags);
int DDStretchBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
                 int sw, int sh, int nFlags);
int DDBltColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
               int nFlags, const DDCOLORSTATE& state);
int DDStretchBltColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int sw, int sh, int nFlags, const DDCOLORSTATE& state);
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* nWidth, int* nHeight, DDSURFACEDATA* lpSrc, int* sx, int* sy,
              int* sw, int* sh);

void DDSetDrawColor(uint32_t dwColor);
void DDResetDrawColor();
void DDSetColorOp(int32_t op);
void DDResetColorOp();
void DDSetAlphaOp(int32_t op);
void DDResetAlphaOp();
// Whether blits draw their dots as the picture holds them now (the colour and the
// operations at their resets, or DirectDraw): a keyed blit drawn again over itself then
// changes nothing.
bool DDDrawsPlain();

void DDFollowShare(DDSURFACEDATA** lplpSD);
void DDAdjustMirror(DDSURFACEDATA* lpSD, int* sx, int* sy, int* sw, int* sh);

// The vertex of a textured or coloured quad (28 bytes) and the quad's vertex format.
struct DDVERTEX {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
constexpr DWORD DDFVF_VERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Fills the four vertices of a quad: destination corners 0.5 dot up and left, texture
// coordinates from the source rectangle over the texture size (texW, texH; 0 gives 0).
void DDMakeQuad(DDVERTEX* v, int x, int y, int w, int h, float sx, float sy, float sw, float sh, int texW, int texH,
                uint32_t color);
// Writes a quad into a surface's own vertex buffer; false when the buffer cannot be locked.
bool DDWriteQuad(DDSURFACEDATA* lpSD, const DDVERTEX* v);
// What an opaque blit of a colour-keyed picture first clears its destination rectangle
// to, so that the picture's transparent areas arrive as the destination's transparent
// value (Direct3D).
uint32_t DDOpaqueClearColor(const DDSURFACEDATA* lpDst);
