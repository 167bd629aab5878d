// The axis-aligned quad path of the Direct3D stand-in's rasteriser.  The drawing layer's
// blits and fills are rectangles whose texture coordinates run along their sides, with one
// colour: their texel columns are computed once per quad and their rows once per row,
// exactly as the triangle path computes them, and the stage-0 combiner and the blend run
// four dots at a time.  The combiner is taken in the form (texel x m + b) / 255 per channel
// (selections, MODULATE and BLENDFACTORALPHA with one texture argument, anything without
// a texture argument); blending off or SRCALPHA / INVSRCALPHA.  Other states go the
// triangle way.  A source whose alpha is the same for every dot (a fill, a texel whose
// alpha the combiner replaces) drawn over the target writes it when opaque and draws
// nothing when clear; a texel source is tested for that four dots at a time.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/d3d/d3d9_raster_detail.h"

namespace plat::gfx::raster {
namespace {

// The helpers below are small and sit in the innermost loops: they are always inlined.
#define PLAYER_RASTER_INLINE inline __attribute__((always_inline))

typedef uint32_t V4 __attribute__((vector_size(16)));  // four ARGB colours
typedef uint16_t V8 __attribute__((vector_size(16)));  // their channels in pairs

// round(t / 255) in every lane, for t up to 65280: (t + 127) / 255.
PLAYER_RASTER_INLINE V8 Div255(V8 t) {
  t += 128;
  return (t + (t >> 8)) >> 8;
}

PLAYER_RASTER_INLINE V4 Splat(uint32_t v) { return V4{v, v, v, v}; }
constexpr uint32_t kPairMask = 0x00FF00FF;

// Blue and red (lo), green and alpha (hi) of four colours as 16-bit lanes, and back.
PLAYER_RASTER_INLINE V8 Lo(V4 c) { return reinterpret_cast<V8>(c & Splat(kPairMask)); }
PLAYER_RASTER_INLINE V8 Hi(V4 c) { return reinterpret_cast<V8>((c >> 8) & Splat(kPairMask)); }
PLAYER_RASTER_INLINE V4 Pack(V8 lo, V8 hi) { return reinterpret_cast<V4>(lo) | (reinterpret_cast<V4>(hi) << 8); }

// The combiner as (texel x m + b) / 255 per channel.
struct Stage {
  V8 mLo, mHi, bLo, bHi;
};

PLAYER_RASTER_INLINE V4 Combine4(V4 t, const Stage& s) {
  return Pack(Div255(Lo(t) * s.mLo + s.bLo), Div255(Hi(t) * s.mHi + s.bHi));
}

// Source over destination with the source's alpha: (s a + d (255 - a)) / 255 per channel.
PLAYER_RASTER_INLINE V4 Over4(V4 s, V4 d) {
  const V4 a = s >> 24;
  const V8 fa = reinterpret_cast<V8>(a | (a << 16));
  const V8 fd = reinterpret_cast<V8>(Splat(0x00FF00FF)) - fa;
  return Pack(Div255(Lo(s) * fa + Lo(d) * fd), Div255(Hi(s) * fa + Hi(d) * fd));
}

// --- Target pixels, four at a time -------------------------------------------------------

template <PixelFormat F>
struct Target4;

// Raw pixels (16-bit ones widened to 32) and their colours.
template <bool kAlpha>
struct Target4Argb32 {
  static constexpr int kBytes = 4;
  PLAYER_RASTER_INLINE static V4 LoadRaw(const uint8_t* p) {
    V4 v;
    std::memcpy(&v, p, 16);
    return v;
  }
  PLAYER_RASTER_INLINE static void StoreRaw(uint8_t* p, V4 v) { std::memcpy(p, &v, 16); }
  PLAYER_RASTER_INLINE static V4 Decode(V4 v) { return kAlpha ? v : (v | Splat(0xFF000000)); }
  PLAYER_RASTER_INLINE static V4 Encode(V4 c) { return kAlpha ? c : (c & Splat(0x00FFFFFF)); }
};
template <>
struct Target4<PixelFormat::X8R8G8B8> : Target4Argb32<false> {};
template <>
struct Target4<PixelFormat::A8R8G8B8> : Target4Argb32<true> {};

// Four 16-bit pixels widened to 32-bit lanes, and back.
PLAYER_RASTER_INLINE V4 Load16(const uint8_t* p) {
  uint16_t v[4];
  std::memcpy(v, p, 8);
  return V4{v[0], v[1], v[2], v[3]};
}
PLAYER_RASTER_INLINE void Store16(uint8_t* p, V4 c) {
  const uint16_t v[4] = {static_cast<uint16_t>(c[0]), static_cast<uint16_t>(c[1]), static_cast<uint16_t>(c[2]),
                         static_cast<uint16_t>(c[3])};
  std::memcpy(p, v, 8);
}

// Widening by replication of the top bits, narrowing by truncation (platform/gfx/pixel.h).
PLAYER_RASTER_INLINE V4 Decode1555(V4 v, bool alpha) {
  const V4 r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
  const V4 a = alpha ? ((Splat(0) - ((v >> 15) & 1)) & Splat(0xFF000000)) : Splat(0xFF000000);
  return a | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

template <>
struct Target4<PixelFormat::R5G6B5> {
  static constexpr int kBytes = 2;
  PLAYER_RASTER_INLINE static V4 LoadRaw(const uint8_t* p) { return Load16(p); }
  PLAYER_RASTER_INLINE static void StoreRaw(uint8_t* p, V4 v) { Store16(p, v); }
  PLAYER_RASTER_INLINE static V4 Decode(V4 v) {
    const V4 r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return Splat(0xFF000000) | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
  }
  PLAYER_RASTER_INLINE static V4 Encode(V4 c) {
    return ((c >> 8) & Splat(0xF800)) | ((c >> 5) & Splat(0x07E0)) | ((c >> 3) & Splat(0x001F));
  }
};

template <bool kAlpha>
struct Target4Rgb555 {
  static constexpr int kBytes = 2;
  PLAYER_RASTER_INLINE static V4 LoadRaw(const uint8_t* p) { return Load16(p); }
  PLAYER_RASTER_INLINE static void StoreRaw(uint8_t* p, V4 v) { Store16(p, v); }
  PLAYER_RASTER_INLINE static V4 Decode(V4 v) { return Decode1555(v, kAlpha); }
  PLAYER_RASTER_INLINE static V4 Encode(V4 c) {
    V4 v = ((c >> 9) & Splat(0x7C00)) | ((c >> 6) & Splat(0x03E0)) | ((c >> 3) & Splat(0x001F));
    if (kAlpha) v |= (c >> 16) & Splat(0x8000);
    return v;
  }
};
template <>
struct Target4<PixelFormat::A1R5G5B5> : Target4Rgb555<true> {};
template <>
struct Target4<PixelFormat::X1R5G5B5> : Target4Rgb555<false> {};

// --- The quad ------------------------------------------------------------------------------

// kTexelAlpha: the texel's colour with one alpha for every dot (the combiner's alpha made
// of the diffuse colour or the factor alone).
enum SourceKind { kPassTexel, kCombineTexel, kTexelAlpha, kConstant };
enum BlendKind { kWrite, kOver };

// A buffer of this thread's kept from quad to quad (quads are drawn one at a time), so
// that a quad does not allocate.
template <class T>
std::vector<T>& Scratch() {
  static thread_local std::vector<T> buffer;
  return buffer;
}

struct Quad {
  const PixelView* target = nullptr;
  const PixelView* texture = nullptr;
  int i0 = 0, n = 0;    // columns i0 .. i0 + n - 1
  int j0 = 0, j1 = -1;  // rows
  std::vector<int>& columns = Scratch<int>();  // texel column of each dot, padded to a multiple of four
  bool linear = false;       // columns run columns[0], columns[0] + 1, ... inside the texture
  TexelStepper rows;
  Stage stage{};
  uint32_t constant = 0;  // kConstant: the colour; kTexelAlpha: the alpha (in bits 24 to 31)
  // The target's dots are all `underRaw` (a clear not yet written): they are not read,
  // and every dot is written.
  bool under = false;
  uint32_t underRaw = 0;
};

// What the dots of one row read, held apart from the quad: the target's pixels may alias
// anything, so the row loop keeps these in registers only when they are its own.
struct RowSource {
  const uint8_t* texRow;
  const int* columns;
  Stage stage;
  uint32_t constant;
  bool under;
  uint32_t underRaw;
};

// True when the alpha of all four colours is `alpha` (0 or 255).
PLAYER_RASTER_INLINE bool AlphaOfAll(V4 s, uint32_t alpha) {
#if defined(__SSE2__)
  const __m128i a = _mm_and_si128(reinterpret_cast<__m128i>(s), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(static_cast<int>(alpha << 24)))) == 0xFFFF;
#else
  const uint32_t all = s[0] & s[1] & s[2] & s[3], any = s[0] | s[1] | s[2] | s[3];
  return alpha == 0 ? (any >> 24) == 0 : (all >> 24) == alpha;
#endif
}

// Four texels of the row from column k (count of them, the rest 0) as ARGB.
template <int kTex, bool kLinear>
PLAYER_RASTER_INLINE V4 Texels(const RowSource& r, int k, int count) {
  const int* c = r.columns + k;
  const uint8_t* row = r.texRow;
  if constexpr (kTex == kTexArgb32) {
    if (kLinear && count == 4) {
      V4 v;
      std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(c[0]), 16);
      return v;
    }
    V4 v = Splat(0);
    const uint32_t* t32 = reinterpret_cast<const uint32_t*>(row);
    for (int l = 0; l < count; ++l) {
      uint32_t t;
      std::memcpy(&t, t32 + c[l], 4);
      v[l] = t;
    }
    return v;
  } else {
    if (kLinear && count == 4) return Decode1555(Load16(row + 2 * static_cast<ptrdiff_t>(c[0])), true);
    V4 v = Splat(0);
    for (int l = 0; l < count; ++l) {
      uint16_t t;
      std::memcpy(&t, row + 2 * static_cast<ptrdiff_t>(c[l]), 2);
      v[l] = t;
    }
    return Decode1555(v, true);
  }
}

// Four source colours s put onto the dots at p (count of them).
template <PixelFormat F, BlendKind kBlend>
PLAYER_RASTER_INLINE void Put(uint8_t* p, const RowSource& r, V4 s, int count) {
  using T = Target4<F>;
  uint8_t tail[16];
  uint8_t* at = p;
  if (count < 4) {
    std::memset(tail, 0, sizeof(tail));
    std::memcpy(tail, p, static_cast<size_t>(count) * T::kBytes);
    at = tail;
  }
  V4 out;
  if constexpr (kBlend == kOver) {
    if (count == 4 && AlphaOfAll(s, 0)) {  // wholly transparent
      if (!r.under) return;
      out = Splat(r.underRaw);
    } else if (count == 4 && AlphaOfAll(s, 255)) {
      out = T::Encode(s);
    } else {
      // Dots of alpha 0 keep their raw pixel (unused bits included); those of alpha 255
      // take the source as it is.
      const V4 raw = r.under ? Splat(r.underRaw) : T::LoadRaw(at);
      const V4 keep = reinterpret_cast<V4>((s >> 24) == 0);
      if (AlphaOfAll(s | keep, 255))
        out = (raw & keep) | (T::Encode(s) & ~keep);
      else
        out = (raw & keep) | (T::Encode(Over4(s, T::Decode(raw))) & ~keep);
    }
  } else {
    out = T::Encode(s);
  }
  T::StoreRaw(at, out);
  if (count < 4) std::memcpy(p, tail, static_cast<size_t>(count) * T::kBytes);
}

// Four dots at p (count of them).
template <PixelFormat F, int kTex, SourceKind kSource, BlendKind kBlend, bool kLinear>
PLAYER_RASTER_INLINE void Dots(uint8_t* p, const RowSource& r, int k, int count) {
  V4 s;
  if constexpr (kSource == kConstant) {
    s = Splat(r.constant);
  } else {
    s = Texels<kTex, kLinear>(r, k, count);
    if constexpr (kSource == kCombineTexel) s = Combine4(s, r.stage);
    if constexpr (kSource == kTexelAlpha) s = (s & Splat(0x00FFFFFF)) | Splat(r.constant);
  }
  Put<F, kBlend>(p, r, s, count);
}

// --- Texels passed as they are ------------------------------------------------------------

// The texels of each row of the quad in the order of its dots: the texture's row itself
// when the columns run one by one, else the row's texels gathered once for every dot and
// kept for the rows after it that show the same texture row (a picture drawn larger).
template <class Texel>
class TexelRows {
 public:
  explicit TexelRows(Quad& q) : m_q(q), m_row(Scratch<Texel>()) {
    if (!q.linear) m_row.resize(static_cast<size_t>(q.n));
  }
  // The texels of the quad's current row (q.rows).
  const uint8_t* Current() {
    const uint8_t* texRow = m_q.texture->Row(m_q.rows.index());
    if (m_q.linear) return texRow + static_cast<ptrdiff_t>(m_q.columns[0]) * sizeof(Texel);
    if (m_q.rows.index() != m_gathered) {
      const int* columns = m_q.columns.data();
      Texel* row = m_row.data();
      const int n = m_q.n;
      for (int k = 0; k < n; ++k)
        std::memcpy(row + k, texRow + static_cast<ptrdiff_t>(columns[k]) * sizeof(Texel), sizeof(Texel));
      m_gathered = m_q.rows.index();
    }
    return reinterpret_cast<const uint8_t*>(m_row.data());
  }

