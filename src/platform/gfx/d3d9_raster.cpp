/*
 * Rasterizes triangles in software: it finds the dots a triangle covers, samples a texture,
 * combines the texel with the vertex colour, and blends the result into the target. DrawTriangle
 * snaps the vertices to a fixed grid, turns the attributes into planes held in a Setup, and solves
 * the three edges for one span per row. ChooseSpan picks a ShadeSpan instance for the texture and
 * target formats once per triangle, so the loop over dots does not test formats again. Coverage is
 * worked out in integers, so it is exact for the snapped positions, while attributes use doubles.
 * Nothing is kept between calls.
 */
#include "platform/gfx/d3d9_raster.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace plat::gfx {
namespace {

// Positions are snapped to 1/256 dot; pixel centres lie on whole dots.
constexpr int64_t kSub = 256;
// The limit keeps the edge arithmetic within int64_t: positions below 2^20 dots snap to at most
// 2^28, their differences to 2^29, and products of two differences to 2^58.
constexpr double kGuard = 1048576.0;  // dots

// Returns false for a position at or beyond the guard, leaving out unset. 10.5 becomes 2688.
bool Snap(float value, int64_t& out) {
  const double v = static_cast<double>(value);
  if (!(v > -kGuard && v < kGuard)) return false;  // also NaN
  out = std::llround(v * static_cast<double>(kSub));
  return true;
}

// C++ division truncates towards zero, which would round negative bounds the wrong way.
// FloorDiv(-5, 2) is -3 where -5 / 2 is -2.
int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
// The counterpart rounds up: CeilDiv(5, 2) is 3 and CeilDiv(-5, 2) is -2.
int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// Product of two values in 0 .. 255 taken as fractions, rounded to nearest. 255 is an exact
// identity, which PassesTexel relies on when it skips a modulation by white.
inline uint32_t Mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Works on one channel in 0 .. 255 and stays in that range: sums saturate and differences stop at
// 0. D3DTOP_BLENDFACTORALPHA with factorAlpha 64 mixes 200 and 100 to (200 * 64 + 100 * 191 + 127)
// / 255 = 125.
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

// Stage 0 for one dot. A disabled colour operation returns the diffuse colour whole, so the alpha
// operation is then not looked at; a disabled alpha operation alone keeps the diffuse alpha under
// the combined colour.
inline uint32_t Combine(const StageState& s, uint32_t texel, uint32_t diffuse, uint32_t factor) {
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

// Both factors come from the source alpha, and the alpha channel is blended by the same rule as
// the colours. With SRCALPHA / INVSRCALPHA, source alpha 128 over 255 therefore stores 191, not
// 255.
inline uint32_t Blend(uint32_t src, uint32_t dst, DWORD srcBlend, DWORD destBlend) {
  const uint32_t sa = src >> 24;
  const uint32_t fs = BlendFactor(srcBlend, sa), fd = BlendFactor(destBlend, sa);
  if (fs == 0 && fd == 255) return dst;
  if (fs == 255 && fd == 0) return src;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = (((src >> shift) & 255) * fs + ((dst >> shift) & 255) * fd + 127) / 255;
    // Factors may add up to more than 255: with ONE / ONE, 200 over 100 makes 300, which would
    // spill into the next channel without this limit.
    if (c > 255) c = 255;
    out |= c << shift;
  }
  return out;
}

// --- Destination formats -------------------------------------------------------------

// Each target format: its raw pixels, and colours to and from them (the conversions of
// platform/gfx/pixel.h, written out here so that they inline).
template <PixelFormat F>
struct Dst;

// Decoding supplies the alpha of 255 that the format does not store, and encoding clears the
// unused byte.
template <>
struct Dst<PixelFormat::X8R8G8B8> {
  typedef uint32_t Raw;
  static constexpr int kBytes = 4;
  static Raw Encode(uint32_t c) { return c & 0x00FFFFFF; }
  static uint32_t Decode(Raw v) { return 0xFF000000 | v; }
};

// The raw pixel is already the 0xAARRGGBB value, so nothing is converted in either direction.
template <>
struct Dst<PixelFormat::A8R8G8B8> {
  typedef uint32_t Raw;
  static constexpr int kBytes = 4;
  static Raw Encode(uint32_t c) { return c; }
  static uint32_t Decode(Raw v) { return v; }
};

// Red sits in bits 11 to 15, green in 5 to 10 with its extra bit, blue in 0 to 4. There is no
// alpha, so a decoded dot counts as opaque.
template <>
struct Dst<PixelFormat::R5G6B5> {
  typedef uint16_t Raw;
  static constexpr int kBytes = 2;
  static Raw Encode(uint32_t c) {
    return static_cast<Raw>((Narrow8To5((c >> 16) & 255) << 11) | (Narrow8To6((c >> 8) & 255) << 5) |
                            Narrow8To5(c & 255));
  }
  static uint32_t Decode(Raw v) {
    return 0xFF000000 | (Widen5To8((v >> 11) & 31) << 16) | (Widen6To8((v >> 5) & 63) << 8) | Widen5To8(v & 31);
  }
};

// Shared by both 5-5-5 formats, which differ only in bit 15: with kAlpha it carries one bit of
// alpha, without it the bit is written as 0 and the dot reads as opaque.
template <bool kAlpha>
struct Dst555 {
  typedef uint16_t Raw;
  static constexpr int kBytes = 2;
  static Raw Encode(uint32_t c) {
    return static_cast<Raw>((kAlpha ? Narrow8To1(c >> 24) << 15 : 0) | (Narrow8To5((c >> 16) & 255) << 10) |
                            (Narrow8To5((c >> 8) & 255) << 5) | Narrow8To5(c & 255));
  }
  static uint32_t Decode(Raw v) {
    const uint32_t a = kAlpha ? Widen1To8((v >> 15) & 1) : 255;
    return (a << 24) | (Widen5To8((v >> 10) & 31) << 16) | (Widen5To8((v >> 5) & 31) << 8) | Widen5To8(v & 31);
  }
};
template <>
struct Dst<PixelFormat::A1R5G5B5> : Dst555<true> {};
template <>
struct Dst<PixelFormat::X1R5G5B5> : Dst555<false> {};

// memcpy reads the pixel without assuming that p is aligned for Raw or that the bytes were stored
// as that type.
template <class D>
inline typename D::Raw ReadRaw(const uint8_t* p) {
  typename D::Raw v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
template <class D>
inline void WriteRaw(uint8_t* p, typename D::Raw v) {
  std::memcpy(p, &v, sizeof(v));
}

// --- Texture sampling ----------------------------------------------------------------

enum TexKind { kNoTexture, kTexArgb32, kTex1555, kTexOther };

// The texel index of a coordinate scaled by the texture size (floor), wrapped into
// 0 .. n - 1.
inline int Wrap(double t, int n) {
  // Large values are reduced first, because converting a double that int64_t cannot hold is
  // undefined. A NaN picks texel 0.
  if (!(t > -1e9 && t < 1e9)) t = std::isnan(t) ? 0.0 : std::fmod(t, static_cast<double>(n));
  int64_t i = static_cast<int64_t>(t);
  // The cast truncates towards zero, so a negative fraction needs one step down. For t = -0.25 and
  // n = 64, i goes from 0 to -1, and the wrap below makes it 63.
  i -= static_cast<double>(i) > t;
  // As an unsigned number a negative i is huge, so one comparison catches both sides and the
  // division is skipped for coordinates already in range.
  if (static_cast<uint64_t>(i) >= static_cast<uint64_t>(n)) {
    i %= n;
    if (i < 0) i += n;
  }
  return static_cast<int>(i);
}

// The texel at texture coordinates already scaled by the texture's size.
template <int kTex>
inline uint32_t Fetch(const PixelView& tex, double tu, double tv) {
  // Takes the single texel the coordinates fall in, without filtering. kTex must agree with
  // tex.format, since the two direct branches read the row without checking it; ChooseSpan sees to
  // that.
  const int x = Wrap(tu, tex.width);
  const int y = Wrap(tv, tex.height);
  const uint8_t* row = tex.Row(y);
  if constexpr (kTex == kTexArgb32) {
    uint32_t c;
    std::memcpy(&c, row + x * 4, 4);
    return c;
  } else if constexpr (kTex == kTex1555) {
    uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    return ToArgb(PixelFormat::A1R5G5B5, c);
  } else {
    return ToArgb(tex.format, tex.Get(x, y));
  }
}

// --- Triangle set-up -------------------------------------------------------------------

// An attribute as a plane over the snapped pixel grid: value at the pixel (i, j) =
// base + (256 i - X0) gx + (256 j - Y0) gy.
struct Plane {
  double base = 0, gx = 0, gy = 0;
};

// What ShadeSpan needs for one triangle, constant over all its rows. X0 and Y0 are vertex 0 in
// 1/256 dots, the point where each plane has its base value. With flatColor only color is used and
// ch stays zero.
struct Setup {
  int64_t X0 = 0, Y0 = 0;
  bool perspective = false;
  bool flatColor = true;
  uint32_t color = 0;
  Plane u, v, q;      // u and v times rhw, and rhw, when perspective
  Plane ch[4];        // b, g, r, a (times rhw when perspective)
  uint32_t factor = 0;
  const PixelView* texture = nullptr;
  bool passTexel = false;  // stage 0 hands on the texel unchanged
};

// Shades dots i0 to i1 of row j, both ends included. There is no bounds check here, so the caller
// must have clipped the span to the target.
template <int kTex, PixelFormat F>
void ShadeSpan(const PixelView& target, int j, int i0, int i1, const Setup& s, const RasterState& st) {
  using D = Dst<F>;
  uint8_t* p = target.Row(j) + static_cast<ptrdiff_t>(i0) * D::kBytes;
  const double ry = static_cast<double>(kSub * j - s.Y0);
  const double uRow = s.u.base + ry * s.u.gy, vRow = s.v.base + ry * s.v.gy, qRow = s.q.base + ry * s.q.gy;
  double chRow[4];
  for (int k = 0; k < 4; ++k) chRow[k] = s.ch[k].base + ry * s.ch[k].gy;
  const bool srcOver = st.blend && st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA;
  double texW = 1, texH = 1;
  if constexpr (kTex != kNoTexture) {
    texW = s.texture->width;
    texH = s.texture->height;
  }
  // Without perspective the coordinates are taken scaled by the texture size at once.
  const double tuRow = uRow * texW, tvRow = vRow * texH, tuGx = s.u.gx * texW, tvGx = s.v.gx * texH;
  for (int i = i0; i <= i1; ++i, p += D::kBytes) {
    // Each dot is evaluated from its distance to vertex 0 rather than by adding a step to the last
    // one, so rounding errors do not build up along the span.
    const double rx = static_cast<double>(kSub * i - s.X0);
    // u * rhw and rhw are linear on the screen while u is not, hence the division per dot. Halfway
    // between u = 0 at rhw 1 and u = 1 at rhw 0.5, the planes give 0.25 / 0.75, so u is 1/3.
    const double q = s.perspective ? qRow + rx * s.q.gx : 1.0;
    uint32_t texel = 0xFFFFFFFF;
    if constexpr (kTex != kNoTexture) {
      if (s.perspective)
        texel = Fetch<kTex>(*s.texture, (uRow + rx * s.u.gx) / q * texW, (vRow + rx * s.v.gx) / q * texH);
      else
        texel = Fetch<kTex>(*s.texture, tuRow + rx * tuGx, tvRow + rx * tvGx);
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
          // Interpolation can land slightly outside the vertex values, and a 256 would set a bit
          // of the next channel in the packed colour.
          if (n > 255) n = 255;
          diffuse |= static_cast<uint32_t>(n) << (8 * k);
        }
      }
      src = Combine(st.stage, texel, diffuse, s.factor);
    }
    if (srcOver) {
      const uint32_t a = src >> 24;
      // At alpha 0 and 255 this pair of blend factors yields the destination or the source
      // exactly, so Blend is not needed. The kept pixel is written back raw, without a trip
      // through Decode and Encode.
      if (a == 0 || a == 255) {  // a choice without a branch: pictures mix both at random
        const typename D::Raw old = ReadRaw<D>(p), fresh = D::Encode(src);
        WriteRaw<D>(p, a ? fresh : old);
        continue;
      }
    }
    const uint32_t out = st.blend ? Blend(src, D::Decode(ReadRaw<D>(p)), st.srcBlend, st.destBlend) : src;
    WriteRaw<D>(p, D::Encode(out));
  }
}

