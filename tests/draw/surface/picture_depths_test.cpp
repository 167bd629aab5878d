// Pictures of every stored depth on every configuration: 1, 4, 8 and 32 bits per dot,
// loaded with and without a colour key into video and system memory, each holding black,
// the transparent colour, a plain colour or a colour close to the transparent one, drawn
// transparently over a background.  What shows is what Direct3D at
// 32 bits shows: the transparent colour is skipped only in keyed pictures, black and the
// plain colour always show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/draw_support.h"
#include "draw/surface/bitmaps.h"
#include "support/le_bytes.h"

namespace draw_test {
namespace {

struct Rgb {
  uint8_t r, g, b;
  uint32_t Argb() const { return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b; }
};

// The project palette of these tests: 0 the transparent colour, 1 black, 2 the plain
// colour, 3 the background, 4 the colour between the tested dots, 5 a colour close to the
// transparent one (it must not turn transparent); the rest far from all of them.
constexpr Rgb kKey{255, 0, 255}, kBlack{0, 0, 0}, kPlain{48, 160, 80}, kBack{200, 200, 40}, kOther{40, 64, 224},
    kNearKey{248, 8, 248};

std::vector<Rgb> ProjectPalette() {
  std::vector<Rgb> pal(256);
  pal[0] = kKey;
  pal[1] = kBlack;
  pal[2] = kPlain;
  pal[3] = kBack;
  pal[4] = kOther;
  pal[5] = kNearKey;
  for (int i = 6; i < 256; ++i) pal[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128};
  return pal;
}

using testing_support::Put16;
using testing_support::Put32;

// A BMP file of bits 1, 4, 8 (with the colour table) or 32, dot(x, y) giving a table index
// or, at 32 bits, a colour.
std::string Bmp(int bits, int w, int h, const std::vector<Rgb>& table, const std::function<uint32_t(int, int)>& dot) {
  const int stride = (w * bits + 31) / 32 * 4;
  const int colours = bits <= 8 ? static_cast<int>(table.size()) : 0;
  const uint32_t offset = 14 + 40 + 4 * colours;
  std::string s = "BM";
  Put32(s, offset + static_cast<uint32_t>(stride * h));
  Put32(s, 0);
  Put32(s, offset);
  for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) Put32(s, v);
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bits));
  for (uint32_t v : {0u, static_cast<uint32_t>(stride * h), 2835u, 2835u, static_cast<uint32_t>(colours), 0u})
    Put32(s, v);
  for (int i = 0; i < colours; ++i) {
    s.push_back(static_cast<char>(table[i].b));
    s.push_back(static_cast<char>(table[i].g));
    s.push_back(static_cast<char>(table[i].r));
    s.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < w; ++x) {
      const uint32_t v = dot(x, y);
      if (bits == 32) {
        for (int k = 0; k < 3; ++k) row[x * 4 + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
      } else if (bits == 8) {
        row[x] = static_cast<char>(v);
      } else {
        const int per = 8 / bits, shift = 8 - bits * (x % per + 1);
        row[x / per] = static_cast<char>(static_cast<uint8_t>(row[x / per]) | (v << shift));
      }
    }
    s += row;
  }
  return s;
}

constexpr int kW = 13, kH = 5;  // odd width: padded rows

struct Picture {
  int bits;
  int keyed;
  int systemMemory;
  Rgb colour;  // the tested colour, at even columns
  std::string file;
};