 private:
  Quad& m_q;
  std::vector<Texel>& m_row;
  int m_gathered = -1;
};

// All ones in the lanes of the colours whose alpha is 0.
PLAYER_RASTER_INLINE V4 Clear(V4 s) { return reinterpret_cast<V4>((s >> 24) == 0); }

// Four texels each transparent (`clear`) or opaque: a dot keeps its pixel (or takes the
// pending clear) or takes the texel.
template <PixelFormat F>
PLAYER_RASTER_INLINE void Keyed(uint8_t* p, const RowSource& r, V4 under, V4 s, V4 clear) {
  using T = Target4<F>;
  const V4 raw = r.under ? under : T::LoadRaw(p);
  T::StoreRaw(p, (raw & clear) | (T::Encode(s) & ~clear));
}

// 32-bit texels over a 32-bit target, sixteen dots at a time.  A run of them wholly
// transparent (a keyed picture's empty parts) is passed over, or written with the pending
// clear; a run wholly opaque is written.  In a run whose texels are each transparent or
// opaque (the edges of a keyed picture) a dot keeps its pixel or takes the texel, chosen
// without a branch.  Other runs go four dots at a time.
template <PixelFormat F>
void Rows32PassOver(Quad& q) {
  using T = Target4<F>;
  const int n = q.n, full = n & ~3;
  const RowSource r{nullptr, nullptr, q.stage, q.constant, q.under, q.underRaw};
  const V4 under = Splat(q.underRaw);
  TexelRows<uint32_t> texels(q);
  for (int j = q.j0; j <= q.j1; ++j) {
    uint8_t* p = q.target->Row(j) + static_cast<ptrdiff_t>(q.i0) * 4;
    const uint8_t* t = texels.Current();
    auto load = [t](int k) {
      V4 v;
      std::memcpy(&v, t + 4 * static_cast<ptrdiff_t>(k), 16);
      return v;
    };
    int k = 0;
    for (; k + 16 <= n; k += 16, p += 64) {
      const V4 s0 = load(k), s1 = load(k + 4), s2 = load(k + 8), s3 = load(k + 12);
      if (AlphaOfAll(s0 | s1 | s2 | s3, 0)) {
        if (r.under)
          for (int l = 0; l < 4; ++l) T::StoreRaw(p + 16 * l, under);
        continue;
      }
      if (AlphaOfAll(s0 & s1 & s2 & s3, 255)) {
        T::StoreRaw(p, T::Encode(s0));
        T::StoreRaw(p + 16, T::Encode(s1));
        T::StoreRaw(p + 32, T::Encode(s2));
        T::StoreRaw(p + 48, T::Encode(s3));
        continue;
      }
      const V4 k0 = Clear(s0), k1 = Clear(s1), k2 = Clear(s2), k3 = Clear(s3);
      if (AlphaOfAll((s0 | k0) & (s1 | k1) & (s2 | k2) & (s3 | k3), 255)) {
        Keyed<F>(p, r, under, s0, k0);
        Keyed<F>(p + 16, r, under, s1, k1);
        Keyed<F>(p + 32, r, under, s2, k2);
        Keyed<F>(p + 48, r, under, s3, k3);
        continue;
      }
      Put<F, kOver>(p, r, s0, 4);
      Put<F, kOver>(p + 16, r, s1, 4);
      Put<F, kOver>(p + 32, r, s2, 4);
      Put<F, kOver>(p + 48, r, s3, 4);
    }
    for (; k < full; k += 4, p += 16) Put<F, kOver>(p, r, load(k), 4);
    if (k < n) {
      V4 s = Splat(0);
      std::memcpy(&s, t + 4 * static_cast<ptrdiff_t>(k), 4 * static_cast<size_t>(n - k));
      Put<F, kOver>(p, r, s, n - k);
    }
    q.rows.Next();
  }
}

// --- 1555 texels passed as they are onto a 16-bit target -----------------------------------

// Such a texel is opaque or clear: over the target a dot takes the texel's colour or keeps
// its pixel, and the colour is the texel's channels moved into the target's layout (the
// widening and narrowing of the general loop cancel out).  Eight dots at a time, in 16-bit
// lanes.
template <PixelFormat F>
PLAYER_RASTER_INLINE uint16_t From1555(uint32_t t) {
  if constexpr (F == PixelFormat::R5G6B5)
    return static_cast<uint16_t>(((t << 1) & 0xF800) | ((t << 1) & 0x07C0) | ((t >> 4) & 0x0020) | (t & 0x001F));
  else if constexpr (F == PixelFormat::X1R5G5B5)
    return static_cast<uint16_t>(t & 0x7FFF);
  else
    return static_cast<uint16_t>(t);
}

#if defined(__SSE2__)
template <PixelFormat F>
PLAYER_RASTER_INLINE __m128i From1555x8(__m128i t) {
  if constexpr (F == PixelFormat::R5G6B5) {
    const __m128i t1 = _mm_slli_epi16(t, 1);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(t1, _mm_set1_epi16(static_cast<short>(0xFFC0))),
                                     _mm_and_si128(_mm_srli_epi16(t, 4), _mm_set1_epi16(0x0020))),
                        _mm_and_si128(t, _mm_set1_epi16(0x001F)));
  } else if constexpr (F == PixelFormat::X1R5G5B5) {
    return _mm_and_si128(t, _mm_set1_epi16(0x7FFF));
  } else {
    return t;
  }
}
#endif

