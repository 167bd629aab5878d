// Direct3D stand-in, pixels: texel-exact copies, mirrored and enlarged copies, the fill
// rule on abutting quads and meshes, sampling, clipping, the stage-0 combiner and blending.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gfx_d3d_support.h"

namespace {

using namespace d3d_test;

// Draws small scenes through the Direct3D device and compares the target's stored pixels with
// values worked out by hand or by a simple formula. Each test makes its own device, sets the
// target, texture and stage operations, draws between BeginScene and EndScene, and only then reads
// the surface. Tables of cases feed the copy, combiner and blending tests, while the tests between
// them build their own geometry. Dot centres lie on whole coordinates, so a quad meant to start at
// dot x has its edge at x - 0.5.
enum class Target { Back32, Back565, Back1555, Texture8888, Texture1555 };

// One row of the copy table. The source rectangle is in texels and must lie inside texW by texH,
// because the expected value is read straight from the texture without wrapping.
struct CopyCase {
  const char* name;
  int texW, texH;
  D3DFORMAT texFormat;
  D3DPOOL pool;
  DWORD usage;
  Target target;
  int sx, sy, sw, sh;  // source dots
  int x, y;            // destination
  int scale;           // whole-number enlargement
  bool mirror;         // drawn with a negative source width
};

// Texture targets take the default: their back buffer is not drawn on, so its format does not
// matter to the result.
D3DPRESENT_PARAMETERS ParamsFor(Target t) {
  switch (t) {
    case Target::Back565: return FullScreenParams(D3DFMT_R5G6B5);
    case Target::Back1555: return WindowParams(D3DFMT_A1R5G5B5);
    default: return WindowParams(D3DFMT_X8R8G8B8);
  }
}

// GoogleTest finds this by argument-dependent lookup and shows the name of a failing case instead
// of the struct's bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class D3DCopy : public D3DTest, public ::testing::WithParamInterface<CopyCase> {};

// The target is first cleared to a marker colour. The check then covers the quad and a margin of
// two dots around it, so that a missing dot and a stray one both count as wrong.
TEST_P(D3DCopy, EveryDestinationDotIsItsSourceTexel) {
  const CopyCase& c = GetParam();
  // This has to precede the device, whose windowed back buffer is created in a 16-bit format.
  if (c.target == Target::Back1555) plat::gfx::SetDesktopDepth(16);
  Device d(ParamsFor(c.target));
  ASSERT_NE(d.dev, nullptr);
  IDirect3DTexture9* source = d.Texture(c.texW, c.texH, c.texFormat, c.pool, c.usage,
                                        [](int x, int y) { return OpaqueTexel(x, y); });
  ASSERT_NE(source, nullptr);
  IDirect3DSurface9* target = d.back;
  if (c.target == Target::Texture8888 || c.target == Target::Texture1555) {
    // 200 by 120 dots hold every texture-target case of the table together with its right and
    // lower margin.
    IDirect3DTexture9* rt = d.Texture(200, 120, c.target == Target::Texture8888 ? D3DFMT_A8R8G8B8 : D3DFMT_A1R5G5B5,
                                      D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, [](int, int) { return 0; });
    target = d.Level(rt);
    ASSERT_EQ(d.dev->SetRenderTarget(0, target), D3D_OK);
  }
  const uint32_t marker = 0xFF102030;
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, marker, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, source);
  const int w = c.sw * c.scale, h = c.sh * c.scale;
  // A mirrored copy starts at the right end of the source and runs back: for sx 32 and sw 32, Blit
  // gets 64 and a width of -32.
  if (c.mirror)
    ASSERT_EQ(d.Blit(c.x, c.y, w, h, c.sx + c.sw, c.sy, -c.sw, c.sh, c.texW, c.texH), D3D_OK);
  else
    ASSERT_EQ(d.Blit(c.x, c.y, w, h, c.sx, c.sy, c.sw, c.sh, c.texW, c.texH), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);

