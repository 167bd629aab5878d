// The sample's palette and the small drawing surface its pictures are made on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/path.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/pixel.h"
#include "sample.h"

namespace sample {
namespace {

// Components must be 0 to 255, since Ramp and Set narrow them to BYTE without a check.
struct Rgb {
  int r, g, b;
};

// Fills 16 entries from first on. Dividing by 15 makes entry 0 exactly dark and entry 15 exactly
// light; steps between are truncated: red from 48 to 255 gives 48 + 207 * 1 / 15 = 61 at i = 1.
void Ramp(PALETTEENTRY* p, int first, Rgb dark, Rgb light) {
  for (int i = 0; i < 16; ++i) {
    p[first + i].peRed = static_cast<BYTE>(dark.r + (light.r - dark.r) * i / 15);
    p[first + i].peGreen = static_cast<BYTE>(dark.g + (light.g - dark.g) * i / 15);
    p[first + i].peBlue = static_cast<BYTE>(dark.b + (light.b - dark.b) * i / 15);
  }
}

void Set(PALETTEENTRY* p, int i, Rgb c) {
  p[i].peRed = static_cast<BYTE>(c.r);
  p[i].peGreen = static_cast<BYTE>(c.g);
  p[i].peBlue = static_cast<BYTE>(c.b);
}

struct PaletteTable {
  PALETTEENTRY entries[256];
  PaletteTable() {
    // Entries that nothing below sets stay black, and peFlags stays 0 throughout because Set and
    // Ramp write only the three colours.
    for (PALETTEENTRY& e : entries) e = PALETTEENTRY{0, 0, 0, 0};
    PALETTEENTRY* p = entries;
    Set(p, kClear, {255, 0, 255});
    Set(p, kWhite, {255, 255, 255});
    Set(p, kLightGrey, {192, 192, 192});
    Set(p, kGrey, {128, 128, 128});
    Set(p, kDarkGrey, {64, 64, 64});
    Set(p, kRed, {224, 32, 32});
    Set(p, kGreen, {32, 192, 48});
    Set(p, kBlue, {40, 72, 224});
    Set(p, kYellow, {248, 224, 40});
    Set(p, kCyan, {48, 216, 232});
    Set(p, kMagenta, {208, 48, 200});
    Set(p, kOrange, {248, 144, 24});
    Set(p, kBrown, {136, 80, 32});
    Set(p, kPink, {248, 160, 192});
    Set(p, kNavy, {16, 24, 88});
    Set(p, kGold, {232, 184, 40});
    Ramp(p, kGreyRamp, {0, 0, 0}, {240, 240, 240});
    Ramp(p, kRedRamp, {48, 0, 0}, {255, 176, 160});
    Ramp(p, kOrangeRamp, {64, 24, 0}, {255, 216, 128});
    Ramp(p, kYellowRamp, {72, 56, 0}, {255, 252, 176});
    Ramp(p, kGreenRamp, {0, 40, 0}, {176, 255, 160});
    Ramp(p, kTealRamp, {0, 40, 48}, {160, 248, 240});
    Ramp(p, kSkyRamp, {24, 64, 160}, {208, 236, 255});
    Ramp(p, kPurpleRamp, {32, 0, 56}, {224, 176, 255});
    Ramp(p, kSkinRamp, {96, 48, 24}, {255, 224, 196});
    Ramp(p, kEarthRamp, {40, 20, 8}, {216, 168, 104});
    Ramp(p, kGrassRamp, {8, 56, 8}, {168, 232, 72});
    Ramp(p, kNightRamp, {4, 4, 24}, {96, 112, 192});
    // The box colours: red, green, blue, yellow, red-violet, blue-violet, black and a
    // rainbow group, four shades each.
    const Rgb boxes[8][4] = {
        {{255, 0, 0}, {255, 64, 64}, {255, 128, 128}, {255, 64, 64}},
        {{0, 255, 0}, {64, 255, 64}, {128, 255, 128}, {64, 255, 64}},
        {{0, 0, 255}, {64, 64, 255}, {128, 128, 255}, {64, 64, 255}},
        {{255, 255, 0}, {255, 255, 96}, {255, 255, 160}, {255, 255, 96}},
        {{255, 0, 160}, {255, 64, 192}, {255, 128, 224}, {255, 64, 192}},
        {{128, 0, 255}, {160, 64, 255}, {192, 128, 255}, {160, 64, 255}},
        {{0, 0, 0}, {32, 32, 32}, {64, 64, 64}, {32, 32, 32}},
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
    };
    // Group g, shade s lands at kBoxColours + 4 * g + s, so the eight groups fill 32 entries in a
    // row: the blue group's second shade (g = 2, s = 1) is at offset 9. Except in the rainbow
    // group, the fourth shade repeats the second, so going round a group brightens and fades
    // without a jump.
    for (int g = 0; g < 8; ++g) {
      for (int s = 0; s < 4; ++s) Set(p, kBoxColours + 4 * g + s, boxes[g][s]);
    }
    Set(p, kWindowFill, {16, 32, 112});
    Set(p, kText, {255, 255, 255});
    // 242 to 255: spare colours of the user interface.
    for (int i = 242; i < 256; ++i) Set(p, i, {24 + (i - 242) * 16, 24 + (i - 242) * 12, 64 + (i - 242) * 12});
  }
};

// 5 x 7 letters, one string of 35 dots per glyph ('#' set), row by row.
struct Glyph {
  char c;
  // The dot in column i of row j is rows[j * 5 + i]. Text reads all 35 without checking the
  // length, so a new glyph needs its trailing spaces too.
  const char* rows;
};
const Glyph kGlyphs[] = {
    {'A', " ### #   ##   #######   ##   ##   #"}, {'B', "#### #   ##   ##### #   ##   ##### "},
    {'C', " ### #   ##    #    #    #   # ### "}, {'D', "#### #   ##   ##   ##   ##   ##### "},
    {'E', "######    #    #### #    #    #####"}, {'F', "######    #    #### #    #    #    "},
    {'G', " ### #   ##    # ####   ##   # ####"}, {'H', "#   ##   ##   #######   ##   ##   #"},
    {'I', " ###   #    #    #    #    #   ### "}, {'J', "  ###   #    #    #    # #  #  ##  "},
    {'K', "#   ##  # # #  ##   # #  #  # #   #"}, {'L', "#    #    #    #    #    #    #####"},
    {'M', "#   ### ### # ## # ##   ##   ##   #"}, {'N', "#   ###  ## # ##  ###   ##   ##   #"},
    {'O', " ### #   ##   ##   ##   ##   # ### "}, {'P', "#### #   ##   ##### #    #    #    "},
    {'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {'R', "#### #   ##   ##### # #  #  # #   #"},
    {'S', " #####    #     ###     #    ##### "}, {'T', "#####  #    #    #    #    #    #  "},
    {'U', "#   ##   ##   ##   ##   ##   # ### "}, {'V', "#   ##   ##   ##   ##   # # #   #  "},
    {'W', "#   ##   ##   ## # ## # ### ###   #"}, {'X', "#   ##   # # #   #   # # #   ##   #"},
    {'Y', "#   ##   # # #   #    #    #    #  "}, {'Z', "#####    #   #   #   #   #    #####"},
    {'0', " ### #   ##  ### # ###  ##   # ### "}, {'1', "  #   ##    #    #    #    #   ### "},
    {'2', " ### #   #    #   #   #   #   #####"}, {'3', "#####   #   #     #     ##   # ### "},
    {'4', "   #   ##  # # #  # #####   #    # "}, {'5', "######    ####     #    ##   # ### "},
    {'6', "  ##  #   #    #### #   ##   # ### "}, {'7', "#####    #   #   #   #    #    #   "},
    {'8', " ### #   ##   # ### #   ##   # ### "}, {'9', " ### #   ##   # ####    #   #  ##  "},
    {'!', "  #    #    #    #    #         #  "}, {'?', " ### #   #    #   #   #         #  "},
    {'-', "                ###                "}, {'.', "                          ##   ##  "},
    {':', "      ##   ##        ##   ##       "}, {'/', "    #    #   #   #   #   #    #    "},
    {'x', "     #   # # #   #   # # #   #     "}, {'+', "       #    #  #####  #    #       "},
};

// Null for a character without a glyph, the space among them; Text then draws nothing but still
// moves on.
const char* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g.rows;
  }
  return nullptr;
}

}  // namespace

