// A small project folder loaded through the bitmap table: a palette picture with its key
// in the top-left dot, a character sheet drawn plain, transparent, mirrored and clipped
// over a background, and pictures that are missing.
#include <gtest/gtest.h>

#include "draw/surface/bitmaps.h"
#include "draw/blit/blit.h"
#include "draw/surface/copy_bitmap.h"
#include "draw/surface/create.h"
#include "draw/surface/picture_budget.h"
#include "draw_support.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"

namespace draw_test {
namespace {

// Loads a small picture table, draws a scene from it and compares the whole frame with one
// computed dot by dot from the picture formulas. BgIndex and CharaIndex serve both to write the
// files and to predict the frame, so the two cannot drift apart. Further tests cover a required
// picture that is missing and the limit on pictures held together. A test opens the table from
// Defs before it loads slots by number, and the results depend on that slot order. BgIndex stays
// between 1 and 200, so the background has no transparent dot.
int BgIndex(int x, int y) { return 1 + (x / 8 + (y / 8) * 3) % 200; }
// Dot (0, 0) is transparent, as are the others where 3x + 5y divides by 7; the remaining dots stay
// above 0.
int CharaIndex(int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 0 : 1 + (x + 2 * y) % 250; }

class ProjectLoad : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Write("bmp\\bg.bmp", Bmp8(640, 480, BgIndex));
    Write("bmp\\chara.bmp", Bmp8(64, 48, CharaIndex));
  }
  // Slot 2 is the plain character sheet, slot 3 the same file mirrored in cells 32 dots wide, and
  // slot 4 a missing picture marked optional. Tests append their own entries from slot 5 on.
  std::vector<DDBMPDEF> Defs() {
    return {Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\bg.bmp"), Def("bmp\\chara.bmp", 1),
            Def("bmp\\chara.bmp", 1, 0, 0, 1, 32), Def("bmp\\missing.bmp", 1, 0, 0, 0, 0, 1)};
  }
};

struct SceneBlit {
  int table, x, y, w, h, sx, sy, flags;
};

TEST_P(ProjectLoad, BlitsOfTheLoadedTableGiveTheExpectedFrame) {
  Open(Defs());
  // Must be set after Open has made the table and before the load, which fills slot 3.
  m_table[3].lpShare = &m_table[2];  // the mirrored sheet shows the sheet's texture
  const int load[] = {1, 2, 3, 4};
  ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 4));
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty()) << "an optional picture that is missing is not reported";
  EXPECT_EQ(m_table[3].nWidth, 64);

  // Drawn in this order, so the opaque background has to come first. Two blits cross the screen
  // edges, at x = -10 and at (620, 460), and the one at (300, 200) is opaque and shows the
  // transparent colour.
  const std::vector<SceneBlit> scene = {
      {1, 0, 0, 640, 480, 0, 0, 0},   {2, 100, 100, 32, 48, 32, 0, 1}, {3, 200, 100, 32, 48, 32, 0, 1},
      {3, 240, 100, 32, 48, 0, 0, 1}, {3, -10, 300, 32, 48, 0, 0, 1},  {2, 620, 460, 32, 48, 0, 0, 1},
      {2, 300, 200, 32, 48, 0, 0, 0}, {3, 400, 40, 16, 48, 40, 0, 1}};
  for (const SceneBlit& b : scene)
    DDBlt(&BackBuffer, b.x, b.y, b.w, b.h, &m_table[b.table], b.sx, b.sy, b.flags);
  const std::vector<uint32_t> frame = Frame();

  std::vector<uint32_t> expected(640 * 480, 0);
  for (const SceneBlit& b : scene) {
    for (int j = 0; j < b.h; ++j)
      for (int k = 0; k < b.w; ++k) {
        const int dx = b.x + k, dy = b.y + j;
        if (dx < 0 || dy < 0 || dx >= 640 || dy >= 480) continue;
        int index;
        if (b.table == 1) {
          index = BgIndex(b.sx + k, b.sy + j);
        } else {
          // The mirrored column comes from the program's own DDMirrorCoord, so the comparison
          // shows that the blit agrees with that function, not that the function is right.
          const int sx = b.table == 3 ? DDMirrorCoord(b.sx + k, 32) : b.sx + k;
          if (b.sx + k >= 64 || b.sy + j >= 48) continue;
          index = CharaIndex(sx, b.sy + j);
          // A transparent dot keeps what an earlier blit put into the expected frame, just as on
          // the screen.
          if (index == 0 && b.flags == 1) continue;
        }
        expected[static_cast<size_t>(dy) * 640 + dx] = Shown(GetParam(), PaletteArgb(index));
      }
  }
  int differ = 0;
  // Counts all differing dots but describes only the first five, which keeps a shifted frame from
  // flooding the output.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (At(frame, x, y) != expected[static_cast<size_t>(y) * 640 + x] && ++differ <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") shown " << std::hex << At(frame, x, y) << " expected "
                      << expected[static_cast<size_t>(y) * 640 + x];
  EXPECT_EQ(differ, 0);
}

