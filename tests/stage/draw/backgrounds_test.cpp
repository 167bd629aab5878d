// Background layers: scroll factors, self-scrolling offsets that wrap at the picture's
// size, tiling over the screen, the opaque first layer, fills, colour 16 where no layer
// is shown, and layers left out under a picture that hides them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/project/stage_data.h"
#include "draw/blit/blit.h"
#include "draw/surface/lock.h"
#include "shell/globals/bitmap_table.h"
#include "stage/chara_effect/effect_tables.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/draw/opaque_picture.h"

namespace {

constexpr int kW = 64, kH = 32;
int Colour(int x, int y) { return 1 + x + 64 * (y / 16); }

class BackgroundTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    WriteBmp("back.bmp", kW, kH, Colour);
    LoadSlot(55, "back.bmp");
    g_PlayStage.m_BackLayers.assign(1, cBackData());
    Layer(0).m_bShown = 1;
    Mode().m_ScrollX.m_dPos = 320;
    Mode().m_ScrollY.m_dPos = 320;
  }
  void TearDown() override {
    g_PlayStage.m_BackLayers.clear();
    StageDrawTest::TearDown();
  }
  cBackData& Layer(int i) { return g_PlayStage.m_BackLayers[static_cast<size_t>(i)]; }
  cModeStage& Mode() { return m_world->m_mode; }
  void Draw(int pass) { Mode().DrawBackgrounds(&BackBuffer, pass); }
};

TEST_F(BackgroundTest, ScrollFactorsMoveTheLayerWithTheView) {
  struct Case {
    double factorX, factorY, viewX, viewY;
    int sx, sy;  // the source dot shown at screen (0, 0)
  } cases[] = {
      {0, 0, 330, 345, 0, 0},     // factor 0 never moves
      {1, 1, 330, 325, 10, 5},    // factor 1 moves with the stage
      {0.5, 0, 340.4, 320, 10, 0},
      {0.5, 0, 340.6, 320, 10, 0},  // round(340.6) - 320 = 21, x 0.5 = 10
      {1, 0, 310, 320, 54, 0},      // left of the margin: the offset wraps into the picture
  };
  for (const Case& c : cases) {
    Layer(0).m_dFactorX = c.factorX;
    Layer(0).m_dFactorY = c.factorY;
    Mode().m_ScrollX.m_dPos = c.viewX;
    Mode().m_ScrollY.m_dPos = c.viewY;
    Draw(0);
    EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(c.sx, c.sy))) << c.factorX << " " << c.viewX;
    // The next tile starts where the first column ends and repeats the picture.
    EXPECT_EQ(Screen(kW - c.sx, 0), static_cast<uint32_t>(Colour(0, c.sy))) << c.factorX;
    EXPECT_EQ(Screen(639, 479), static_cast<uint32_t>(Colour((639 + c.sx) % kW, (479 + c.sy) % kH))) << c.factorX;
  }
}

TEST_F(BackgroundTest, SelfScrollingLayersMoveByTheirSpeedAndWrap) {
  Layer(0).m_bAutoX = 1;
  Layer(0).m_dFactorX = 1;  // one dot left per frame
  Layer(0).m_bShown = 0;    // hidden layers advance as well
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 63);
  Mode().ScrollBackgrounds();
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 61);
  Layer(0).m_bShown = 1;
  Mode().m_ScrollX.m_dPos = 322;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(63, 0)));  // 61 + 322 - 320
  EXPECT_EQ(Screen(1, 0), static_cast<uint32_t>(Colour(0, 0)));
  Layer(0).m_dFactorX = -2;
  Layer(0).m_dPosX = 63;
  Mode().ScrollBackgrounds();
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 1);  // 65 wraps once
}

TEST_F(BackgroundTest, ColourSixteenWhereNothingIsDrawn) {
  Layer(0).m_bShown = 0;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 16u);
  EXPECT_EQ(Screen(639, 479), 16u);
  Layer(0).m_bShown = 1;
  Layer(0).m_bFront = 1;  // shown, but in the front pass
  Draw(0);
  EXPECT_EQ(Screen(320, 240), 16u);
  Draw(1);
  EXPECT_EQ(Screen(0, 0), static_cast<uint32_t>(Colour(0, 0)));
}

