// The blit-built effects on each configuration: where every strip of the wave, the split,
// the burst, the turn in depth and the circle lands, and that rectangles outside either
// surface and extreme parameter values draw safely.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/blit/fill.h"
#include "draw/effect/blit_effects.h"
#include "draw/surface/bitmaps.h"
#include "draw/draw_support.h"

namespace draw_test {
namespace {

constexpr int kPicW = 16, kPicH = 12;
constexpr int kBack = 250;   // the back buffer's palette colour
constexpr int kFront = 240;  // the flip's front and back pictures, one colour each
constexpr int kRear = 245;
inline int PicIndex(int x, int y) { return 1 + x + kPicW * y; }

// The frame expected on the screen, as palette indices: starts as the background and
// receives copies of the picture's rectangles.
struct Canvas {
  std::vector<int> idx = std::vector<int>(640 * 480, kBack);
  void Paint(int x, int y, int w, int h, int sx, int sy) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int dx = x + i, dy = y + j, px = sx + i, py = sy + j;
        if (dx < 0 || dy < 0 || dx >= 640 || dy >= 480 || px < 0 || py < 0 || px >= kPicW || py >= kPicH) continue;
        idx[static_cast<size_t>(dy) * 640 + dx] = PicIndex(px, py);
      }
  }
  void Fill(int x, int y, int w, int h, int index) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) idx[static_cast<size_t>(y + j) * 640 + x + i] = index;
  }
};

class BlitEffects : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Write("bmp\\chara.bmp", Bmp8(kPicW, kPicH, PicIndex));
    Write("bmp\\front.bmp", Bmp8(64, 64, [](int, int) { return kFront; }));
    Write("bmp\\rear.bmp", Bmp8(64, 64, [](int, int) { return kRear; }));
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\chara.bmp"), Def("bmp\\front.bmp"), Def("bmp\\rear.bmp")});
    const int load[] = {1, 2, 3};
    ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 3));
    Clear();
  }
  void Clear() { DDFillPal(&BackBuffer, kBack); }
  DDSURFACEDATA* Pic() { return &m_table[1]; }
  // Compares the frame with the canvas over a window; reports the first few differences.
  void ExpectFrame(const Canvas& want, int x0, int y0, int x1, int y1) {
    const std::vector<uint32_t> f = Frame();
    int bad = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t w = Shown(GetParam(), PaletteArgb(want.idx[static_cast<size_t>(y) * 640 + x]));
        if (At(f, x, y) != w && ++bad <= 3)
          ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << At(f, x, y) << " instead of " << w;
      }
    EXPECT_EQ(bad, 0);
  }
};

TEST_P(BlitEffects, WaveStripsFollowTheSine) {
  // 10 x 10 at (100, 100) from (2, 1), amplitude 10, one wave, phase 0.
  const struct {
    int strip;
    std::vector<int> at, size, offset;
  } cases[] = {
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {5, 9, 9, 5, 0, -5, -9, -9, -5, 0}},
      {4, {0, 4, 8}, {4, 4, 2}, {5, -9, 9}},
  };
  for (int vertical : {1, 0})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (vertical ? "columns" : "rows") << ", strip " << c.strip);
      Clear();
      DDBltWave(&BackBuffer, 100, 100, 10, 10, 1, 10.0, 0, c.strip, Pic(), 2, 1, 0, vertical);
      Canvas want;
      for (size_t k = 0; k < c.at.size(); ++k) {
        if (vertical)
          want.Paint(100 + c.at[k], 100 + c.offset[k], c.size[k], 10, 2 + c.at[k], 1);
        else
          want.Paint(100 + c.offset[k], 100 + c.at[k], 10, c.size[k], 2, 1 + c.at[k]);
      }
      ExpectFrame(want, 80, 80, 130, 130);
    }
}

TEST_P(BlitEffects, WaveWithoutAmplitudeOrStrip) {
  const struct {
    double amplitude;
    int strip;
    bool drawn;
  } cases[] = {{0.0, 1, true}, {0.0, 3, true}, {5.0, 0, false}, {5.0, -2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "amplitude " << c.amplitude << ", strip " << c.strip);
    Clear();
    DDBltWave(&BackBuffer, 50, 60, kPicW, kPicH, 3, c.amplitude, 45, c.strip, Pic(), 0, 0, 0, 1);
    Canvas want;
    if (c.drawn) want.Paint(50, 60, kPicW, kPicH, 0, 0);
    ExpectFrame(want, 40, 50, 80, 80);
  }
}

