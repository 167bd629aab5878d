/*
 * Fills triangles and strips in software, dot by dot, into a pixel view. DrawTriangle snaps the
 * corners to integers, puts them in one winding and builds planes for the attributes that vary; it
 * then cuts each row down to the columns inside all three edges and hands that run to a ShadeSpan
 * instance picked for the texture kind and target format. ShadeSpan finds the texel, runs Combine
 * and Blend, and stores the raw pixel. DrawStrip first offers four-vertex strips to the aligned
 * quad path and falls back to triangles, so rounding, edge and texel rules must stay the same in
 * both paths. The only state kept between calls is the switch for that quad path.
 */
#include "platform/gfx/d3d/d3d9_raster.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gfx/d3d/d3d9_raster_detail.h"

namespace plat::gfx {
namespace {

// Rounds a * b / 255 to nearest, so 255 acts as exactly one: (255 * t + 127) / 255 = t.
// PassesTexel relies on this when it skips a MODULATE by white.
inline uint32_t Mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

inline uint32_t ChannelOp(DWORD op, uint32_t a1, uint32_t a2, uint32_t factorAlpha) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return Mul255(a1, a2);
    case D3DTOP_ADD: {
      const uint32_t s = a1 + a2;
      return s > 255 ? 255 : s;
    }
    case D3DTOP_SUBTRACT: return a1 > a2 ? a1 - a2 : 0;
    // The factor's alpha weighs the first argument and the rest goes to the second. With a1 = 255,
    // a2 = 0 and alpha 64 this is (16320 + 127) / 255 = 64.
    case D3DTOP_BLENDFACTORALPHA: return (a1 * factorAlpha + a2 * (255 - factorAlpha) + 127) / 255;
    default: return a1;
  }
}

inline uint32_t ArgValue(DWORD arg, uint32_t texel, uint32_t diffuse, uint32_t factor) {
  switch (arg) {
    case D3DTA_TEXTURE: return texel;
    case D3DTA_TFACTOR: return factor;
    default: return diffuse;  // D3DTA_DIFFUSE, and D3DTA_CURRENT on stage 0
  }
}

inline uint32_t Combine(const StageState& s, uint32_t texel, uint32_t diffuse, uint32_t factor) {
  // A disabled colour operation turns off the whole stage: the diffuse colour comes back with its
  // own alpha, whatever alphaOp says. StageReadsTexture has to mirror this.
  if (s.colorOp == D3DTOP_DISABLE) return diffuse;
  const uint32_t fa = factor >> 24;
  const uint32_t c1 = ArgValue(s.colorArg1, texel, diffuse, factor);
  const uint32_t c2 = ArgValue(s.colorArg2, texel, diffuse, factor);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ChannelOp(s.colorOp, (c1 >> shift) & 255, (c2 >> shift) & 255, fa) << shift;
  uint32_t alpha;
  if (s.alphaOp == D3DTOP_DISABLE) {
    alpha = diffuse >> 24;
  } else {
    const uint32_t a1 = ArgValue(s.alphaArg1, texel, diffuse, factor) >> 24;
    const uint32_t a2 = ArgValue(s.alphaArg2, texel, diffuse, factor) >> 24;
    alpha = ChannelOp(s.alphaOp, a1, a2, fa);
  }
  return (alpha << 24) | out;
}

inline uint32_t BlendFactor(DWORD factor, uint32_t srcAlpha) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    default: return 255;  // D3DBLEND_ONE
  }
}

// The two factors apply to all four channels, alpha included. With source alpha 128, a source
// channel of 200 and a destination of 100, the result is (200 * 128 + 100 * 127 + 127) / 255 =
// 150.
inline uint32_t Blend(uint32_t src, uint32_t dst, DWORD srcBlend, DWORD destBlend) {
  const uint32_t sa = src >> 24;
  const uint32_t fs = BlendFactor(srcBlend, sa), fd = BlendFactor(destBlend, sa);
  // These two exits give what the loop would compute; they only save the work.
  if (fs == 0 && fd == 255) return dst;
  if (fs == 255 && fd == 0) return src;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = (((src >> shift) & 255) * fs + ((dst >> shift) & 255) * fd + 127) / 255;
    // Factors such as ONE and ONE can add up to 510, which would spill into the next channel
    // without the clamp.
    if (c > 255) c = 255;
    out |= c << shift;
  }
  return out;
}