// The table is built on the first call and shared by all callers, so whoever wants to alter
// colours must copy it first, as WriteBlendTables does.
const PALETTEENTRY* Palette() {
  static const PaletteTable table;
  return table.entries;
}

Canvas::Canvas(int width, int height, uint8_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

// Outside the canvas reads as kClear, so a keyed Blit skips whatever part of its source rectangle
// lies beyond the edge.
uint8_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kClear;
  return m_pixels[static_cast<size_t>(y) * m_width + x];
}

// Dots outside are dropped silently. Ellipse, Line, Triangle and Blit rely on this and do no
// clipping of their own.
void Canvas::Set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_pixels[static_cast<size_t>(y) * m_width + x] = c;
}

// Clips the rectangle once, then writes directly: x = -3 with w = 10 fills columns 0 to 6. A zero
// or negative size leaves the loops empty.
void Canvas::Fill(int x, int y, int w, int h, uint8_t c) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
  for (int j = y0; j < y1; ++j) {
    for (int i = x0; i < x1; ++i) m_pixels[static_cast<size_t>(j) * m_width + i] = c;
  }
}

// The border lies inside the w x h rectangle; the strips overlap at the corners, which does no
// harm as they share one colour.
void Canvas::Frame(int x, int y, int w, int h, uint8_t c, int border) {
  Fill(x, y, w, border, c);
  Fill(x, y + h - border, w, border, c);
  Fill(x, y, border, h, c);
  Fill(x + w - border, y, border, h, c);
}

void Canvas::Disc(int cx, int cy, int r, uint8_t c) { Ellipse(cx, cy, r, r, c); }