  const PixelView out = plat::gfx::SurfacePixels(target);
  const PixelView tex = plat::gfx::TexturePixels(source);
  int wrong = 0;
  for (int j = -2; j < h + 2; ++j)
    for (int i = -2; i < w + 2; ++i) {
      const int px = c.x + i, py = c.y + j;
      // The margin may lie off the target, as for the case placed at (0, 0), and there is nothing
      // to read there.
      if (!out.Contains(px, py)) continue;
      uint32_t expected = plat::gfx::FromArgb(out.format, marker);
      if (i >= 0 && j >= 0 && i < w && j < h) {
        // Integer division repeats each texel scale times. For sx 5, sw 9, scale 3 and mirror, dot
        // 0 reads texel 5 + 8 - 0 = 13, dot 4 reads 12 and dot 26 reads 5.
        const int tx = c.sx + (c.mirror ? c.sw - 1 - i / c.scale : i / c.scale);
        const int ty = c.sy + j / c.scale;
        // The texel goes through 32-bit ARGB because source and target formats can differ, for
        // example A1R5G5B5 drawn on R5G6B5.
        expected = plat::gfx::FromArgb(out.format, plat::gfx::ToArgb(tex.format, tex.Get(tx, ty)));
      }
      // The count rises only on a mismatch; the first five are printed, and the total is checked
      // after the loops.
      if (out.Get(px, py) != expected && ++wrong <= 5)
        ADD_FAILURE() << c.name << " at (" << i << ", " << j << "): " << std::hex << out.Get(px, py) << " != "
                      << expected;
    }
  EXPECT_EQ(wrong, 0);
}