// --- Texture sampling ----------------------------------------------------------------

// The texel index of a coordinate scaled by the texture size (floor), wrapped into
// 0 .. n - 1 (the perspective path).
inline int Wrap(double t, int n) {
  // A NaN fails both comparisons and becomes 0. Large finite values are reduced first so that the
  // cast to int64_t stays in range.
  if (!(t > -1e9 && t < 1e9)) t = std::isnan(t) ? 0.0 : std::fmod(t, static_cast<double>(n));
  int64_t i = static_cast<int64_t>(t);
  // The cast truncates towards zero, so a negative fraction needs one less to be a floor: -0.25
  // gives 0, then -1, which wraps to 63 in a texture of 64.
  i -= static_cast<double>(i) > t;
  // As unsigned numbers, negative indices are huge, so one comparison catches both ends and the
  // division is skipped for indices already in range.
  if (static_cast<uint64_t>(i) >= static_cast<uint64_t>(n)) {
    i %= n;
    if (i < 0) i += n;
  }
  return static_cast<int>(i);
}

// --- Triangle set-up -------------------------------------------------------------------

// An attribute as a plane over the snapped pixel grid: value at the pixel (i, j) =
// base + (256 i - X0) gx + (256 j - Y0) gy.
struct Plane {
  // base is the value at vertex 0; the gradients are per 1/256 dot, not per dot.
  double base = 0, gx = 0, gy = 0;
};

// A texture coordinate in texels as an exact plane: at the pixel (i, j) it is
// (n0 + (256 i - X0) nx + (256 j - Y0) ny) / d.
struct ExactPlane {
  // Snapped texels reach 2^39 and the doubled area about 2^59, so their products need more than 64
  // bits. d must be positive, as TexelStepper requires.
  raster::Wide n0 = 0, nx = 0, ny = 0, d = 1;
};

// Everything ShadeSpan needs that is constant over one triangle, with vertex 0 as origin. Which
// planes are filled depends on the flags: tu and tv without perspective, u, v and q with it, and
// ch only when flatColor is false.
struct Setup {
  int64_t X0 = 0, Y0 = 0;
  bool perspective = false;
  bool flatColor = true;
  uint32_t color = 0;
  ExactPlane tu, tv;  // without perspective
  Plane u, v, q;      // u and v times rhw, and rhw, with perspective
  Plane ch[4];        // b, g, r, a (times rhw when perspective)
  uint32_t factor = 0;
  const PixelView* texture = nullptr;
  bool passTexel = false;  // stage 0 hands on the texel unchanged
};