// Covers 2 * rx + 1 by 2 * ry + 1 dots around the centre, and nothing when a radius is zero or
// less. With rx = 2 and ry = 1, dot (1, 1) gives 1 + 4 = 5 > 4 and is left out, while (0, 1) gives
// 4 and is drawn.
void Canvas::Ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  if (rx <= 0 || ry <= 0) return;
  for (int dy = -ry; dy <= ry; ++dy) {
    for (int dx = -rx; dx <= rx; ++dx) {
      // Inside when (dx/rx)^2 + (dy/ry)^2 <= 1, in integers.
      if (static_cast<long>(dx) * dx * ry * ry + static_cast<long>(dy) * dy * rx * rx <=
          static_cast<long>(rx) * rx * ry * ry)
        Set(cx + dx, cy + dy, c);
    }
  }
}

// Bresenham's line for all directions, both ends included. dy is kept negative so that one error
// term serves both axes. From (0, 0) to (4, 2) it draws (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once before both tests: the first one changes err, and the second must still judge the
    // old value. When both pass, the step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
  const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    // Cross product: its sign tells on which side of the line a-b the point lies, and zero means
    // on it.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), d = edge(x2, y2, x0, y0, x, y);
      // Accepting all signs positive or all negative lets the corners come in either turning
      // order. Zero counts as inside, so the edges are drawn, and triangles sharing an edge both
      // paint it.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
    }
  }
}

void Canvas::VRamp(int x, int y, int w, int h, uint8_t ramp, int from, int to) {
  for (int j = 0; j < h; ++j) {
    // The top row gets from and the bottom row exactly to: h = 5 from 2 to 10 gives 2, 4, 6, 8,
    // 10. A single row takes from, which avoids dividing by zero.
    const int shade = h > 1 ? from + (to - from) * j / (h - 1) : from;
    // The clamp keeps the colour within the ramp's 16 entries; shades beyond either end become a
    // flat band instead of running into the next ramp.
    Fill(x, y + j, w, 1, static_cast<uint8_t>(ramp + std::clamp(shade, 0, 15)));
  }
}

int Canvas::TextWidth(const std::string& text, int scale) {
  // Each character takes five dots and a gap of one, times scale, without the gap after the last:
  // two characters at scale 2 give 24 - 2 = 22.
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

int Canvas::Text(int x, int y, const std::string& text, uint8_t c, int scale) {
  int pen = x;
  for (char ch : text) {
    // Small letters borrow the capitals' glyphs, except x, which has its own smaller shape in the
    // table.
    const char* rows = FindGlyph(ch >= 'a' && ch <= 'z' && ch != 'x' ? static_cast<char>(ch - 32) : ch);
    if (rows) {
      for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 5; ++i) {
          if (rows[j * 5 + i] == '#') Fill(pen + i * scale, y + j * scale, scale, scale, c);
        }
      }
    }
    pen += 6 * scale;
  }
  // The advance includes the last gap, so it is scale more than TextWidth for text that is not
  // empty, and a following Text can start right there.
  return pen - x;
}

void Canvas::ShadowText(int x, int y, const std::string& text, uint8_t c, uint8_t shadow, int scale) {
  // At least one dot, since scale 1 would halve to 0 and hide the shadow; scale 4 gives 2. The
  // shadow goes first so that the letters cover it.
  const int d = std::max(1, scale / 2);
  Text(x + d, y + d, text, shadow, scale);
  Text(x, y, text, c, scale);
}

// Both sides are clipped dot by dot through Get and Set. With keyed, kClear dots leave the
// destination as it was; without it they are copied too.
void Canvas::Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool keyed) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const uint8_t c = src.Get(sx + i, sy + j);
      if (keyed && c == kClear) continue;
      Set(dx + i, dy + j, c);
    }
  }
}

Canvas Canvas::Mirrored() const {
  Canvas out(m_width, m_height);
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) out.Set(m_width - 1 - x, y, Get(x, y));
  }
  return out;
}

bool Canvas::Save(const char* projectPath) const {
  plat::gfx::PixelView view;
  // The view borrows the pixel buffer without copying it, so it is valid only while the canvas
  // lives.
  view.bits = const_cast<uint8_t*>(m_pixels.data());
  view.width = m_width;
  view.height = m_height;
  // Rows are stored without padding, one byte per dot, so the pitch equals the width.
  view.pitch = m_width;
  view.format = plat::gfx::PixelFormat::Index8;
  return WriteBytes(projectPath, plat::gfx::EncodeBmp(view, Palette()));
}

bool WriteBytes(const char* projectPath, const std::string& bytes) {
  FILE* f = plat::fs::OpenFile(projectPath, "wb");
  if (!f) {
    std::fprintf(stderr, "make-sample: cannot write %s\n", plat::fs::ToOsPath(projectPath).c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write. Its result
  // counts as well, because buffered bytes may only reach the disk, and fail, at that point.
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "make-sample: writing %s failed\n", plat::fs::ToOsPath(projectPath).c_str());
    return false;
  }
  return true;
}

}  // namespace sample