template <PixelFormat F, BlendKind kBlend, bool kUnder>
void Rows16Pass(Quad& q) {
  const int n = q.n;
  constexpr bool under = kUnder;
  const uint16_t underRaw = static_cast<uint16_t>(q.underRaw);
  TexelRows<uint16_t> texels(q);
  for (int j = q.j0; j <= q.j1; ++j) {
    uint8_t* p = q.target->Row(j) + static_cast<ptrdiff_t>(q.i0) * 2;
    const uint8_t* texRow = texels.Current();
    int k = 0;
#if defined(__SSE2__)
    // Thirty-two dots wholly clear are passed over; otherwise each dot keeps its pixel or
    // takes the texel, chosen without a branch.
    const __m128i fill = _mm_set1_epi16(static_cast<short>(underRaw));
    auto eight = [&](uint8_t* at, __m128i t) {
      __m128i out = From1555x8<F>(t);
      if constexpr (kBlend == kOver) {
        const __m128i opaque = _mm_srai_epi16(t, 15);
        const __m128i d = under ? fill : _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        out = _mm_or_si128(_mm_and_si128(opaque, out), _mm_andnot_si128(opaque, d));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), out);
    };
    auto texel8 = [texRow](int at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texRow + 2 * static_cast<ptrdiff_t>(at)));
    };
    for (; k + 32 <= n; k += 32, p += 64) {
      const __m128i t0 = texel8(k), t1 = texel8(k + 8), t2 = texel8(k + 16), t3 = texel8(k + 24);
      if constexpr (kBlend == kOver && !kUnder) {
        const __m128i any = _mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(t2, t3));
        if (_mm_movemask_epi8(_mm_srai_epi16(any, 15)) == 0) continue;  // wholly clear
      }
      eight(p, t0);
      eight(p + 16, t1);
      eight(p + 32, t2);
      eight(p + 48, t3);
    }
    for (; k + 8 <= n; k += 8, p += 16) eight(p, texel8(k));