// Each picture holds the tested colour at even columns and kOther at odd ones.  The
// table pictures keep the two colours at table positions that differ from their palette
// numbers (8 bits: the project palette itself, which an 8-bit display shows by number).
std::string PictureBytes(const Picture& p) {
  const auto even = [](int x, int) { return x % 2 == 0; };
  switch (p.bits) {
    case 1:
      return Bmp(1, kW, kH, {kOther, p.colour}, [&](int x, int y) { return even(x, y) ? 1u : 0u; });
    case 4: {
      std::vector<Rgb> table(16, Rgb{90, 30, 10});
      table[9] = p.colour;
      table[6] = kOther;
      return Bmp(4, kW, kH, table, [&](int x, int y) { return even(x, y) ? 9u : 6u; });
    }
    case 8: {
      const std::vector<Rgb> pal = ProjectPalette();
      uint32_t n = 0;
      while (pal[n].Argb() != p.colour.Argb()) ++n;
      return Bmp(8, kW, kH, ProjectPalette(), [&](int x, int y) { return even(x, y) ? n : 4u; });
    }
    default:
      return Bmp(32, kW, kH, {},
                 [&](int x, int y) { return even(x, y) ? p.colour.Argb() & 0xFFFFFF : kOther.Argb() & 0xFFFFFF; });
  }
}

class PictureDepths : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    const std::vector<Rgb> pal = ProjectPalette();
    Write("bmp\\plt\\Palette.bmp",
          Bmp(8, 16, 24, pal, [](int x, int y) { return y < 8 ? 0u : static_cast<uint32_t>(16 * (y - 8) + x); }));
    for (int bits : {1, 4, 8, 32})
      for (int keyed : {1, 0})
        for (int systemMemory : {0, 1})
          for (Rgb colour : {kBlack, kKey, kPlain, kNearKey}) {
            Picture p{bits, keyed, systemMemory, colour, "bmp\\p" + std::to_string(m_pictures.size()) + ".bmp"};
            Write(p.file, PictureBytes(p));
            m_pictures.push_back(p);
          }
  }
  // Equal within the rounding of a 16-bit path (the own conversion of true-colour pictures
  // scales where GDI truncates); every colour of the test lies far from the others.
  static bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 10) return false;
    return true;
  }
  std::vector<Picture> m_pictures;
};

TEST_P(PictureDepths, ShowWhatDirect3DAt32BitsShows) {
  std::vector<DDBMPDEF> defs = {Def("bmp\\plt\\Palette.bmp", 0, 1)};
  for (const Picture& p : m_pictures)
    defs.push_back(Def(p.file.c_str(), p.keyed, p.systemMemory, p.systemMemory ? DTMEMORYTYPE_SYSTEM : 0));
  Open(defs);
  std::vector<int> load;
  for (size_t k = 0; k < m_pictures.size(); ++k) load.push_back(static_cast<int>(k) + 1);
  ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load.data(), static_cast<int>(load.size())));
  DDFillPal(&BackBuffer, 3);
  auto place = [](size_t k) {
    return std::pair<int, int>{10 + static_cast<int>(k % 6) * 20, 10 + static_cast<int>(k / 6) * 10};
  };
  for (size_t k = 0; k < m_pictures.size(); ++k)
    DDBlt(&BackBuffer, place(k).first, place(k).second, kW, kH, &m_table[k + 1], 0, 0, DDBLT_TRANSPARENT);
  const std::vector<uint32_t> f = Frame();
  const Config& c = GetParam();
  for (size_t k = 0; k < m_pictures.size(); ++k) {
    const Picture& p = m_pictures[k];
    const bool isKey = p.colour.Argb() == kKey.Argb();
    const uint32_t tested = Shown(c, (p.keyed && isKey ? kBack : p.colour).Argb());
    const uint32_t other = Shown(c, kOther.Argb());
    const auto [x0, y0] = place(k);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!Near(At(f, x0 + x, y0 + y), x % 2 == 0 ? tested : other)) ++wrong;
    EXPECT_EQ(wrong, 0) << p.bits << " bits, " << (p.keyed ? "keyed" : "unkeyed")
                        << (p.systemMemory ? ", system memory" : "") << ", colour " << std::hex << p.colour.Argb()
                        << ": shows " << At(f, x0, y0) << " / " << At(f, x0 + 1, y0) << ", expected " << tested << " / "
                        << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, PictureDepths, testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
