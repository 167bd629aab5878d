// One drawn frame of every character effect at scale 1 and 2 on both back ends,
// compared with reference checksums of the whole frame, and the geometry of a few of
// them, of the mark and of the gauges checked by their pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "data/project/system_data.h"
#include "draw/blit/fill.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/chara_effect/effect_tables.h"
#include "stage/chara_effect/fx_layer.h"
#include "stage/object/object_calls.h"
#include "stage/stage_support.h"

namespace {

using effecttest::EffectTables;
using fxtest::FxLayerTest;

// Rows 1 to 16 of kinds 1 to 16, each holding a value that shows from the first frame.
const std::vector<effecttest::ROW>& Rows() {
  static const std::vector<effecttest::ROW> rows = {
      {kCharaEffectBurst, {10, 6, 6}},
      {kCharaEffectSplitH, {10, 5, 5, 4}},
      {kCharaEffectSplitV, {10, 5, 5, 4}},
      {kCharaEffectWaveH, {10, 6, 6, 2, 2}},
      {kCharaEffectWaveV, {10, 6, 6, 2, 2}},
      {kCharaEffectBlink, {10, 1}},
      {kCharaEffectRotateA, {10, 30, 30}},
      {kCharaEffectRotateB, {10, 30, 30}},
      {kCharaEffectRotateDepth, {10, 10, 10}},
      {kCharaEffectCircle, {10, 12, 12, 2}},
      {kCharaEffectZoom, {10, 64, 64}},
      {kCharaEffectLens, {10, 20, 20, 2, -2}},
      {kCharaEffectColour, {10, 2, 2, 150}},
      {kCharaEffectAlpha, {10, 9999}},
      {kCharaEffectMosaic, {10, 3, 3}},
      {kCharaEffectBlur, {10, 2, 2}},
  };
  return rows;
}

class CharaEffectFrames : public FxLayerTest {
 protected:
  void SetUp() override {
    FxLayerTest::SetUp();
    m_tables = std::make_unique<EffectTables>(Rows(), std::vector<effecttest::ROW>{});
    m_world = std::make_unique<stagetest::StageWorld>();
    m_chara = std::make_unique<stagetest::PlainChara>();
  }
  void TearDown() override {
    m_chara.reset();
    m_world.reset();
    m_tables.reset();
    FxLayerTest::TearDown();
  }
  void Place(int scale) {
    cCharaBase& c = *m_chara;
    c.m_Data.m_cScale = static_cast<int8_t>(scale);
    c.m_nBasePicW = c.m_nBasePicH = 32;
    c.m_nPicW = c.m_nPicH = 32 * scale;
    c.m_rcScreen[0] = 300;
    c.m_rcScreen[1] = 200;
    c.m_rcScreen[2] = 300 + c.m_nPicW - 1;
    c.m_rcScreen[3] = 200 + c.m_nPicH - 1;
  }
  // Three frames of effect row `kind` over the scene; the checksum of the last.
  uint32_t Draw(int kind, int scale) {
    Place(scale);
    StartCharaEffect(*m_chara, kind, 0, 0);
    DRAWSOURCE src = CharaSource();
    for (int i = 0; i < 3; ++i) {
      DrawScene();
      CharaEffectDrawTable[kind](*m_chara, &BackBuffer, src, 0, 1);
    }
    return FrameSum();
  }