#endif
    for (; k < n; ++k, p += 2) {
      uint16_t t;
      std::memcpy(&t, texRow + 2 * static_cast<ptrdiff_t>(k), 2);
      if (kBlend == kOver && !(t & 0x8000)) {
        if (under) std::memcpy(p, &underRaw, 2);
        continue;
      }
      const uint16_t out = From1555<F>(t);
      std::memcpy(p, &out, 2);
    }
    q.rows.Next();
  }
}

// --- One colour over a 16-bit target without alpha ----------------------------------------

#if defined(__SSE2__)
// Eight dots in 16-bit lanes: each channel widened, (s a + d (255 - a)) / 255 rounded as
// Div255 rounds it, and narrowed by truncation, as the four-dot loop does it.
template <PixelFormat F>
struct Over16x8 {
  static constexpr int kGreenBits = F == PixelFormat::R5G6B5 ? 6 : 5;
  static constexpr int kRedShift = F == PixelFormat::R5G6B5 ? 11 : 10;
  __m128i sr, sg, sb, inv;

  explicit Over16x8(uint32_t c) {
    const int a = static_cast<int>(c >> 24);
    sr = _mm_set1_epi16(static_cast<short>(((c >> 16) & 255) * a));
    sg = _mm_set1_epi16(static_cast<short>(((c >> 8) & 255) * a));
    sb = _mm_set1_epi16(static_cast<short>((c & 255) * a));
    inv = _mm_set1_epi16(static_cast<short>(255 - a));
  }
  PLAYER_RASTER_INLINE static __m128i Div255(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  }
  PLAYER_RASTER_INLINE __m128i Channel(__m128i d8, __m128i s) const { return Div255(_mm_add_epi16(s, _mm_mullo_epi16(d8, inv))); }
  PLAYER_RASTER_INLINE __m128i operator()(__m128i d) const {
    const __m128i five = _mm_set1_epi16(31);
    const __m128i r = _mm_and_si128(_mm_srli_epi16(d, kRedShift), five);
    const __m128i b = _mm_and_si128(d, five);
    __m128i g8;
    if constexpr (kGreenBits == 6) {
      const __m128i g = _mm_and_si128(_mm_srli_epi16(d, 5), _mm_set1_epi16(63));
      g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    } else {
      const __m128i g = _mm_and_si128(_mm_srli_epi16(d, 5), five);
      g8 = _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
    }
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    const __m128i ro = Channel(r8, sr), go = Channel(g8, sg), bo = Channel(b8, sb);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(ro, 3), kRedShift),
                                     _mm_slli_epi16(_mm_srli_epi16(go, 8 - kGreenBits), 5)),
                        _mm_srli_epi16(bo, 3));
  }
};
#endif

