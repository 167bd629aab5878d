// Frames, window boxes and numbers drawn from a digit strip, dot by dot, on each of the
// five back-end configurations.
#include <gtest/gtest.h>

#include <vector>

#include "draw/blit/fill.h"
#include "draw/helpers/frame.h"
#include "draw/surface/bitmaps.h"
#include "draw/draw_support.h"

namespace draw_test {
namespace {

// Palette numbers that no picture below uses, so background and frame can't pass for picture dots.
constexpr int kBack = 3, kFrame = 7;

// Digit strips: digit d's cell is coloured 10 + d, with its last column in 9 so that a
// cell drawn whole is told from a cell cut short.
int Strip32(int x, int) { return x % 32 == 31 ? 9 : 10 + x / 32; }
// x = 37 is column 5 of digit 2's cell, colour 12; column 47 ends that cell in 9.
int Strip16(int x, int) { return x % 16 == 15 ? 9 : 10 + x / 16; }
// The window picture: colour-keyed, with transparent dots.
int Window(int x, int y) { return (x + y) % 6 == 0 ? 0 : 40 + (x * 2 + y) % 50; }

class Helpers : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Write("bmp\\num32.bmp", Bmp8(320, 16, Strip32));
    Write("bmp\\num16.bmp", Bmp8(160, 16, Strip16));
    Write("bmp\\window.bmp", Bmp8(64, 48, Window));
    // The tests pick entries by position: 1 and 2 are the strips with 32-dot and 16-dot cells, 3
    // is the window picture.
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\num32.bmp", 1), Def("bmp\\num16.bmp", 1),
          Def("bmp\\window.bmp", 1)});
    const int load[] = {1, 2, 3};
    ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 3));
    DDFillPal(&BackBuffer, kBack);
  }
  // Expected values go through the configuration's own conversion, so one expectation serves them
  // all.
  uint32_t Pal(int n) { return Shown(GetParam(), PaletteArgb(n)); }
};

TEST_P(Helpers, Frames) {
  struct Case {
    int x, y, w, h, border;
  };
  // The edge cases: border 5 is exactly half of height 10, border 11 overlaps itself in a width of
  // 21, and x = -4 starts off the screen.
  const Case cases[] = {{10, 10, 30, 20, 2}, {60, 10, 20, 10, 5}, {100, 10, 21, 40, 11}, {150, 10, 16, 16, 1},
                        {-4, 100, 20, 20, 3}};
  for (const Case& c : cases) DDDrawFrame(&BackBuffer, c.x, c.y, c.w, c.h, c.border, kFrame);
  const auto f = Frame();
  for (const Case& c : cases) {
    int wrong = 0;
    for (int y = c.y - 1; y <= c.y + c.h; ++y)
      for (int x = c.x - 1; x <= c.x + c.w; ++x) {
        if (x < 0 || y < 0) continue;
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        // Also true for dots outside the frame, hence the test with `inside` below. In the first
        // case columns 10, 11, 38 and 39 are edge.
        const bool edge = x < c.x + c.border || x >= c.x + c.w - c.border || y < c.y + c.border ||
                          y >= c.y + c.h - c.border;
        wrong += At(f, x, y) != Pal(inside && edge ? kFrame : kBack);
      }
    EXPECT_EQ(wrong, 0) << "frame at " << c.x << "," << c.y << " border " << c.border;
  }
  // Row 15 is the first of the lower band (10 + 10 - 5), directly under the upper one, so a gap
  // between them would show here.
  EXPECT_EQ(At(f, 70, 15), Pal(kFrame)) << "a border of half the height fills the whole frame";
}

TEST_P(Helpers, WindowBox) {
  const int x = 50, y = 40, w = 40, h = 30, border = 3;
  DDDrawWindowBox(&BackBuffer, x, y, w, h, &m_table[3], border, kFrame);
  const auto f = Frame();
  int wrong = 0;
  for (int yy = y - border - 1; yy <= y + h + border; ++yy)
    for (int xx = x - border - 1; xx <= x + w + border; ++xx) {
      const bool picture = xx >= x && xx < x + w && yy >= y && yy < y + h;
      // The border lies outside the given box: with x = 50, w = 40 and border 3 it covers columns
      // 47 to 49 and 90 to 92. The loops go one dot further to catch overdrawing.
      const bool frame = !picture && xx >= x - border && xx < x + w + border && yy >= y - border &&
                         yy < y + h + border;
      const uint32_t want = picture ? Pal(Window(xx - x, yy - y)) : Pal(frame ? kFrame : kBack);
      wrong += At(f, xx, yy) != want;
    }
  EXPECT_EQ(wrong, 0);
  // Window(0, 0) is 0, the transparent colour, so a keyed copy would leave the background here.
  EXPECT_EQ(At(f, x, y), Shown(GetParam(), kKeyArgb)) << "the picture is copied opaque";
}

TEST_P(Helpers, Numbers) {
  struct Case {
    int cw, number, minDigits, centre;
    std::vector<int> cells;  // (offset from x, digit) pairs, left to right
  };
  // Missing digits leave blank cells on the left, or half that space when centred: 42 in 5 cells
  // of 16 lacks 3, so it starts at 48 / 2 = 24. A number longer than minDigits is drawn whole from
  // offset 0, zero still shows one digit, and a negative number draws nothing.
  const Case cases[] = {
      {32, 0, 0, 0, {0, 0}},
      {32, 7, 3, 0, {64, 7}},
      {32, 7, 3, 1, {32, 7}},
      {32, 12345, 3, 0, {0, 1, 32, 2, 64, 3, 96, 4, 128, 5}},
      {32, 1234567890, 10, 1, {0, 1, 32, 2, 64, 3, 96, 4, 128, 5, 160, 6, 192, 7, 224, 8, 256, 9, 288, 0}},
      {16, 42, 5, 1, {24, 4, 40, 2}},
      {16, 905, 2, 1, {0, 9, 16, 0, 32, 5}},
      {16, -42, 5, 0, {}},
  };
  const int x = 20;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Rows are 20 dots apart and cells 16 high, so the numbers don't overlap.
    DDDrawNumber(&BackBuffer, x, 10 + 20 * static_cast<int>(i), c.cw, 16, &m_table[c.cw == 32 ? 1 : 2], 0, 0, 1,
                 c.number, c.minDigits, c.centre);
  }
  const auto f = Frame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The strips look the same in every row, so one row through the middle of the cells is
    // compared.
    const int y = 10 + 20 * static_cast<int>(i) + 8;
    std::vector<uint32_t> want(640, Pal(kBack));
    // Cells without a digit keep the background, and an empty list expects a blank row. The 9 in
    // the last column proves that the cell was copied to its full width.
    for (size_t k = 0; k + 1 < c.cells.size(); k += 2)
      for (int d = 0; d < c.cw; ++d) want[x + c.cells[k] + d] = Pal(d == c.cw - 1 ? 9 : 10 + c.cells[k + 1]);
    int wrong = 0;
    for (int xx = 0; xx < 640; ++xx) wrong += At(f, xx, y) != want[xx];
    EXPECT_EQ(wrong, 0) << "number " << c.number << " in cells of " << c.cw;
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, Helpers, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