TEST_F(BackgroundTest, OnlyTheFirstLayerOfTheBackPassIsOpaque) {
  WriteBmp("holes.bmp", 8, 8, [](int x, int) { return x == 1 ? 200 : 0; });
  WriteBmp("back0.bmp", kW, kH, [](int x, int y) { return x == 0 ? 0 : Colour(x, y); });
  LoadSlot(55, "back0.bmp");
  LoadSlot(56, "holes.bmp");
  g_PlayStage.m_BackLayers.resize(2);
  Layer(1).m_bShown = 1;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 0u) << "the first layer copies its transparent dots";
  EXPECT_EQ(Screen(1, 0), 200u);
  EXPECT_EQ(Screen(2, 0), static_cast<uint32_t>(Colour(2, 0)));
  // A fill counts as drawn: the picture layer after it is transparent.
  Layer(0).m_bFill = 1;
  Layer(0).m_nFillColor = 7;
  Draw(0);
  EXPECT_EQ(Screen(0, 0), 7u);
  EXPECT_EQ(Screen(9, 5), 200u);
}

TEST_F(BackgroundTest, LayersPastTheEighthAreKeptButNotDrawn) {
  g_PlayStage.m_BackLayers.resize(9);
  Layer(0).m_bShown = 0;
  Layer(8).m_bShown = 1;
  Layer(8).m_bFill = 1;
  Layer(8).m_nFillColor = 7;
  Draw(0);
  EXPECT_EQ(Screen(10, 10), 16u);
}

TEST_F(BackgroundTest, SelfScrollingLayersMoveOneDotADrawnFrameAlsoWhileABlinkHidesTheStage) {
  // A blink drawing the layers again over the hidden stage for its first 11 frames.
  effecttest::EffectTables tables({}, {{kScrEffectBlink, {100, 10}}});
  Layer(0).m_bAutoX = 1;
  Layer(0).m_dFactorX = 1;
  Mode().m_ScreenEffect.Start(1, 0, 0);
  for (int frame = 1; frame <= 30; ++frame) {
    const bool hidden = Mode().m_ScreenEffect.m_nB == 0;
    Mode().DrawStage(1, 0, 1, 0);
    EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 64 - frame) << frame << (hidden ? " hidden" : " shown");
  }
  EXPECT_NE(Mode().m_ScreenEffect.m_nIndex, 0);
  // The passes alone draw the layers where they are.
  std::vector<DRAWNOTE> notes;
  SetDrawRecorder(&notes);
  DrawBackLayers(Mode(), 0);
  DrawBackLayers(Mode(), 1);
  SetDrawRecorder(nullptr);
  EXPECT_DOUBLE_EQ(Layer(0).m_dPosX, 34);
  EXPECT_EQ(notes.size(), 2u);
}

}  // namespace

namespace {

// The picture reader against its plain form: random rows of every width up to a few
// vectors, a dot that settles it at every place, in the first row or a later one.
TEST(OpaquePicture, EveryDotMatchesItsPlainFormAtEveryPlace) {
  struct Case {
    int bytes;
    uint32_t mask, want;
    bool all;
  } cases[] = {{4, 0xFF000000u, 0xFF000000u, true}, {2, 0x8000u, 0x8000u, true},   {1, 0xFFu, 0x00u, false},
               {1, 0xFFu, 0xFDu, false},            {2, 0x7FFFu, 0x7C1Fu, false}, {4, 0x00FFFFFFu, 0xFF00FFu, false}};
  std::mt19937 rng(5);
  constexpr int kMaxWidth = 3 * 16 + 7, kRows = 3;
  for (const Case& c : cases) {
    // A dot that passes, and one that does not (its other bits random).
    auto dot = [&](bool pass) {
      for (;;) {
        const uint32_t p = rng();
        if ((((p & c.mask) == c.want) == c.all) == pass) return p;
        if (c.all == pass) return (p & ~c.mask) | c.want;
      }
    };
    for (int w = 1; w <= kMaxWidth; ++w) {
      const int pitch = w * c.bytes + 5;
      for (int at = -1; at < w; ++at) {
        std::vector<uint8_t> rows(static_cast<size_t>(pitch) * kRows);
        const int row = at < 0 ? 0 : at % kRows;
        for (int variant = 0; variant < 2; ++variant) {
          // Every dot passing but the one at `at` (none with -1), or dots failing at random.
          for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < w; ++x) {
              const uint32_t p = dot(variant == 0 ? !(x == at && y == row) : rng() % 8 != 0);
              std::memcpy(&rows[static_cast<size_t>(y * pitch + x * c.bytes)], &p, static_cast<size_t>(c.bytes));
            }
          const bool vec = EveryDot(rows.data(), pitch, w, kRows, c.bytes, c.mask, c.want, c.all);
          const bool plain = EveryDot(rows.data(), pitch, w, kRows, c.bytes, c.mask, c.want, c.all, true);
          ASSERT_EQ(vec, plain) << c.bytes << " bytes, width " << w << ", at " << at << ", variant " << variant;
          if (variant == 0) ASSERT_EQ(vec, at < 0) << c.bytes << " bytes, width " << w << ", at " << at;
        }
      }
    }
  }
}