template <PixelFormat F>
void Rows16ConstantOver(Quad& q) {
  const int full = q.n & ~3;
  const RowSource r{nullptr, q.columns.data(), q.stage, q.constant, q.under, q.underRaw};
#if defined(__SSE2__)
  const Over16x8<F> over(q.constant);
  const __m128i under = _mm_set1_epi16(static_cast<short>(q.underRaw));
#endif
  for (int j = q.j0; j <= q.j1; ++j) {
    uint8_t* p = q.target->Row(j) + static_cast<ptrdiff_t>(q.i0) * 2;
    int k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= q.n; k += 8, p += 16) {
      const __m128i d = r.under ? under : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), over(d));
    }
#endif
    for (; k < full; k += 4, p += 8) Dots<F, kTexArgb32, kConstant, kOver, false>(p, r, k, 4);
    if (k < q.n) Dots<F, kTexArgb32, kConstant, kOver, false>(p, r, k, q.n - k);
  }
}

#undef PLAYER_RASTER_INLINE

template <PixelFormat F, int kTex, SourceKind kSource, BlendKind kBlend, bool kLinear>
void Rows(Quad& q) {
  if constexpr (Target4<F>::kBytes == 4 && kTex == kTexArgb32 && kSource == kPassTexel && kBlend == kOver) {
    Rows32PassOver<F>(q);
    return;
  }
  if constexpr (Target4<F>::kBytes == 2 && kTex == kTex1555 && kSource == kPassTexel) {
    if (kBlend == kOver && q.under)
      Rows16Pass<F, kBlend, true>(q);
    else
      Rows16Pass<F, kBlend, false>(q);
    return;
  }
  // The colour's alpha is neither 0 nor 255 here (those write or skip).
  if constexpr ((F == PixelFormat::R5G6B5 || F == PixelFormat::X1R5G5B5) && kSource == kConstant && kBlend == kOver) {
    Rows16ConstantOver<F>(q);
    return;
  }
  const int full = q.n & ~3;
  RowSource r{nullptr, q.columns.data(), q.stage, q.constant, q.under, q.underRaw};
  for (int j = q.j0; j <= q.j1; ++j) {
    uint8_t* p = q.target->Row(j) + static_cast<ptrdiff_t>(q.i0) * Target4<F>::kBytes;
    r.texRow = kSource == kConstant ? nullptr : q.texture->Row(q.rows.index());
    int k = 0;
    for (; k < full; k += 4, p += 4 * Target4<F>::kBytes) Dots<F, kTex, kSource, kBlend, kLinear>(p, r, k, 4);
    if (k < q.n) Dots<F, kTex, kSource, kBlend, kLinear>(p, r, k, q.n - k);
    if (kSource != kConstant) q.rows.Next();
  }
}

