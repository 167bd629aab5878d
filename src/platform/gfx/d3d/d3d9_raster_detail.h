// Pieces shared by the two paths of the Direct3D stand-in's rasteriser (the general
// triangle path in d3d9_raster.cpp and the axis-aligned quad path in d3d9_raster_quad.cpp):
// snapping of positions and texture coordinates, exact stepping of texel indices, and the
// raw pixels of the target formats.  Both paths must take their texels from here, so that
// they give the same pixels.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gfx/d3d/d3d9_raster.h"

namespace plat::gfx::raster {

// Positions are snapped to 1/256 dot; pixel centres lie on whole dots.
constexpr int64_t kSub = 256;
constexpr double kGuard = 1048576.0;  // dots

inline bool SnapPosition(float value, int64_t& out) {
  const double v = static_cast<double>(value);
  if (!(v > -kGuard && v < kGuard)) return false;  // also NaN
  out = std::llround(v * static_cast<double>(kSub));
  return true;
}

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

// Texture coordinates scaled by the texture's size are snapped to 1/256 texel, which
// takes up the rounding of coordinates computed as dots / size in single precision, so
// that a coordinate meant to lie on a texel boundary lies exactly on it.  Coordinates
// beyond 2^31 texels are held there.
constexpr int64_t kTexSub = 256;
inline int64_t SnapTexel(float coordinate, int size) {
  double t = static_cast<double>(coordinate) * size;
  if (!(t == t)) return 0;  // NaN
  constexpr double kLimit = 2147483648.0;
  if (t > kLimit) t = kLimit;
  if (t < -kLimit) t = -kLimit;
  return std::llround(t * static_cast<double>(kTexSub));
}

typedef __int128 Wide;

// floor(n / d) of a rational that grows by step / d from one dot to the next, wrapped into
// 0 .. size - 1: the texel index of a texture coordinate at successive dots, exactly.
class TexelStepper {
 public:
  TexelStepper() = default;
  // n / d at the first dot (d > 0), growing by step / d per dot, in a texture of `size`
  // texels.
  TexelStepper(Wide n, Wide step, Wide d, int size) : m_d(d), m_size(size) {
    Wide q, r, sq, sr;
    if (Fits64(n) && Fits64(step) && Fits64(d)) {  // (the same quotients, without the long division)
      FloorDivMod(static_cast<int64_t>(n), static_cast<int64_t>(d), q, r);
      FloorDivMod(static_cast<int64_t>(step), static_cast<int64_t>(d), sq, sr);
    } else {
      FloorDivMod(n, d, q, r);
      FloorDivMod(step, d, sq, sr);
    }
    m_index = Mod(q);
    m_rem = r;
    m_stepIndex = Mod(sq);
    m_stepRem = sr;
  }
  int index() const { return m_index; }
  // True when every step moves one texel on exactly.
  bool unitStep() const { return m_stepRem == 0 && m_stepIndex == 1; }
  void Next() {
    m_rem += m_stepRem;
    int carry = 0;
    if (m_rem >= m_d) m_rem -= m_d, carry = 1;
    m_index += m_stepIndex + carry;
    if (m_index >= m_size) m_index -= m_size;  // at most size - 1 + 1 on
  }

 private:
  static bool Fits64(Wide v) { return v >= INT64_MIN && v <= INT64_MAX; }
  // q = floor(n / d), r = n - q d (0 <= r < d).
  template <class I>
  static void FloorDivMod(I n, I d, Wide& q, Wide& r) {
    I qi = n / d, ri = n % d;
    if (ri < 0) ri += d, qi -= 1;
    q = qi;
    r = ri;
  }
  int Mod(Wide q) const {
    if (Fits64(q)) {
      int64_t m = static_cast<int64_t>(q) % m_size;
      if (m < 0) m += m_size;
      return static_cast<int>(m);
    }
    Wide m = q % m_size;
    if (m < 0) m += m_size;
    return static_cast<int>(m);
  }
  Wide m_d = 1, m_rem = 0, m_stepRem = 0;
  int m_size = 1, m_index = 0, m_stepIndex = 0;
};

// --- Destination formats -------------------------------------------------------------

// Each target format: its raw pixels, and colours to and from them (the conversions of
// platform/gfx/pixel.h, written out here so that they inline).
template <PixelFormat F>
struct Dst;

template <>
struct Dst<PixelFormat::X8R8G8B8> {
  typedef uint32_t Raw;
  static constexpr int kBytes = 4;
  static Raw Encode(uint32_t c) { return c & 0x00FFFFFF; }
  static uint32_t Decode(Raw v) { return 0xFF000000 | v; }
};

template <>
struct Dst<PixelFormat::A8R8G8B8> {
  typedef uint32_t Raw;
  static constexpr int kBytes = 4;
  static Raw Encode(uint32_t c) { return c; }
  static uint32_t Decode(Raw v) { return v; }
};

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

// The texture formats the spans read directly (others go through ToArgb).
enum TexKind { kNoTexture, kTexArgb32, kTex1555, kTexOther };

inline TexKind TexKindOf(const PixelView* texture) {
  if (!texture) return kNoTexture;
  if (texture->format == PixelFormat::A8R8G8B8) return kTexArgb32;
  if (texture->format == PixelFormat::A1R5G5B5) return kTex1555;
  return kTexOther;
}

// The bound texture when it has pixels (else null: opaque white is sampled).
inline const PixelView* UsableTexture(const RasterState& state) {
  const PixelView* t = state.texture;
  return t && t->bits && t->width > 0 && t->height > 0 ? t : nullptr;
}

// The texel (x, y) of a texture as ARGB.
template <int kTex>
inline uint32_t TexelAt(const PixelView& tex, int x, int y) {
  const uint8_t* row = tex.Row(y);
  if constexpr (kTex == kTexArgb32) {
    uint32_t c;
    std::memcpy(&c, row + x * 4, 4);
    return c;
  } else if constexpr (kTex == kTex1555) {
    uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    return Dst<PixelFormat::A1R5G5B5>::Decode(c);
  } else {
    return ToArgb(tex.format, tex.Get(x, y));
  }
}

// The axis-aligned quad path: draws a strip of four vertices forming a rectangle whose
// texture coordinates run along its sides, with a flat colour and combiner and blend
// states it has loops for.  False (nothing drawn) when it does not take the strip.
bool DrawAlignedQuad(const PixelView& target, const RECT& clip, const RasterVertex* v, const RasterState& state,
                     ClearUnder* under = nullptr);

}  // namespace plat::gfx::raster