// True when stage 0 hands on the texel unchanged for a flat diffuse colour: white for
// MODULATE, anything for a selection of the texture.
bool PassesTexel(const StageState& s, uint32_t diffuse) {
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
  // Colour and alpha must both pass: with MODULATE, a white diffuse of alpha 128 still scales the
  // texel's alpha and needs Combine.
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
    // An indexed surface cannot be drawn to; the null pointer makes DrawTriangle return without
    // drawing.
    case PixelFormat::Index8: break;
  }
  return nullptr;
}

// Formats without a direct reader go through kTexOther, which converts by tex.format. A new kind
// needs its branch in Fetch as well as its case here.
SpanFn ChooseSpan(const PixelView* texture, PixelFormat target) {
  if (!texture) return SpanFor<kNoTexture>(target);
  if (texture->format == PixelFormat::A8R8G8B8) return SpanFor<kTexArgb32>(target);
  if (texture->format == PixelFormat::A1R5G5B5) return SpanFor<kTex1555>(target);
  return SpanFor<kTexOther>(target);
}

}  // namespace

// Must stay in step with ChannelOp and Combine: an operation missing there falls to the default
// and silently passes on its first argument.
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

// Compares whole values, so an argument combined with a modifier flag is not supported; ArgValue
// would read it as the diffuse colour.
bool IsSupportedTextureArg(DWORD arg) {
  return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg == D3DTA_TEXTURE || arg == D3DTA_TFACTOR;
}