typedef void (*RowsFn)(Quad&);

template <PixelFormat F, int kTex, SourceKind kSource, BlendKind kBlend>
RowsFn ChooseLinear(bool linear) {
  return linear ? Rows<F, kTex, kSource, kBlend, true> : Rows<F, kTex, kSource, kBlend, false>;
}

template <PixelFormat F, int kTex, BlendKind kBlend>
RowsFn ChooseTexelSource(SourceKind source, bool linear) {
  switch (source) {
    case kPassTexel: return ChooseLinear<F, kTex, kPassTexel, kBlend>(linear);
    case kTexelAlpha: return ChooseLinear<F, kTex, kTexelAlpha, kBlend>(linear);
    default: return ChooseLinear<F, kTex, kCombineTexel, kBlend>(linear);
  }
}

template <PixelFormat F, BlendKind kBlend>
RowsFn ChooseSource(int tex, SourceKind source, bool linear) {
  if (source == kConstant) return Rows<F, kTexArgb32, kConstant, kBlend, false>;
  if (tex == kTexArgb32) return ChooseTexelSource<F, kTexArgb32, kBlend>(source, linear);
  return ChooseTexelSource<F, kTex1555, kBlend>(source, linear);
}

template <PixelFormat F>
RowsFn ChooseBlend(BlendKind blend, int tex, SourceKind source, bool linear) {
  return blend == kOver ? ChooseSource<F, kOver>(tex, source, linear) : ChooseSource<F, kWrite>(tex, source, linear);
}