TEST_P(ProjectLoad, AMissingRequiredPictureIsReportedAndStopsTheLoad) {
  std::vector<DDBMPDEF> defs = Defs();
  defs.push_back(Def("bmp\\gone.bmp", 1));
  Open(defs);
  // The optional missing picture comes first and is passed over, the required one then fails, and
  // slot 1 must not be reached.
  const int load[] = {4, 5, 1};
  EXPECT_FALSE(DDLoadBitmaps(m_table.data(), load, 3));
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "bmp\\gone.bmp" + plat::SjisToUtf8(" の読み込みに失敗！"));
  EXPECT_EQ(boxes[0].caption, plat::SjisToUtf8("エラー"));
  // Both pointers are checked, since a loaded picture uses lpDT with Direct3D and lpDDPart with
  // DirectDraw.
  EXPECT_EQ(m_table[1].lpDT, nullptr) << "nothing after the failure is loaded";
  EXPECT_EQ(m_table[1].lpDDPart, nullptr);
}

// The pictures held at once are bounded together: the picture that would take the total
// past the limit is refused as a picture that cannot be read, and one let go makes room.
TEST_P(ProjectLoad, PicturesHeldTogetherAreBoundedAndOneLetGoMakesRoom) {
  std::vector<DDBMPDEF> defs = Defs();
  defs.push_back(Def("bmp\\bg.bmp"));  // slot 5: the background again
  Open(defs);
  const int64_t before = picture_budget::Held();
  const int64_t limit = picture_budget::Limit();
  // The limit is exactly the sum of the two pictures, 307200 + 3072 dots above what is held
  // already. Reaching it is allowed; only going past it is refused.
  picture_budget::SetLimit(before + 640 * 480 + 64 * 48);
  const int first[] = {1, 2};
  EXPECT_TRUE(DDLoadBitmaps(m_table.data(), first, 2));
  EXPECT_EQ(picture_budget::Held(), before + 640 * 480 + 64 * 48);
  const int again[] = {5};
  EXPECT_FALSE(DDLoadBitmaps(m_table.data(), again, 1));
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "bmp\\bg.bmp" + plat::SjisToUtf8(" の読み込みに失敗！"));
  // Letting the background go frees 307200, exactly what the copy in slot 5 needs.
  DDReleaseSurfaceData(&m_table[1]);
  EXPECT_EQ(picture_budget::Held(), before + 64 * 48);
  EXPECT_TRUE(DDLoadBitmaps(m_table.data(), again, 1));
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
  picture_budget::SetLimit(limit);
  // A game's list of pictures, checked as if all were held at once.
  picture_budget::SetLimit(640 * 480 + 64 * 48);
  // The result is the index of the first picture that goes over, or -1. A missing file adds
  // nothing, and pictures already held are not counted, or this list would go over.
  EXPECT_EQ(picture_budget::FindFirstOverLimit({"bmp\\chara.bmp", "bmp\\bg.bmp", "bmp\\missing.bmp"}), -1);
  // A name listed twice counts twice, so the second sheet, at index 2, is the one that goes over.
  EXPECT_EQ(picture_budget::FindFirstOverLimit({"bmp\\bg.bmp", "bmp\\chara.bmp", "bmp\\chara.bmp"}), 2);
  picture_budget::SetLimit(limit);
}

INSTANTIATE_TEST_SUITE_P(Configs, ProjectLoad, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