// BlendFactor treats any factor it does not know as D3DBLEND_ONE, so this list has to match its
// cases.
bool IsSupportedBlend(DWORD factor) {
  return factor == D3DBLEND_ZERO || factor == D3DBLEND_ONE || factor == D3DBLEND_SRCALPHA ||
         factor == D3DBLEND_INVSRCALPHA;
}

// Gives other code the same stage arithmetic that ShadeSpan uses, so the results agree to the bit.
uint32_t CombineStage(const StageState& stage, uint32_t texel, uint32_t diffuse, uint32_t factor) {
  return Combine(stage, texel, diffuse, factor);
}

uint32_t BlendArgb(uint32_t src, uint32_t dst, DWORD srcBlend, DWORD destBlend) {
  return Blend(src, dst, srcBlend, destBlend);
}

// Draws both windings, so culling is up to the caller. clip has exclusive right and bottom edges
// and must lie inside the target, as it is the only bound on the dots written.
void DrawTriangle(const PixelView& target, const RECT& clip, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c, const RasterState& state) {
  if (!target.bits || clip.left >= clip.right || clip.top >= clip.bottom) return;
  // A texture without pixels or with a zero size counts as none, and the texel is then opaque
  // white. Wrap would otherwise divide by zero.
  const PixelView* texture = state.texture && state.texture->bits && state.texture->width > 0 &&
                                     state.texture->height > 0
                                 ? state.texture
                                 : nullptr;
  const SpanFn span = ChooseSpan(texture, target.format);
  if (!span) return;

  const RasterVertex* v[3] = {&a, &b, &c};
  int64_t X[3], Y[3];
  // One vertex out of range drops the whole triangle; it is not cut at the guard.
  for (int k = 0; k < 3; ++k)
    if (!Snap(v[k]->x, X[k]) || !Snap(v[k]->y, Y[k])) return;
  // Twice the signed area in squared 1/256 dots. (0,0), (10,0), (0,10) gives 2560 * 2560 =
  // 6553600; with y running down, positive means clockwise on the screen.
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {  // one winding for the edge tests
    // Vertices and snapped positions are swapped together so that each attribute stays with its
    // corner.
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
    // For integers, E > 0 is the same as E - 1 >= 0, so subtracting the bias lets one test serve
    // both kinds of edge. A dot exactly on an edge shared by two neighbouring triangles is then
    // drawn once, neither twice nor left out.
    bias[k] = topLeft ? 0 : 1;
  }

  Setup s;
  s.X0 = X[0];
  s.Y0 = Y[0];
  s.texture = texture;
  s.factor = state.textureFactor;
  // With equal rhw the division would cancel out, so the cheaper path without it is taken and the
  // weights below are 1.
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
      // Solves the two equations that make the plane meet the values at vertices 1 and 2; their
      // determinant is area, which is not zero here. In the triangle (0,0), (10,0), (0,10), u
      // going from 0 to 1 along the top gives gx = 1/2560 per 1/256 dot.
      p.gx = (d1 * f - d2 * dy2) * inv;
      p.gy = (d2 * dx2 - d1 * e) * inv;
      return p;
    };
    double w[3];
    for (int k = 0; k < 3; ++k) w[k] = s.perspective ? static_cast<double>(v[k]->rhw) : 1.0;
    s.u = plane(v[0]->u * w[0], v[1]->u * w[1], v[2]->u * w[2]);
    s.v = plane(v[0]->v * w[0], v[1]->v * w[1], v[2]->v * w[2]);
    s.q = plane(w[0], w[1], w[2]);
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
  // Only rows whose centres lie within the triangle's height count: from y = 2.5 to 7.5 that is
  // rows 3 to 7.
  int64_t j0 = CeilDiv(minY, kSub), j1 = FloorDiv(maxY, kSub);
  if (j0 < clip.top) j0 = clip.top;
  if (j1 > clip.bottom - 1) j1 = clip.bottom - 1;
  for (int64_t j = j0; j <= j1; ++j) {
    int64_t lo = clip.left, hi = clip.right - 1;
    for (int k = 0; k < 3 && lo <= hi; ++k) {
      // E(i) = edx (256 j - ey) - edy (256 i - ex) = C - A i
      const int64_t n = edx[k] * (kSub * j - ey[k]) + edy[k] * ex[k] - bias[k];
      const int64_t A = edy[k] * kSub;
      if (A > 0) {
        const int64_t limit = FloorDiv(n, A);
        if (limit < hi) hi = limit;
      } else if (A < 0) {
        const int64_t limit = CeilDiv(-n, -A);
        if (limit > lo) lo = limit;
      } else if (n < 0) {
        // A horizontal edge does not depend on i: the row lies wholly on one side, and when that
        // is outside, the range is emptied, which also ends the loop.
        hi = lo - 1;
      }
    }
    if (lo <= hi) span(target, static_cast<int>(j), static_cast<int>(lo), static_cast<int>(hi), s, state);
  }
}

}  // namespace plat::gfx