RowsFn ChooseRows(PixelFormat f, BlendKind blend, int tex, SourceKind source, bool linear) {
  switch (f) {
    case PixelFormat::X8R8G8B8: return ChooseBlend<PixelFormat::X8R8G8B8>(blend, tex, source, linear);
    case PixelFormat::A8R8G8B8: return ChooseBlend<PixelFormat::A8R8G8B8>(blend, tex, source, linear);
    case PixelFormat::R5G6B5: return ChooseBlend<PixelFormat::R5G6B5>(blend, tex, source, linear);
    case PixelFormat::A1R5G5B5: return ChooseBlend<PixelFormat::A1R5G5B5>(blend, tex, source, linear);
    case PixelFormat::X1R5G5B5: return ChooseBlend<PixelFormat::X1R5G5B5>(blend, tex, source, linear);
    case PixelFormat::Index8: break;
  }
  return nullptr;
}

// --- States --------------------------------------------------------------------------------

// One channel (at `shift`) of the combiner as (texel x m + b) / 255; false when it is not
// of that form.
bool ChannelForm(DWORD op, DWORD arg1, DWORD arg2, int shift, uint32_t diffuse, uint32_t factor, uint32_t& m,
                 uint32_t& b) {
  const bool t1 = arg1 == D3DTA_TEXTURE, t2 = arg2 == D3DTA_TEXTURE;
  auto value = [&](DWORD arg) { return ((arg == D3DTA_TFACTOR ? factor : diffuse) >> shift) & 255; };
  const uint32_t c1 = t1 ? 0 : value(arg1), c2 = t2 ? 0 : value(arg2), fa = factor >> 24;
  m = 0;
  b = 0;
  switch (op) {
    case D3DTOP_SELECTARG1: t1 ? (m = 255) : (b = 255 * c1); return true;
    case D3DTOP_SELECTARG2: t2 ? (m = 255) : (b = 255 * c2); return true;
    case D3DTOP_MODULATE:
      if (t1 && t2) return false;
      if (t1 || t2) m = t1 ? c2 : c1;
      else b = 255 * ((c1 * c2 + 127) / 255);
      return true;
    case D3DTOP_BLENDFACTORALPHA:
      if (t1 && t2) m = 255;
      else if (t1) m = fa, b = c2 * (255 - fa);
      else if (t2) m = 255 - fa, b = c1 * fa;
      else b = c1 * fa + c2 * (255 - fa);
      return true;
    default: return false;
  }
}

// The combiner as (texel x m + b) / 255 per channel, and the source kind that computes it:
// the texel itself, its colour with one alpha (in `alpha`), or the whole form.
bool StageForm(const StageState& s, uint32_t diffuse, uint32_t factor, Stage& out, SourceKind& source,
               uint32_t& alpha) {
  uint32_t m[4], b[4];
  for (int k = 0; k < 3; ++k)
    if (!ChannelForm(s.colorOp, s.colorArg1, s.colorArg2, 8 * k, diffuse, factor, m[k], b[k])) return false;
  if (s.alphaOp == D3DTOP_DISABLE) {
    m[3] = 0;
    b[3] = 255 * (diffuse >> 24);
  } else if (!ChannelForm(s.alphaOp, s.alphaArg1, s.alphaArg2, 24, diffuse, factor, m[3], b[3])) {
    return false;
  }
  bool colour = true;
  for (int k = 0; k < 3; ++k) colour = colour && m[k] == 255 && b[k] == 0;
  source = kCombineTexel;
  if (colour && m[3] == 255 && b[3] == 0) {
    source = kPassTexel;
  } else if (colour && m[3] == 0) {
    source = kTexelAlpha;
    const uint32_t t = b[3] + 128;  // round(b / 255), as the combiner rounds it
    alpha = ((t + (t >> 8)) >> 8) << 24;
  }
  out.mLo = reinterpret_cast<V8>(Splat(m[2] << 16 | m[0]));
  out.mHi = reinterpret_cast<V8>(Splat(m[3] << 16 | m[1]));
  out.bLo = reinterpret_cast<V8>(Splat(b[2] << 16 | b[0]));
  out.bHi = reinterpret_cast<V8>(Splat(b[3] << 16 | b[1]));
  return true;
}

// The dots a side from a to b (snapped) covers, by the top-left rule: first and count.
void Cover(int64_t a, int64_t b, int lo, int hi, int& first, int& count) {
  const int64_t from = CeilDiv(std::min(a, b), kSub), to = CeilDiv(std::max(a, b), kSub);  // to excluded
  const int64_t f = std::max<int64_t>(from, lo), t = std::min<int64_t>(to, hi);
  first = static_cast<int>(f);
  count = t > f ? static_cast<int>(t - f) : 0;
}

// The texel index at dot `first` along a side from a to b (snapped) whose texture
// coordinate runs from ta to tb (snapped), stepping one dot at a time.
TexelStepper SideStepper(int64_t a, int64_t b, int64_t ta, int64_t tb, int first, int size) {
  Wide span = b - a, dt = static_cast<Wide>(tb) - ta;
  Wide n = static_cast<Wide>(ta) * span + dt * (kSub * first - a);
  if (span < 0) span = -span, n = -n, dt = -dt;
  return TexelStepper(n, dt * kSub, span * kTexSub, size);
}

}  // namespace