// Shades columns i0 to i1, both included, of row j. The caller must have clipped the run to the
// target, and s.texture must be set unless kTex is kNoTexture.
template <int kTex, PixelFormat F>
void ShadeSpan(const PixelView& target, int j, int i0, int i1, const Setup& s, const RasterState& st) {
  using D = raster::Dst<F>;
  using raster::kSub;
  uint8_t* p = target.Row(j) + static_cast<ptrdiff_t>(i0) * D::kBytes;
  const double ry = static_cast<double>(kSub * j - s.Y0);
  const double uRow = s.u.base + ry * s.u.gy, vRow = s.v.base + ry * s.v.gy, qRow = s.q.base + ry * s.q.gy;
  double chRow[4];
  for (int k = 0; k < 4; ++k) chRow[k] = s.ch[k].base + ry * s.ch[k].gy;
  const bool srcOver = st.blend && st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA;
  double texW = 1, texH = 1;
  raster::TexelStepper su, sv;
  if constexpr (kTex != raster::kNoTexture) {
    texW = s.texture->width;
    texH = s.texture->height;
    if (!s.perspective) {
      // The steppers start at the exact numerator for column i0 and move by 256 times the x
      // gradient, since one dot is 256 snapped units.
      const raster::Wide rx0 = kSub * i0 - s.X0, ryw = kSub * j - s.Y0;
      su = raster::TexelStepper(s.tu.n0 + rx0 * s.tu.nx + ryw * s.tu.ny, kSub * s.tu.nx, s.tu.d, s.texture->width);
      sv = raster::TexelStepper(s.tv.n0 + rx0 * s.tv.nx + ryw * s.tv.ny, kSub * s.tv.nx, s.tv.d, s.texture->height);
    }
  }
  for (int i = i0; i <= i1; ++i, p += D::kBytes) {
    const double rx = static_cast<double>(kSub * i - s.X0);
    const double q = s.perspective ? qRow + rx * s.q.gx : 1.0;
    // Opaque white stands in when there is no texture, so the combiner needs no separate case.
    uint32_t texel = 0xFFFFFFFF;
    if constexpr (kTex != raster::kNoTexture) {
      if (s.perspective) {
        // u * rhw and rhw are linear across the screen while u is not; dividing the two at each
        // dot recovers u.
        texel = raster::TexelAt<kTex>(*s.texture, Wrap((uRow + rx * s.u.gx) / q * texW, s.texture->width),
                                      Wrap((vRow + rx * s.v.gx) / q * texH, s.texture->height));
      } else {
        texel = raster::TexelAt<kTex>(*s.texture, su.index(), sv.index());
        // The steppers advance here, before the blend can leave the iteration early; a skipped
        // step would shift the texels of the rest of the row.
        su.Next();
        sv.Next();
      }
    }
    uint32_t src;
    if (s.passTexel) {
      src = texel;
    } else {
      uint32_t diffuse = s.color;
      if (!s.flatColor) {
        diffuse = 0;
        for (int k = 0; k < 4; ++k) {
          double c = chRow[k] + rx * s.ch[k].gx;
          if (s.perspective) c /= q;
          long n = std::lround(c);
          if (!(n >= 0)) n = 0;  // also NaN
          if (n > 255) n = 255;
          diffuse |= static_cast<uint32_t>(n) << (8 * k);
        }
      }
      src = Combine(st.stage, texel, diffuse, s.factor);
    }
    if (srcOver) {
      const uint32_t a = src >> 24;
      if (a == 0 || a == 255) {  // a choice without a branch: pictures mix both at random
        // Alpha 0 stores the old raw value back rather than decoding and encoding it, which for
        // X8R8G8B8 would clear the unused top byte.
        const typename D::Raw old = raster::ReadRaw<D>(p), fresh = D::Encode(src);
        raster::WriteRaw<D>(p, a ? fresh : old);
        continue;
      }
    }
    const uint32_t out = st.blend ? Blend(src, D::Decode(raster::ReadRaw<D>(p)), st.srcBlend, st.destBlend) : src;
    raster::WriteRaw<D>(p, D::Encode(out));
  }
}

// True when stage 0 hands on the texel unchanged for a flat diffuse colour: white for
// MODULATE, anything for a selection of the texture.
bool PassesTexel(const StageState& s, uint32_t diffuse) {
  // Colour and alpha are judged apart: with MODULATE on both, a diffuse of 0x80FFFFFF passes the
  // colour but not the alpha, so the stage must still be combined.
  auto passes = [](DWORD op, DWORD a1, DWORD a2, bool whiteDiffuse) {
    auto isDiffuse = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
    switch (op) {
      case D3DTOP_SELECTARG1: return a1 == D3DTA_TEXTURE;
      case D3DTOP_SELECTARG2: return a2 == D3DTA_TEXTURE;
      case D3DTOP_MODULATE:
        return whiteDiffuse && ((a1 == D3DTA_TEXTURE && isDiffuse(a2)) || (a2 == D3DTA_TEXTURE && isDiffuse(a1)));
      default: return false;
    }
  };
  return passes(s.colorOp, s.colorArg1, s.colorArg2, (diffuse & 0x00FFFFFF) == 0x00FFFFFF) &&
         passes(s.alphaOp, s.alphaArg1, s.alphaArg2, (diffuse >> 24) == 255);
}