// Layers under a picture layer whose every dot shows are not drawn, and the screen is
// what drawing every layer gives; a single key dot anywhere in the picture keeps them.
// DirectDraw reads no picture for it (its held copies drop what an opaque copy covers).
class HiddenLayerTest : public drawtest::StageDrawFlavourTest {
 protected:
  void TearDown() override {
    SetHideCoveredLayers(true);
    g_PlayStage.m_BackLayers.clear();
    StageDrawFlavourTest::TearDown();
  }
  // The screen after the back pass, read in one lock.
  std::vector<uint32_t> Drawn(bool hide) {
    SetHideCoveredLayers(hide);
    m_world->m_mode.DrawBackgrounds(&BackBuffer, 0);
    SetHideCoveredLayers(true);
    std::vector<uint32_t> dots;
    cSurfaceLock lock;
    EXPECT_TRUE(lock.Lock(&BackBuffer));
    for (int y = 0; y < 480 && lock.m_lpBits; ++y)
      for (int x = 0; x < 640; ++x) dots.push_back(lock.Get(x, y));
    return dots;
  }
};

TEST_P(HiddenLayerTest, APictureWithoutKeyDotsHidesTheLayersBeforeIt) {
  constexpr int kCoverW = 5, kCoverH = 3;
  const int cover = lpDTCon ? 3 : 0;
  WriteBmp("under.bmp", 64, 32, [](int x, int y) { return (x + y) % 3 == 0 ? 0 : Colour(x, y); });
  WriteBmp("holes.bmp", 8, 8, [](int x, int) { return x == 1 ? 200 : 0; });
  LoadSlot(55, "under.bmp");
  LoadSlot(56, "holes.bmp");
  g_PlayStage.m_BackLayers.assign(4, cBackData());
  for (cBackData& layer : g_PlayStage.m_BackLayers) layer.m_bShown = 1;
  g_PlayStage.m_BackLayers[2].m_bFill = 1;
  g_PlayStage.m_BackLayers[2].m_nFillColor = 7;
  m_world->m_mode.m_ScrollX.m_dPos = 323;
  m_world->m_mode.m_ScrollY.m_dPos = 321;
  for (int key = -1; key < kCoverW * kCoverH; ++key) {
    WriteBmp("cover.bmp", kCoverW, kCoverH, [&](int x, int y) { return x + kCoverW * y == key ? 0 : 100 + x + 9 * y; });
    LoadSlot(58, "cover.bmp");
    g_PlayStage.m_BackLayers[3].m_dFactorX = 1;  // the cover moves with the view
    EXPECT_EQ(FirstSeenLayer(0), key < 0 ? cover : 0) << "key dot at " << key;
    // (With a key dot every layer is drawn, as with the hiding off.)
    if (key < 0) EXPECT_EQ(Drawn(true), Drawn(false));
  }
  // In the front pass alike, each pass on its own.
  for (cBackData& layer : g_PlayStage.m_BackLayers) layer.m_bFront = 1;
  g_PlayStage.m_BackLayers[0].m_bFront = 0;
  EXPECT_EQ(FirstSeenLayer(0), 0);
  EXPECT_EQ(FirstSeenLayer(1), 0) << "the last picture has a key dot";
  WriteBmp("cover.bmp", kCoverW, kCoverH, [&](int x, int y) { return 100 + x + 9 * y; });
  LoadSlot(58, "cover.bmp");
  EXPECT_EQ(FirstSeenLayer(1), cover);
  // A hidden cover hides nothing; a picture drawn in other colours shows what is under it.
  g_PlayStage.m_BackLayers[3].m_bShown = 0;
  EXPECT_EQ(FirstSeenLayer(1), 0);
  g_PlayStage.m_BackLayers[3].m_bShown = 1;
  if (lpDTCon) {
    DDSetDrawColor(0x80FFFFFF);
    EXPECT_EQ(FirstSeenLayer(1), 0);
    DDResetDrawColor();
  }
}

INSTANTIATE_TEST_SUITE_P(Flavours, HiddenLayerTest, ::testing::ValuesIn(drawtest::Flavours()), drawtest::FlavourName);

}  // namespace