bool DrawAlignedQuad(const PixelView& target, const RECT& clip, const RasterVertex* v, const RasterState& state,
                     ClearUnder* under) {
  // Drawn as it is: true; over a pending clear, true only when the quad has written the
  // dots of one of its rectangles.
  const bool done = under == nullptr;
  // v[0] and v[3] are opposite corners; xb / yb come from the corner beside v[0].
  int bx, by;  // the vertices sharing v[0]'s y and x
  if (v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y) {
    bx = 2, by = 1;  // the layer's order: top-left, bottom-left, top-right, bottom-right
  } else if (v[0].x == v[2].x && v[1].x == v[3].x && v[0].y == v[1].y && v[2].y == v[3].y) {
    bx = 1, by = 2;
  } else {
    return false;
  }
  if (!(v[0].u == v[by].u && v[bx].u == v[3].u && v[0].v == v[bx].v && v[by].v == v[3].v)) return false;
  for (int k = 1; k < 4; ++k)
    if (v[k].rhw != v[0].rhw || v[k].diffuse != v[0].diffuse) return false;

  BlendKind blend;
  if (!state.blend || (state.srcBlend == D3DBLEND_ONE && state.destBlend == D3DBLEND_ZERO))
    blend = kWrite;
  else if (state.srcBlend == D3DBLEND_SRCALPHA && state.destBlend == D3DBLEND_INVSRCALPHA)
    blend = kOver;
  else
    return false;

  Quad q;
  const PixelView* texture = UsableTexture(state);
  SourceKind source = kConstant;
  if (texture && StageReadsTexture(state.stage)) {
    const TexKind kind = TexKindOf(texture);
    if (kind != kTexArgb32 && kind != kTex1555) return false;
    if (!StageForm(state.stage, v[0].diffuse, state.textureFactor, q.stage, source, q.constant)) return false;
  } else {
    q.constant = CombineStage(state.stage, 0xFFFFFFFF, v[0].diffuse, state.textureFactor);
  }
  const int tex = texture ? TexKindOf(texture) : kTexArgb32;
  const RowsFn rows = ChooseRows(target.format, blend, tex, source, false);
  if (!rows) return false;
  // One alpha for every dot: over the target, 255 writes the source and 0 leaves the
  // target as it is.
  if (blend == kOver && (source == kConstant || source == kTexelAlpha)) {
    const uint32_t alpha = q.constant >> 24;
    if (alpha == 0) return done;
    if (alpha == 255) blend = kWrite;
  }

  if (!target.bits || clip.left >= clip.right || clip.top >= clip.bottom) return done;
  int64_t xa, xb, ya, yb;
  if (!SnapPosition(v[0].x, xa) || !SnapPosition(v[bx].x, xb) || !SnapPosition(v[0].y, ya) ||
      !SnapPosition(v[by].y, yb))
    return done;  // neither triangle is drawn
  int rowCount = 0;
  Cover(xa, xb, clip.left, clip.right, q.i0, q.n);
  Cover(ya, yb, clip.top, clip.bottom, q.j0, rowCount);
  if (q.n == 0 || rowCount == 0) return done;
  q.j1 = q.j0 + rowCount - 1;
  if (under) {
    const RECT covered{q.i0, q.j0, q.i0 + q.n, q.j1 + 1};
    size_t k = 0;
    while (k < under->count && std::memcmp(&under->rects[k], &covered, sizeof(RECT)) != 0) ++k;
    if (k == under->count) return false;
    under->used = k;
    q.under = blend == kOver;
    q.underRaw = under->raw;
  }
  q.target = &target;
  q.texture = texture;
  RowsFn draw = ChooseRows(target.format, blend, tex, source, false);
  if (source != kConstant) {
    TexelStepper columns = SideStepper(xa, xb, SnapTexel(v[0].u, texture->width), SnapTexel(v[bx].u, texture->width),
                                       q.i0, texture->width);
    q.rows = SideStepper(ya, yb, SnapTexel(v[0].v, texture->height), SnapTexel(v[by].v, texture->height), q.j0,
                         texture->height);
    q.linear = columns.unitStep() && columns.index() + q.n <= texture->width;
    q.columns.resize(static_cast<size_t>((q.n + 3) & ~3));
    for (int k = 0; k < q.n; ++k, columns.Next()) q.columns[k] = columns.index();
    std::fill(q.columns.begin() + q.n, q.columns.end(), q.columns[q.n - 1]);
    draw = ChooseRows(target.format, blend, tex, source, q.linear);
  }
  draw(q);
  return true;
}

}  // namespace plat::gfx::raster