typedef void (*SpanFn)(const PixelView&, int, int, int, const Setup&, const RasterState&);

template <int kTex>
SpanFn SpanFor(PixelFormat f) {
  switch (f) {
    case PixelFormat::X8R8G8B8: return ShadeSpan<kTex, PixelFormat::X8R8G8B8>;
    case PixelFormat::A8R8G8B8: return ShadeSpan<kTex, PixelFormat::A8R8G8B8>;
    case PixelFormat::R5G6B5: return ShadeSpan<kTex, PixelFormat::R5G6B5>;
    case PixelFormat::A1R5G5B5: return ShadeSpan<kTex, PixelFormat::A1R5G5B5>;
    case PixelFormat::X1R5G5B5: return ShadeSpan<kTex, PixelFormat::X1R5G5B5>;
    // Palette targets have no span; the null returned makes DrawTriangle draw nothing.
    case PixelFormat::Index8: break;
  }
  return nullptr;
}

SpanFn ChooseSpan(const PixelView* texture, PixelFormat target) {
  switch (raster::TexKindOf(texture)) {
    case raster::kNoTexture: return SpanFor<raster::kNoTexture>(target);
    case raster::kTexArgb32: return SpanFor<raster::kTexArgb32>(target);
    case raster::kTex1555: return SpanFor<raster::kTex1555>(target);
    case raster::kTexOther: break;
  }
  return SpanFor<raster::kTexOther>(target);
}

// Read by both strip functions, possibly while another thread sets it. Relaxed order is enough
// because the flag guards no other data.
std::atomic<bool> g_fastPaths{true};

}  // namespace

// Keep this list in step with ChannelOp, which treats an operation it doesn't know as SELECTARG1
// instead of refusing it.
bool IsSupportedTextureOp(DWORD op) {
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_ADD:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDFACTORALPHA: return true;
    default: return false;
  }
}

bool IsSupportedTextureArg(DWORD arg) {
  // Whole values are compared, so an argument carrying a modifier such as D3DTA_COMPLEMENT is
  // refused; ArgValue would read it as plain diffuse.
  return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg == D3DTA_TEXTURE || arg == D3DTA_TFACTOR;
}

bool IsSupportedBlend(DWORD factor) {
  // BlendFactor takes any other factor as ONE, so a new factor has to be added in both places.
  return factor == D3DBLEND_ZERO || factor == D3DBLEND_ONE || factor == D3DBLEND_SRCALPHA ||
         factor == D3DBLEND_INVSRCALPHA;
}