TEST_P(BlitEffects, InterlaceMovesOddAndEvenStripsApart) {
  for (int columns : {1, 0}) {
    SCOPED_TRACE(columns ? "columns" : "rows");
    Clear();
    EXPECT_EQ(DDBltInterlace(&BackBuffer, 100, 100, 10, 10, 4, 3, Pic(), 1, 1, 0, columns), 1);
    Canvas want;
    for (int k : {1, 0}) {  // strip 1 moved back, strip 0 forward; the last 2 dots not drawn
      const int shift = k == 1 ? -3 : 3;
      if (columns)
        want.Paint(100 + 4 * k, 100 + shift, 4, 10, 1 + 4 * k, 1);
      else
        want.Paint(100 + shift, 100 + 4 * k, 10, 4, 1, 1 + 4 * k);
    }
    ExpectFrame(want, 90, 90, 120, 120);
  }
  // Strip 0: the picture in place, with the blit's result.
  Clear();
  EXPECT_EQ(DDBltInterlace(&BackBuffer, 100, 100, kPicW, kPicH, 0, 3, Pic(), 0, 0, 0, 1),
            DDBltInterlace(&BackBuffer, 100, 100, kPicW, kPicH, 0, 3, Pic(), 0, 0, 0, 1));
  Canvas whole;
  whole.Paint(100, 100, kPicW, kPicH, 0, 0);
  ExpectFrame(whole, 90, 90, 120, 120);
}

TEST_P(BlitEffects, BurstMovesTheQuarters) {
  for (int d : {0, 5}) {
    SCOPED_TRACE(testing::Message() << "distance " << d);
    Clear();
    DDBltBurst(&BackBuffer, 100, 100, 15, 11, Pic(), 0, 0, d, 0);  // odd sizes: 7 x 5 quarters
    Canvas want;
    want.Paint(100 - d, 100 - d, 7, 5, 0, 0);
    want.Paint(107 + d, 100 - d, 7, 5, 7, 0);
    want.Paint(100 - d, 105 + d, 7, 5, 0, 5);
    want.Paint(107 + d, 105 + d, 7, 5, 7, 5);
    ExpectFrame(want, 90, 90, 125, 125);
  }
}

TEST_P(BlitEffects, FlipSqueezesAndTurnsOver) {
  // 64 dots along the axis: which picture shows, and how far it is squeezed per side.
  const struct {
    int phase;
    int picture;
    int v;
  } cases[] = {{0, kFront, 0},  {31, kFront, 31}, {32, kRear, 31}, {48, kRear, 15},
               {63, kRear, 0},  {64, kRear, 0},   {96, kFront, 31}, {127, kFront, 0}};
  for (int axis : {0, 1})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << ", phase " << c.phase);
      Clear();
      DDBltFlip(&BackBuffer, 100, 100, 64, 64, &m_table[2], 0, 0, &m_table[3], 0, 0, 64, 64, 0, c.phase, axis);
      Canvas want;
      if (axis == 0)
        want.Fill(100 + c.v, 100, 64 - 2 * c.v, 64, c.picture);
      else
        want.Fill(100, 100 + c.v, 64, 64 - 2 * c.v, c.picture);
      ExpectFrame(want, 95, 95, 170, 170);
    }
}

TEST_P(BlitEffects, FlipRefusesWhatItCannotTurn) {
  const struct {
    int w, h, axis, result;
  } cases[] = {{1, 64, 0, 0}, {0, 64, 0, 0}, {-5, 64, 0, 0}, {64, 1, 1, 0}, {64, 64, 2, 1}, {64, 64, -1, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", axis " << c.axis);
    Clear();
    EXPECT_EQ(DDBltFlip(&BackBuffer, 100, 100, c.w, c.h, &m_table[2], 0, 0, &m_table[3], 0, 0, 64, 64, 0, 7, c.axis),
              c.result);
    ExpectFrame(Canvas(), 95, 95, 170, 170);
  }
}