  std::unique_ptr<EffectTables> m_tables;
  std::unique_ptr<stagetest::StageWorld> m_world;
  std::unique_ptr<stagetest::PlainChara> m_chara;
};

// Reference checksums by back end, kind (0 to 16) and scale (1, 2).
const uint32_t kReference[2][17][2] = {
#include "stage/chara_effect/chara_effect_frames.inc"
};

TEST_P(CharaEffectFrames, EachKindDrawsItsReferenceFrame) {
  const int backend = GetParam().bUseD3D;
  const bool print = std::getenv("PLAYER_FX_PRINT") != nullptr;
  for (int kind = 0; kind < kCharaEffectKindCount; ++kind) {
    for (int scale = 1; scale <= 2; ++scale) {
      const uint32_t sum = Draw(kind, scale);
      if (print) std::printf("%s kind %d scale %d: 0x%08xu\n", GetParam().name, kind, scale, sum);
      EXPECT_EQ(sum, kReference[backend][kind][scale - 1]) << "kind " << kind << " scale " << scale;
    }
  }
}

TEST_P(CharaEffectFrames, BurstAndZoomPlaceThePictureAsScaled) {
  // Burst distance 6 at scale 2 moves the top-left quarter 12 dots up and left: the
  // figure's dot (4, 2), scaled to (8, 4), lands at (296, 192).
  Place(2);
  StartCharaEffect(*m_chara, kCharaEffectBurst, 0, 0);
  DRAWSOURCE src = CharaSource();
  DDFillPal(&BackBuffer, 16);
  DrawEffectBurst(*m_chara, &BackBuffer, src, 1, 1);
  std::vector<uint32_t> f = Frame();
  EXPECT_EQ(At(f, 296, 192), Shown(43));
  EXPECT_EQ(At(f, 295, 191), Shown(16));
  // Zoom to 64 at scale 1: the cell stretched onto (284, 184, 64, 64).
  Place(1);
  StartCharaEffect(*m_chara, kCharaEffectZoom, 0, 0);
  DDFillPal(&BackBuffer, 16);
  DrawEffectZoom(*m_chara, &BackBuffer, src, 1, 1);
  f = Frame();
  EXPECT_EQ(At(f, 284 + 8, 184 + 4), Shown(43));
  EXPECT_EQ(At(f, 284 + 7, 184 + 4), Shown(16));
  EXPECT_EQ(At(f, 284 + 55, 184 + 59), Shown(40 + 6 * 3 + 3));
}

TEST_P(CharaEffectFrames, MarkIsDrawnOverThePicture) {
  Place(1);
  m_chara->m_Data.m_cMarkOn = 1;
  m_chara->m_Data.m_sMark = 16;  // cell (32, 32)
  m_chara->m_Data.m_sPicture = 0;
  m_chara->m_Data.m_cGraphic = 1;
  // The screen hold places the picture wherever the character is.
  m_chara->m_bHoldScreenX = m_chara->m_bHoldScreenY = 1;
  m_chara->m_nHoldScreenX = 300;
  m_chara->m_nHoldScreenY = 200;
  DDFillPal(&BackBuffer, 16);
  m_chara->Draw(&BackBuffer, 1);
  EXPECT_EQ(m_chara->m_rcScreen[0], 300);
  EXPECT_EQ(m_chara->m_rcScreen[3], 231);
  const std::vector<uint32_t> f = Frame();
  // The mark's cell starts at (32, 32) of the mark picture: dot (1, 0) is opaque there.
  const int x = m_chara->m_rcScreen[0], y = m_chara->m_rcScreen[1];
  EXPECT_EQ(At(f, x + 1, y), Shown(200));
  EXPECT_EQ(At(f, x + 2, y), Shown(16));  // (34 + 32) % 3 == 0: a transparent dot
}

TEST_P(CharaEffectFrames, GaugesShowFillAndChangeBars) {
  Place(1);
  g_SystemData.m_Gauges.resize(5);
  cCharaBase& c = *m_chara;
  c.m_Data.m_nMaxHP = 100;
  c.m_nHP = 50;
  c.m_Data.m_nMaxSP = 100;
  c.m_nSP = 80;
  c.StartHPGauge(-20);  // length 25, change -10
  c.StartSPGauge(20);   // length 40, change +10
  DDFillPal(&BackBuffer, 16);
  c.DrawHPGauge(&BackBuffer);
  c.DrawSPGauge(&BackBuffer);
  const std::vector<uint32_t> f = Frame();
  // The accessory picture is 224 high: rows from 208 in steps of 2 (colour 100 + row / 2).
  const int left = 300 + 16 - 25;
  struct DOT {
    int x, y, colour;
  } dots[] = {
      {left, 197, 205},      {left + 24, 197, 205}, {left + 25, 197, 207}, {left + 34, 197, 207},
      {left + 35, 197, 204}, {left + 49, 198, 204}, {left + 50, 197, 16},  {left - 1, 197, 16},
      {left, 193, 205},      {left + 29, 193, 205}, {left + 30, 193, 208}, {left + 39, 194, 208},
      {left + 40, 193, 204},
  };
  for (const DOT& d : dots) EXPECT_EQ(At(f, d.x, d.y), Shown(d.colour)) << d.x - left << ", " << d.y;
  // The change shrinks by 1/6 a frame while 60 or more frames are left, then goes.
  EXPECT_DOUBLE_EQ(c.m_HPGauge.dChange, -10 + 10.0 / 60);
  for (int i = 1; i < 60; ++i) c.DrawHPGauge(&BackBuffer);
  EXPECT_EQ(c.m_HPGauge.nFrames, 60);
  EXPECT_NEAR(c.m_HPGauge.dChange, 0, 1e-9);
  c.DrawHPGauge(&BackBuffer);
  EXPECT_EQ(c.m_HPGauge.dChange, 0);
  for (int i = 0; i < 59; ++i) c.DrawHPGauge(&BackBuffer);
  EXPECT_EQ(c.m_HPGauge.nFrames, 0);
  c.DrawHPGauge(&BackBuffer);
  EXPECT_EQ(c.m_HPGauge.nFrames, 0);
}

TEST_P(CharaEffectFrames, PictureIndexAddsOffsetsAndTheInvincibilityTint) {
  cCharaBase& c = *m_chara;
  c.m_Data.m_sAnimeSet = 0;
  c.m_Data.m_sPictureRow = 3;
  cAnimeSetData& set = g_Database.m_AnimeSet[0];
  set.m_nFlyingOffset = 1;
  set.m_nBlockCharaOffset = 8;
  set.m_nInvincibleOffset = 4;
  g_SystemData.m_bTintColor = 1;
  g_FlashColors[2] = DDCOLORSTATE{0x7F102030, 4};
  DRAWSOURCE src;
  EXPECT_EQ(c.PictureIndex(src), 3);
  EXPECT_EQ(src.bTint, 0);
  c.m_bFlying = 1;
  c.m_Data.m_cBlockChara = 1;
  c.m_Data.m_cInvincible = INVINCIBLE_SHOT_HITS;
  c.m_Data.m_cInvincibleColors = 2;
  EXPECT_EQ(c.PictureIndex(src), 3 + 1 + 8 + 4);
  // The tint only where Direct3D draws it.
  EXPECT_EQ(src.bTint, GetParam().bUseD3D);
  if (src.bTint) {
    EXPECT_EQ(src.dwTintColor, 0x7F102030u);
    EXPECT_EQ(src.dwTintOp, 4u);
  }
  c.m_Data.m_cInvincibleColors = 0;
  c.PictureIndex(src);
  EXPECT_EQ(src.bTint, 0);
  g_FlashColors[2] = DDCOLORSTATE{};
  set.SetDefault();
}

INSTANTIATE_TEST_SUITE_P(Backends, CharaEffectFrames, ::testing::ValuesIn(fxtest::Backends()), fxtest::BackendName);

}  // namespace