bool StageReadsTexture(const StageState& s) {
  auto reads = [](DWORD op, DWORD a1, DWORD a2) {
    if (op == D3DTOP_DISABLE) return false;
    if (op == D3DTOP_SELECTARG1) return a1 == D3DTA_TEXTURE;
    if (op == D3DTOP_SELECTARG2) return a2 == D3DTA_TEXTURE;
    return a1 == D3DTA_TEXTURE || a2 == D3DTA_TEXTURE;
  };
  if (s.colorOp == D3DTOP_DISABLE) return false;
  return reads(s.colorOp, s.colorArg1, s.colorArg2) || reads(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

// The aligned quad path gets its constant colour through this, and so rounds exactly as the spans
// do.
uint32_t CombineStage(const StageState& stage, uint32_t texel, uint32_t diffuse, uint32_t factor) {
  return Combine(stage, texel, diffuse, factor);
}

uint32_t BlendArgb(uint32_t src, uint32_t dst, DWORD srcBlend, DWORD destBlend) {
  return Blend(src, dst, srcBlend, destBlend);
}

void DrawTriangle(const PixelView& target, const RECT& clip, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c, const RasterState& state) {
  using raster::kSub;
  if (!target.bits || clip.left >= clip.right || clip.top >= clip.bottom) return;
  const PixelView* texture = raster::UsableTexture(state);
  const SpanFn span = ChooseSpan(texture, target.format);
  if (!span) return;

  const RasterVertex* v[3] = {&a, &b, &c};
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k)
    if (!raster::SnapPosition(v[k]->x, X[k]) || !raster::SnapPosition(v[k]->y, Y[k])) return;
  // Twice the signed area in snapped units, positive when the corners run clockwise on screen (y
  // down). Corners at (0,0), (4,0) and (0,4) dots give 1024 * 1024 = 1048576.
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {  // one winding for the edge tests
    // Vertices and snapped positions must be swapped together. Vertex 0 stays put, so it can serve
    // as the origin of all planes.
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    area = -area;
  }

  // Edge k runs from vertex k + 1 to vertex k + 2.  Inside: E > 0, or E = 0 on a top
  // edge (horizontal, running right) or a left edge (running up).
  int64_t ex[3], ey[3], edx[3], edy[3], bias[3];
  for (int k = 0; k < 3; ++k) {
    const int from = (k + 1) % 3, to = (k + 2) % 3;
    ex[k] = X[from];
    ey[k] = Y[from];
    edx[k] = X[to] - X[from];
    edy[k] = Y[to] - Y[from];
    const bool topLeft = (edy[k] == 0 && edx[k] > 0) || edy[k] < 0;
    // E is an integer, so E > 0 is the same as E - 1 >= 0. An edge shared by two triangles runs in
    // opposite directions in them, so just one has bias 0 and a dot on the edge is drawn once.
    bias[k] = topLeft ? 0 : 1;
  }

  Setup s;
  s.X0 = X[0];
  s.Y0 = Y[0];
  s.texture = texture;
  s.factor = state.textureFactor;
  // With equal rhw the division would cancel out, so the exact integer path can be used. A NaN rhw
  // compares unequal and counts as perspective.
  s.perspective = !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw);
  s.flatColor = v[0]->diffuse == v[1]->diffuse && v[1]->diffuse == v[2]->diffuse;
  s.color = v[0]->diffuse;
  s.passTexel = s.flatColor && PassesTexel(state.stage, s.color);
  {
    // value = a0 + rx gx + ry gy with rx, ry taken from vertex 0.
    const double e = static_cast<double>(X[2] - X[0]), f = static_cast<double>(Y[2] - Y[0]);
    const double dx2 = static_cast<double>(X[1] - X[0]), dy2 = static_cast<double>(Y[1] - Y[0]);
    const double inv = 1.0 / static_cast<double>(area);
    auto plane = [&](double a0, double a1, double a2) {
      const double d1 = a1 - a0, d2 = a2 - a0;
      Plane p;
      p.base = a0;
      // Solves the plane through the three corners. In the triangle of 4 by 4 dots above, values
      // 0, 100, 0 give gx = 100 * 1024 / 1048576, which is 25 per dot.
      p.gx = (d1 * f - d2 * dy2) * inv;
      p.gy = (d2 * dx2 - d1 * e) * inv;
      return p;
    };
    double w[3];
    for (int k = 0; k < 3; ++k) w[k] = s.perspective ? static_cast<double>(v[k]->rhw) : 1.0;
    if (texture && s.perspective) {
      s.u = plane(v[0]->u * w[0], v[1]->u * w[1], v[2]->u * w[2]);
      s.v = plane(v[0]->v * w[0], v[1]->v * w[1], v[2]->v * w[2]);
      s.q = plane(w[0], w[1], w[2]);
    } else if (texture) {
      // The same plane in exact arithmetic on snapped coordinates, so that triangles
      // sharing an edge of one quad sample alike.
      auto exact = [&](int64_t a0, int64_t a1, int64_t a2) {
        const raster::Wide d1 = a1 - a0, d2 = a2 - a0;
        ExactPlane p;
        // All terms stay multiplied by the area, so nothing is divided or rounded here. For u
        // running over 8 texels across those 4 dots, nx is 2048 * 1024, and 256 * nx / d comes to
        // 2 texels per dot.
        p.n0 = static_cast<raster::Wide>(a0) * area;
        p.nx = d1 * (Y[2] - Y[0]) - d2 * (Y[1] - Y[0]);
        p.ny = d2 * (X[1] - X[0]) - d1 * (X[2] - X[0]);
        p.d = static_cast<raster::Wide>(area) * raster::kTexSub;
        return p;
      };
      const int tw = texture->width, th = texture->height;
      s.tu = exact(raster::SnapTexel(v[0]->u, tw), raster::SnapTexel(v[1]->u, tw), raster::SnapTexel(v[2]->u, tw));
      s.tv = exact(raster::SnapTexel(v[0]->v, th), raster::SnapTexel(v[1]->v, th), raster::SnapTexel(v[2]->v, th));
    }
    if (!s.flatColor)
      for (int ch = 0; ch < 4; ++ch) {
        auto comp = [&](int k) { return static_cast<double>((v[k]->diffuse >> (8 * ch)) & 255) * w[k]; };
        s.ch[ch] = plane(comp(0), comp(1), comp(2));
      }
  }

  int64_t minY = Y[0], maxY = Y[0];
  for (int k = 1; k < 3; ++k) {
    if (Y[k] < minY) minY = Y[k];
    if (Y[k] > maxY) maxY = Y[k];
  }
  // Only rows whose centre lies within the triangle's height count: minY = 300 starts at row 2. A
  // row exactly on maxY is kept here and left to the edge tests.
  int64_t j0 = raster::CeilDiv(minY, kSub), j1 = raster::FloorDiv(maxY, kSub);
  if (j0 < clip.top) j0 = clip.top;
  if (j1 > clip.bottom - 1) j1 = clip.bottom - 1;
  for (int64_t j = j0; j <= j1; ++j) {
    int64_t lo = clip.left, hi = clip.right - 1;
    // Each edge narrows the inclusive range lo to hi, and the loop ends as soon as it is empty.
    for (int k = 0; k < 3 && lo <= hi; ++k) {
      // E(i) = edx (256 j - ey) - edy (256 i - ex) = C - A i
      const int64_t n = edx[k] * (kSub * j - ey[k]) + edy[k] * ex[k] - bias[k];
      const int64_t A = edy[k] * kSub;
      if (A > 0) {
        const int64_t limit = raster::FloorDiv(n, A);
        if (limit < hi) hi = limit;
      } else if (A < 0) {
        // Dividing by a negative A turns the comparison round; both signs are flipped because
        // CeilDiv needs a positive divisor.
        const int64_t limit = raster::CeilDiv(-n, -A);
        if (limit > lo) lo = limit;
      } else if (n < 0) {
        hi = lo - 1;
      }
    }
    if (lo <= hi) span(target, static_cast<int>(j), static_cast<int>(lo), static_cast<int>(hi), s, state);
  }
}