TEST_P(BlitEffects, CircleIsBuiltFromBands) {
  // Centre (200, 200) on the screen, (8, 6) on the picture.  Each band: first row offset,
  // rows, first column offset, width.
  struct Band {
    int dy, rows, dx, width;
  };
  const struct {
    int radius, band, halfW, halfH;
    std::vector<Band> bands;
  } cases[] = {
      {1, 1, 50, 50, {}},
      {2, 1, 50, 50, {{1, 1, -1, 2}, {0, 1, -1, 2}, {-1, 1, -1, 2}}},
      {3, 1, 50, 50, {{2, 1, -2, 4}, {1, 1, -2, 4}, {0, 1, -2, 4}, {-1, 1, -2, 4}, {-2, 1, -2, 4}}},
      {4, 2, 50, 50, {{2, 2, -2, 4}, {0, 2, -3, 6}, {-2, 2, -3, 6}, {-4, 2, -2, 4}}},
      // Kept within 2 rows below and above the centre, and one column either side.
      {4, 1, 1, 2, {{1, 1, -1, 2}, {0, 1, -1, 2}, {-1, 1, -1, 2}, {-2, 1, -1, 2}}},
      {0, 1, 50, 50, {}},
      {3, 0, 50, 50, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", band " << c.band << ", half " << c.halfW << " x "
                                    << c.halfH);
    Clear();
    DDCircleCopy(&BackBuffer, 200, 200, c.halfW, c.halfH, c.radius, c.band, Pic(), 8, 6, 0);
    Canvas want;
    for (const Band& b : c.bands) want.Paint(200 + b.dx, 200 + b.dy, b.width, b.rows, 8 + b.dx, 6 + b.dy);
    ExpectFrame(want, 190, 190, 210, 210);
  }
}

// Rectangles partly or wholly outside the source and the screen, sizes of 0 and 1 and
// the extreme values the effect tables allow (split and wave counts to 320, strips to
// 64, distances and positions to 9999, radii to 640, bands to 48).
TEST_P(BlitEffects, OutsideRectanglesAndExtremeValuesDrawSafely) {
  const int places[][4] = {{-20, -15, -5, -4}, {630, 470, 10, 8}, {-700, 600, 0, 0}, {0, 0, 15, 11}};
  const int sizes[][2] = {{0, 0}, {1, 1}, {2, 3}, {kPicW, kPicH}, {640, 480}};
  for (const auto& p : places)
    for (const auto& s : sizes) {
      const int x = p[0], y = p[1], sx = p[2], sy = p[3], w = s[0], h = s[1];
      for (int dir : {0, 1}) {
        for (int strip : {1, 4, 64, 999})
          DDBltWave(&BackBuffer, x, y, w, h, 320, 999.0, 359, strip, Pic(), sx, sy, 1, dir);
        for (int strip : {-3, 1, 2, 240, 9999}) {
          DDBltInterlace(&BackBuffer, x, y, w, h, strip, 9999, Pic(), sx, sy, 1, dir);
          DDBltInterlace(&BackBuffer, x, y, w, h, strip, -9999, Pic(), sx, sy, 0, dir);
        }
        for (int phase : {0, 1, 9999})
          DDBltFlip(&BackBuffer, x, y, w, h, Pic(), sx, sy, &m_table[2], sx, sy, w, h, 1, phase, dir);
      }
      for (int d : {-999, 0, 999, 9999}) DDBltBurst(&BackBuffer, x, y, w, h, Pic(), sx, sy, d, 1);
      for (int band : {1, 2, 7, 48})
        for (int half : {-5, 0, 3, 640}) {
          DDCircleCopy(&BackBuffer, x, y, half, half, 640, band, Pic(), sx, sy, 1);
          DDCircleCopy(&BackBuffer, x, y, 640, half, 32, band, Pic(), sx + w, sy + h, 0);
        }
    }
  // The effects draw into other surfaces and from the screen as well.
  DDBltWave(Pic(), -3, -3, 640, 480, 2, 32.0, 0, 2, &BackBuffer, 630, 470, 0, 1);
  DDCircleCopy(Pic(), 8, 6, 640, 640, 640, 8, &BackBuffer, 320, 240, 0);
  Frame();
}

INSTANTIATE_TEST_SUITE_P(Configs, BlitEffects, testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
