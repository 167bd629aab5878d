// What a long text costs to draw onto a surface larger than the work surface, where it
// is composed a piece at a time: each character is drawn about once (a cell copied or a
// glyph rendered), not once for every piece of the text's box, and the text still
// reaches the far corner of its box.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/font/font_support.h"
#include "draw/surface/create.h"
#include "platform/text/sjis.h"

namespace draw_test {
namespace {

class FontTextCost : public FontTest {
 protected:
  void TearDown() override {
    for (DDSURFACEDATA& sd : m_surfaces) DDReleaseSurfaceData(&sd);
    FontTest::TearDown();
  }
  DDSURFACEDATA* Surface(int w, int h) {
    m_surfaces.emplace_back();
    DDSURFACEDATA* sd = &m_surfaces.back();
    // System memory: with Direct3D too the text is composed on the work surface.
    EXPECT_TRUE(DDCreateSurface(sd, w, h, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    DDFillPal(sd, 0);
    return sd;
  }
  std::deque<DDSURFACEDATA> m_surfaces;
};

// `lines` lines of `chars` characters: letters, kana, kanji and full-width spaces.
std::string Text(int lines, int chars) {
  const std::string kinds[] = {"W", plat::Utf8ToSjis("あ"), plat::Utf8ToSjis("漢"), "Q", plat::Utf8ToSjis("　")};
  std::string text;
  for (int l = 0; l < lines; ++l) {
    if (l) text += '\n';
    for (int c = 0; c < chars; ++c) text += kinds[(l + c) % 5];
  }
  return text;
}

TEST_P(FontTextCost, EachCharacterOfALongTextIsDrawnAboutOnce) {
  const struct {
    const char* what;
    int lines, chars;  // of the text
    int w, h;          // of the surface
    bool cells;        // a font with cells (else proportional)
  } cases[] = {
      {"one line across seven pieces", 1, 250, 4096, 20, true},
      {"a block over 3 x 3 pieces", 70, 110, 1800, 1140, true},
      {"a block over 3 x 3 pieces, no cells", 70, 110, 1800, 1140, false},
  };
  for (const auto& k : cases) {
    for (int cache : {0, 1}) {
      SCOPED_TRACE(testing::Message() << k.what << ", cache " << cache);
      FONTDATA def = Def16(cache);
      if (!k.cells) def.nCellW = 0;
      cFont* f = Make(def);
      DDSURFACEDATA* sd = Surface(k.w, k.h);
      const uint32_t blank = PixelAt(sd, 0, 0);
      const std::string text = Text(k.lines, k.chars);
      const uint64_t before = f->m_nCellsDrawn;
      f->DrawText(sd, 1, 1, text.c_str());
      const uint64_t drawn = f->m_nCellsDrawn - before;
      const uint64_t chars = static_cast<uint64_t>(k.lines) * static_cast<uint64_t>(k.chars);
      // A font without cells draws whole lines: each piece across draws the lines that
      // reach it.
      const uint64_t across = k.cells ? 1 : static_cast<uint64_t>(k.w / 640 + 1);
      EXPECT_GE(drawn, chars);
      EXPECT_LE(drawn, 2 * across * text.size());
      EXPECT_GT(InkIn(sd, 0, k.h - 30, k.w, 30, blank).count, 0) << "the last line is drawn";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, FontTextCost, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