void DrawStrip(const PixelView& target, const RECT& clip, const RasterVertex* v, size_t count,
               const RasterState& state) {
  // True means the quad is dealt with, even when it had no dots to draw; false means nothing was
  // written, so the triangles can start afresh.
  if (count == 4 && g_fastPaths.load(std::memory_order_relaxed) && raster::DrawAlignedQuad(target, clip, v, state))
    return;
  // Written as i + 2 < count so that fewer than three vertices draw nothing without an unsigned
  // underflow. Every second triangle of a strip has the opposite winding, which DrawTriangle evens
  // out.
  for (size_t i = 0; i + 2 < count; ++i) DrawTriangle(target, clip, v[i], v[i + 1], v[i + 2], state);
}

bool DrawStripOverClear(const PixelView& target, const RECT& clip, const RasterVertex* v, size_t count,
                        const RasterState& state, ClearUnder& under) {
  // There is no triangle fallback here: on false the clear is still pending and the caller has to
  // deal with it and the strip. With the fast paths off the result is always false.
  return count == 4 && g_fastPaths.load(std::memory_order_relaxed) &&
         raster::DrawAlignedQuad(target, clip, v, state, &under);
}

void SetRasterFastPaths(bool enabled) { g_fastPaths.store(enabled, std::memory_order_relaxed); }

}  // namespace plat::gfx
