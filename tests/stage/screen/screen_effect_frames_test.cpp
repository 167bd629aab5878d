// One drawn frame of every screen effect on both back ends, compared with reference
// checksums of the whole frame, and the zoom's rectangles checked by their pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "draw/blit/scene.h"

#include "stage/chara_effect/effect_tables.h"
#include "stage/chara_effect/fx_layer.h"
#include "stage/stage_support.h"

namespace {

using effecttest::EffectTables;
using fxtest::FxLayerTest;

// Rows 1 to 13 of kinds 1 to 13, each showing its distortion from the first frames.
const std::vector<effecttest::ROW>& Rows() {
  static const std::vector<effecttest::ROW> rows = {
      {kScrEffectMove, {10, 100, 40, 640, 0}},
      {kScrEffectShakeX, {10, 20, 4}},
      {kScrEffectShakeY, {10, 20, 4}},
      {kScrEffectSplitX, {10, 30, 30, 15}},
      {kScrEffectSplitY, {10, 30, 30, 20}},
      {kScrEffectWaveX, {10, 40, 40, 4, 8}},
      {kScrEffectWaveY, {10, 40, 40, 4, 10}},
      {kScrEffectBlink, {10, 1}},
      {kScrEffectRotate, {10, 30, 30}},
      {kScrEffectCircle, {10, 200, 200, 8}},
      {kScrEffectZoom, {10, 1280, 1280}},
      {kScrEffectLens, {10, 400, 400, 30, -20}},
      {kScrEffectMosaic, {10, 12, 12}},
      {kScrEffectZoom, {10, 320, 320}},  // 14: shrinking
  };
  return rows;
}

class ScreenEffectFrames : public FxLayerTest {
 protected:
  void SetUp() override {
    FxLayerTest::SetUp();
    m_tables = std::make_unique<EffectTables>(std::vector<effecttest::ROW>{}, Rows());
    m_world = std::make_unique<stagetest::StageWorld>();
  }
  void TearDown() override {
    m_world.reset();
    m_tables.reset();
    FxLayerTest::TearDown();
  }
  // Three frames of row `row` over the scene; the checksum of the last.
  uint32_t Draw(int row, int frames = 3) {
    m_world->m_mode.m_ScreenEffect.Start(row, 0, 0);
    for (int i = 0; i < frames; ++i) {
      // As the stage drawing does while an effect runs: Direct3D reads the frame back.
      if (m_world->m_mode.m_ScreenEffect.m_nIndex != 0) DDSetVirBackBuffer(1);
      DrawScene();
      m_world->m_mode.RunScreenEffect(0);
    }
    return FrameSum();
  }

  std::unique_ptr<EffectTables> m_tables;
  std::unique_ptr<stagetest::StageWorld> m_world;
};

// Reference checksums by back end and kind (0 to 13).
const uint32_t kReference[2][14] = {
#include "stage/screen/screen_effect_frames.inc"
};

TEST_P(ScreenEffectFrames, EachKindDrawsItsReferenceFrame) {
  const int backend = GetParam().bUseD3D;
  const bool print = std::getenv("PLAYER_FX_PRINT") != nullptr;
  for (int kind = 0; kind < kScrEffectKindCount; ++kind) {
    const uint32_t sum = Draw(kind);
    if (print) std::printf("%s kind %d: 0x%08xu\n", GetParam().name, kind, sum);
    EXPECT_EQ(sum, kReference[backend][kind]) << "kind " << kind;
  }
}

TEST_P(ScreenEffectFrames, ZoomTakesItsRectangles) {
  // Enlarging twice about the screen centre: the source (160, 120, 320, 240).
  Draw(kScrEffectZoom, 1);
  std::vector<uint32_t> f = Frame();
  EXPECT_EQ(At(f, 0, 0), Shown(20 + 5 * 9));   // band 5 starts at x 160
  EXPECT_EQ(At(f, 639, 479), Shown(20 + 14 * 9));
  // Shrinking to a half: the copy at (160, 120, 320, 240) after a fill with colour 16.
  Draw(14, 1);
  f = Frame();
  EXPECT_EQ(At(f, 159, 200), Shown(16));
  EXPECT_EQ(At(f, 160, 202), Shown(20));  // from (0, 164), below a row line
  EXPECT_EQ(At(f, 479, 202), Shown(20 + 19 * 9));
  EXPECT_EQ(At(f, 480, 200), Shown(16));
}

TEST_P(ScreenEffectFrames, MoveLeavesColourSixteenBehind) {
  Draw(kScrEffectMove, 1);
  const std::vector<uint32_t> f = Frame();
  EXPECT_EQ(At(f, 99, 100), Shown(16));
  EXPECT_EQ(At(f, 100, 39), Shown(16));
  EXPECT_EQ(At(f, 100, 40), Shown(230));  // the scene's top row line, moved by (100, 40)
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenEffectFrames, ::testing::ValuesIn(fxtest::Backends()), fxtest::BackendName);

}  // namespace