// The last argument turns each name into part of a test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Copies, D3DCopy,
    ::testing::Values(
        CopyCase{"pow2_8888_back32", 32, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Back32, 0, 0, 32, 32, 5, 7, 1, false},
        CopyCase{"npot_8888_back32", 30, 20, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Back32, 3, 2, 21, 17, 100, 50, 1, false},
        CopyCase{"padded_8888_back32", 64, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Back32, 0, 0, 50, 20, 600, 470, 1, false},
        CopyCase{"system_8888_back32", 30, 20, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DUSAGE_DYNAMIC, Target::Back32, 1, 1, 28, 18, 9, 9, 1, false},
        CopyCase{"rt_8888_back32", 48, 40, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, Target::Back32, 4, 4, 40, 30, 0, 0, 1, false},
        CopyCase{"npot_8888_texture", 30, 20, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Texture8888, 3, 2, 21, 17, 11, 13, 1, false},
        CopyCase{"padded_1555_texture", 64, 64, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, Target::Texture1555, 0, 0, 37, 29, 1, 2, 1, false},
        CopyCase{"npot_1555_back1555", 30, 20, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, Target::Back1555, 3, 2, 21, 17, 300, 200, 1, false},
        CopyCase{"npot_1555_back565", 30, 20, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, Target::Back565, 3, 2, 21, 17, 300, 200, 1, false},
        CopyCase{"mirror_8888_back32", 96, 48, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Back32, 32, 0, 32, 48, 10, 10, 1, true},
        CopyCase{"mirror_npot_1555_texture", 70, 30, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, Target::Texture1555, 40, 3, 16, 20, 7, 7, 1, true},
        CopyCase{"double_8888_back32", 30, 20, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Back32, 2, 3, 13, 11, 20, 30, 2, false},
        CopyCase{"triple_1555_texture", 30, 20, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, 0, Target::Texture1555, 2, 3, 13, 11, 5, 6, 3, false},
        CopyCase{"triple_mirror_8888_texture", 64, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, Target::Texture8888, 5, 1, 9, 7, 3, 4, 3, true}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// Colour fills of alpha 128 over black: a dot drawn once reads 0x80, twice 0xC0, never 0.
struct Coverage : D3DTest {
  // Red 255 at alpha 128 over black gives 128, or 0x80. The top byte is 0 because the back buffer
  // has no alpha channel.
  static constexpr uint32_t kOnce = 0x00800000;
  // Both operations pass the second argument, the vertex colour, so neither a texture nor u and v
  // matter. Blending is not set here: the tests rely on Device starting with source-alpha blending
  // on.
  static void FillState(Device& d) { d.Ops(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2); }
  static RasterVertex V(float x, float y) { return RasterVertex{x, y, 0, 1, 0x80FF0000, 0, 0}; }
};

// Any dot drawn twice would turn brighter than kOnce and any gap would stay black, so one
// comparison per dot finds both errors.
TEST_F(Coverage, AbuttingQuadsAndAMeshOfTrianglesCoverEachDotOnce) {
  Device d;
  FillState(d);
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  // A band of quads whose shared edges fall anywhere, also exactly on dot centres.
  const float edges[] = {9.5f, 12.0f, 13.25f, 13.5f, 17.0f, 20.999f, 21.0f, 30.5f};
  // A dot belongs to the quad whose left edge is at or before its centre and whose right edge is
  // beyond it. Dot 12 thus goes to the quad starting at 12.0, and the one from 20.999 to 21.0
  // covers no dot at all.
  for (size_t k = 0; k + 1 < sizeof(edges) / sizeof(edges[0]); ++k)
    for (float top : {4.5f, 6.0f})  // two rows sharing the edge y = 6.0
      EXPECT_EQ(d.Quad(edges[k], top, edges[k + 1], top + 1.5f, 0, 0, 0, 0, 0x80FF0000), D3D_OK);
  // A 60 x 40 rectangle cut into triangles around moved inner points.
  const int cols = 5, rows = 4;
  float gx[cols + 1][rows + 1], gy[cols + 1][rows + 1];
  for (int i = 0; i <= cols; ++i)
    for (int j = 0; j <= rows; ++j) {
      gx[i][j] = 9.5f + 12.0f * i;
      gy[i][j] = 19.5f + 10.0f * j;
      // Only inner points move, so the outline stays a rectangle and the expected area stays
      // simple. The moves are at most 2.5 dots in cells of 12 by 10, too little to fold a triangle
      // over its neighbour.
      if (i > 0 && i < cols && j > 0 && j < rows) {
        // For i = 1 and j = 1 the shift is 0 - 2 + 0.3125, which puts x at 21.5 - 1.6875 =
        // 19.8125.
        gx[i][j] += (i * 7 + j * 3) % 5 - 2.0f + ((i + j) % 2 ? 0.5f : 0.3125f);  // some land on dot centres
        gy[i][j] += (i * 3 + j * 5) % 5 - 2.0f + ((i * j) % 2 ? 0.5f : 0.0f);
      }
    }
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j) {
      const RasterVertex a = V(gx[i][j], gy[i][j]), b = V(gx[i + 1][j], gy[i + 1][j]);
      const RasterVertex c = V(gx[i][j + 1], gy[i][j + 1]), e = V(gx[i + 1][j + 1], gy[i + 1][j + 1]);
      // The cell is cut along the diagonal from b to c. Both triangles use the very same vertices
      // there, so the fill rule alone decides who owns a dot on it.
      const RasterVertex t1[3] = {a, b, c}, t2[3] = {b, e, c};  // windings differ
      EXPECT_EQ(d.Strip(t1, 3), D3D_OK);
      EXPECT_EQ(d.Strip(t2, 3), D3D_OK);
    }
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);

  const PixelView out = plat::gfx::SurfacePixels(d.back);
  // The band spans 9.5 to 30.5 by 4.5 to 7.5, hence dots 10 to 30 and 5 to 7; the mesh spans 9.5
  // to 69.5 by 19.5 to 59.5. They do not overlap, so no dot is due twice.
  auto insideBand = [](int x, int y) { return x >= 10 && x <= 30 && y >= 5 && y <= 7; };
  auto insideMesh = [](int x, int y) { return x >= 10 && x < 70 && y >= 20 && y < 60; };
  int wrong = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint32_t expected = insideBand(x, y) || insideMesh(x, y) ? kOnce : 0;
      if (out.Get(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << out.Get(x, y);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Coverage, AFanOfThinTrianglesAroundAPointNeverCoversADotTwice) {
  Device d;
  FillState(d);
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  // All 37 triangles meet on the centre of dot (100, 100), yet exactly one of them may draw it.
  const float cx = 100.0f, cy = 100.0f, r = 40.0f;  // the centre on a dot centre
  const int n = 37;
  for (int k = 0; k < n; ++k) {
    // The end angle of one triangle and the start angle of the next come from the same expression,
    // so the shared edge has identical coordinates on both sides.
    const double a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
    const RasterVertex t[3] = {V(cx, cy), V(cx + r * static_cast<float>(std::cos(a0)), cy + r * static_cast<float>(std::sin(a0))),
                               V(cx + r * static_cast<float>(std::cos(a1)), cy + r * static_cast<float>(std::sin(a1)))};
    EXPECT_EQ(d.Strip(t, 3), D3D_OK);
  }
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView out = plat::gfx::SurfacePixels(d.back);
  for (int y = 50; y < 150; ++y)
    for (int x = 50; x < 150; ++x) {
      const uint32_t v = out.Get(x, y);
      const double dist = std::hypot(x - cx, y - cy);
      // The polygon's sides come as near as 40 * cos(pi / 37), about 39.86, to the centre. Dots
      // within about 38.86 must be covered once; farther out a dot may be empty, but still never
      // drawn twice.
      if (dist < r * std::cos(M_PI / n) - 1.0) {
        ASSERT_EQ(v, kOnce) << "(" << x << ", " << y << ")";
      } else {
        ASSERT_TRUE(v == kOnce || v == 0) << "(" << x << ", " << y << ") " << std::hex << v;
      }
    }
}

TEST_F(D3DTest, SamplingWrapsAndAQuadIsClippedToTheTarget) {
  Device d;
  IDirect3DTexture9* t = d.Texture(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0,
                                   [](int x, int y) { return OpaqueTexel(x, y, 3); });
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, t);
  // u from -1 to 2 over 12 dots: texels 0..3 three times; v wraps the same way.
  ASSERT_EQ(d.Quad(-0.5f, -0.5f, 11.5f, 3.5f, -1.0f, -1.0f, 2.0f, 1.0f), D3D_OK);
  // Mostly outside the target, and beyond the range the rasteriser takes.
  ASSERT_EQ(d.Quad(630.5f, 470.5f, 700.5f, 520.5f, 0, 0, 1, 1), D3D_OK);
  // Only dots 0 to 5 of row 0 are on the target. The black diffuse darkens them, which is why the
  // wrap check starts at row 1.
  ASSERT_EQ(d.Quad(-100.5f, -50.5f, 5.5f, 0.5f, 0, 0, 1, 1, 0xFF000000), D3D_OK);
  // This call must succeed but draw nothing: if it were drawn, the black quad would wipe out all
  // that the checks below expect.
  ASSERT_EQ(d.Quad(-3e7f, -3e7f, 3e7f, 3e7f, 0, 0, 1, 1, 0xFF000000), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView out = plat::gfx::SurfacePixels(d.back);
  for (int y = 1; y < 4; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(out.Get(x, y), OpaqueTexel(x % 4, y % 2, 3) & 0xFFFFFF) << x << "," << y;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(out.Get(x, 0), 0u) << "dark row " << x;
  // The second quad spreads 4 by 2 texels over 70 by 50 dots, 17.5 by 25 dots each, so its visible
  // dots from (631, 471) to (639, 479) all show texel (0, 0).
  EXPECT_EQ(out.Get(639, 479), OpaqueTexel(0, 0, 3) & 0xFFFFFF);
  EXPECT_EQ(out.Get(631, 471), OpaqueTexel(0, 0, 3) & 0xFFFFFF);
  EXPECT_EQ(out.Get(630, 470), 0u);
}

TEST_F(D3DTest, AQuadTurnedAQuarterAboutItsCentreShowsTheTextureTurned) {
  Device d;
  IDirect3DTexture9* t = d.Texture(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0,
                                   [](int x, int y) { return OpaqueTexel(x, y, 9); });
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, t);
  // The corners as the layer computes them (single precision, clockwise on the screen).
  const float radians = static_cast<float>(90 * 0.017453292519943278);
  const float s = std::sin(radians), c = std::cos(radians);
  const int cx = 50, cy = 40, px = 8, py = 8;
  RasterVertex q[4];
  const float corner[4][2] = {{-8, -8}, {-8, 8}, {8, -8}, {8, 8}};
  const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    const float u = corner[k][0], v = corner[k][1];
    // With s = 1 and c about 0, corner (-8, -8) goes to (57.5, 31.5): the picture's top left ends
    // up at the upper right.
    q[k] = RasterVertex{cx - 0.5f + (c * u - s * v), cy - 0.5f + (s * u + c * v), 0, 1, 0xFFFFFFFF, uv[k][0], uv[k][1]};
  }
  ASSERT_EQ(d.Strip(q, 4), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView out = plat::gfx::SurfacePixels(d.back);
  // Dot (cx + a, cy + b) shows picture dot (px + b, py - 1 - a).
  for (int b = -8; b < 8; ++b)
    for (int a = -8; a < 8; ++a)
      ASSERT_EQ(out.Get(cx + a, cy + b), OpaqueTexel(px + b, py - 1 - a, 9) & 0xFFFFFF) << a << "," << b;
  // The turned quad covers dots 42 to 57, so 41 and 58 must stay untouched.
  EXPECT_EQ(out.Get(cx - 9, cy), 0u);
  EXPECT_EQ(out.Get(cx + 8, cy), 0u);
}

// The texels hold 1 to 8, and after the shift dots 1 to 7 must hold 1 to 7. Reading texels already
// overwritten would instead spread the first value along the row.
TEST_F(D3DTest, ATextureDrawnIntoItselfIsReadAsItWasBeforeTheDraw) {
  Device d;
  IDirect3DTexture9* t = d.Texture(8, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                   [](int x, int) { return 0xFF000000 | static_cast<uint32_t>(x + 1); });
  IDirect3DSurface9* level = d.Level(t);
  ASSERT_EQ(d.dev->SetRenderTarget(0, level), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  d.dev->SetTexture(0, t);
  ASSERT_EQ(d.Blit(1, 0, 7, 1, 0, 0, 7, 1, 8, 1), D3D_OK);  // shift right by one dot
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView out = plat::gfx::SurfacePixels(level);
  for (int x = 1; x < 8; ++x) EXPECT_EQ(out.Get(x, 0), 0xFF000000u | static_cast<uint32_t>(x)) << x;
  EXPECT_EQ(out.Get(0, 0), 0xFF000001u);
}

// One fragment through stage 0 with blending off, read from an A8R8G8B8 target.
struct CombineCase {
  const char* name;
  // One pair of arguments goes to Ops along with both operations; the texel is ignored when
  // textured is false.
  DWORD colorOp, alphaOp, arg1, arg2;
  bool textured;
  uint32_t texel, diffuse, factor, expected;
};

void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }

class D3DCombine : public D3DTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(D3DCombine, Stage0GivesTheTableValue) {
  const CombineCase& c = GetParam();
  Device d;
  IDirect3DTexture9* texture =
      c.textured ? d.Texture(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, [&](int, int) { return c.texel; }) : nullptr;
  // The fill value lets the dots left and right of the fragment show that nothing else was
  // written.
  IDirect3DTexture9* rt = d.Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                    [](int, int) { return 0x11223344; });
  IDirect3DSurface9* level = d.Level(rt);
  ASSERT_EQ(d.dev->SetRenderTarget(0, level), D3D_OK);
  // With blending on, the fragment would be mixed with the fill value and the combiner's own
  // result, alpha included, could not be read.
  d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d.dev->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
  d.Ops(c.colorOp, c.alphaOp, c.arg1, c.arg2);
  d.dev->SetTexture(0, texture);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  ASSERT_EQ(d.Blit(1, 1, 1, 1, 0, 0, 1, 1, 1, 1, c.diffuse), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(Raw(level, 1, 1), c.expected) << std::hex << Raw(level, 1, 1);
  EXPECT_EQ(Raw(level, 0, 1), 0x11223344u);
  EXPECT_EQ(Raw(level, 2, 1), 0x11223344u);
}

// Products are scaled by 255 and rounded: 0xC0 * 0x80 / 255 is 96.4, hence 0x60. With factor alpha
// 0x40, red gives 255 * 64 / 255 = 64 and blue 128 * 191 / 255 = 95.9, hence 0x40 and 0x60.
// Disabling the colour operation ends the stage for alpha too, so that row expects the diffuse
// alpha 0x40, not the texel's 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, D3DCombine,
    ::testing::Values(
        CombineCase{"modulate_white_is_identity", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x9AC04020, 0xFFFFFFFF, 0, 0x9AC04020},
        CombineCase{"modulate_rounds", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x80C04020, 0x80808080, 0, 0x40602010},
        CombineCase{"select_arg1_texture", D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
        CombineCase{"select_arg2_diffuse", D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x12345678, 0x87654321, 0, 0x87654321},
        CombineCase{"select_arg2_factor", D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, false, 0, 0xFFFFFFFF, 0x80FF0000, 0x80FF0000},
        CombineCase{"add_saturates", D3DTOP_ADD, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x80102030, 0x90F01010, 0, 0xFFFF3040},
        CombineCase{"subtract_clamps", D3DTOP_SUBTRACT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0xFF804020, 0xFF40FF10, 0, 0xFF400010},
        CombineCase{"blend_factor_alpha", D3DTOP_BLENDFACTORALPHA, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TFACTOR, true, 0xFFFF0000, 0xFFFFFFFF, 0x40000080, 0xFF400060},
        CombineCase{"alpha_disable_takes_diffuse_alpha", D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x10FFFFFF, 0x7FFFFFFF, 0, 0x7FFFFFFF},
        CombineCase{"color_disable_takes_diffuse", D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0xFF00FF00, 0x40123456, 0, 0x40123456},
        CombineCase{"no_texture_is_opaque_white", D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, 0, 0x80112233, 0, 0x80112233},
        CombineCase{"current_is_diffuse_on_stage_0", D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, true, 0xFFFFFFFF, 0x01020304, 0, 0x01020304}),
    [](const ::testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

// A colour (alpha included) blended SRCALPHA / INVSRCALPHA over a cleared destination.
struct BlendCase {
  const char* name;
  D3DFORMAT target;
  uint32_t dst, src, expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class D3DBlend : public D3DTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(D3DBlend, SourceAlphaOverTheDestination) {
  const BlendCase& c = GetParam();
  Device d;
  IDirect3DSurface9* target = d.back;
  // Any other format in a row means the back buffer of a default Device; the format itself is not
  // passed on.
  if (c.target == D3DFMT_A8R8G8B8) {
    target = d.Level(d.Texture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, [](int, int) { return 0; }));
    ASSERT_EQ(d.dev->SetRenderTarget(0, target), D3D_OK);
  }
  ASSERT_EQ(d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, c.dst, 1.0f, 0), D3D_OK);
  // The vertex colour becomes the blend source unchanged, so c.src alone sets both its colour and
  // its alpha.
  d.Ops(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  ASSERT_EQ(d.Blit(0, 0, 2, 2, 0, 0, 1, 1, 1, 1, c.src), D3D_OK);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  EXPECT_EQ(Raw(target, 1, 1), c.expected) << std::hex << Raw(target, 1, 1);
}

// Alpha is blended by the same formula as colour. For source 0x40FFFFFF over 0xFF204060, red is 64
// + 32 * 191 / 255 = 88, or 0x58, and alpha is 64 * 64 / 255 + 191 = 207, or 0xCF.
INSTANTIATE_TEST_SUITE_P(
    Table, D3DBlend,
    ::testing::Values(
        BlendCase{"alpha0_leaves_destination", D3DFMT_A8R8G8B8, 0x12345678, 0x00FFFFFF, 0x12345678},
        BlendCase{"alpha255_writes_source", D3DFMT_A8R8G8B8, 0x12345678, 0xFFABCDEF, 0xFFABCDEF},
        BlendCase{"alpha128_halves", D3DFMT_A8R8G8B8, 0xFF000000, 0x80FF8040, 0xBF804020},
        BlendCase{"alpha128_destination_alpha", D3DFMT_A8R8G8B8, 0x00000000, 0x80FFFFFF, 0x40808080},
        BlendCase{"alpha64_over_colour", D3DFMT_A8R8G8B8, 0xFF204060, 0x40FFFFFF, 0xCF587088},
        BlendCase{"back32_alpha0", D3DFMT_X8R8G8B8, 0xFF345678, 0x00FFFFFF, 0x00345678},
        BlendCase{"back32_alpha128_no_alpha_byte", D3DFMT_X8R8G8B8, 0xFF000000, 0x80FF8040, 0x00804020}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

}  // namespace
